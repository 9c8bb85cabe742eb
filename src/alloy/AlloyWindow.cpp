#include "alloy/AlloyWindow.h"

#include "alloy/AlloyReports.h"
#include "alloy/ElementTable.h"
#include "platform/FileDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/TextFileFields.h"
#include "platform/qt/Twips.h"
#include "platform/qt/Controls.h"
#include "platform/qt/WindowKeys.h"
#include "frame/HelpMenu.h"
#include "files/TextFile.h"
#include "frame/WindowNames.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zerith {

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &toolTip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    b->setToolTip(toolTip);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *resultBox(QWidget *parent, const char *name, const QString &label, const QString &toolTip)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label);
    box->setToolTip(toolTip);
    return box;
}

} // namespace

AlloyWindow::AlloyWindow(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_messages(*context.services.messageBox, [this] { refresh(); })
    , m_input(*context.services.inputBox, [this] { refresh(); })
    , m_alloy(m_messages, m_input)
{
    setObjectName(WindowNames::AlloyWorksheet);
    setWindowTitle(QStringLiteral("LPR Alloy Multiplier Worksheet"));
    auto *central = new QWidget(this);
    setCentralWidget(central);

    // Entry: the element, its percentage and the commands that build the composition.
    elementList = new QComboBox(central);
    elementList->setObjectName(QStringLiteral("elementList"));
    elementList->setAccessibleName(QStringLiteral("Select an Element:"));
    elementList->setToolTip(QStringLiteral("Select an element from the drop-down menu, or enter the atomic symbol."));
    elementList->setEditable(true);
    elementList->setInsertPolicy(QComboBox::NoInsert);
    elementList->setCompleter(nullptr);
    elementList->setMaxVisibleItems(20);
    elementList->setMinimumWidth(200);
    elementList->lineEdit()->setAccessibleName(elementList->accessibleName());
    percentField = new QLineEdit(central);
    percentField->setObjectName(QStringLiteral("percentField"));
    percentField->setAccessibleName(QStringLiteral("Percent(%)"));
    percentField->setToolTip(QStringLiteral("Enter the percentage of the selected element."));
    addButton = button(central, "addButton", QStringLiteral("Add"),
                        QStringLiteral("Adds the SPECIFIED percentage of the selected element to the list."));
    addButton->setDefault(true);
    balanceButton = button(central, "balanceButton", QStringLiteral("Add Balance"),
                        QStringLiteral("Adds the REMAINING percentage of the selected element to the list."));
    removeButton = button(central, "removeButton", QStringLiteral("Remove"),
                        QStringLiteral("Removes the selected element from the list."));
    clearButton = button(central, "clearButton", QStringLiteral("Clear"), QStringLiteral("Clears the entire form."));

    // The composition grid: a header row and a first column shown like headers.
    auto *compositionBox = new QGroupBox(QStringLiteral("Alloy Composition"), central);
    compositionTable = new QTableWidget(0, AlloyComposition::ColumnCount, compositionBox);
    compositionTable->setObjectName(QStringLiteral("compositionTable"));
    compositionTable->setAccessibleName(QStringLiteral("Alloy Composition"));
    compositionTable->setToolTip(QStringLiteral("Click to select an element."));
    compositionTable->setHorizontalHeaderLabels(AlloyComposition::headers());
    compositionTable->verticalHeader()->hide();
    compositionTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    compositionTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    compositionTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // 1980 twips for the element, 1000 for the others, or as wide as a heading where wider.
    const QFontMetrics headings(compositionTable->horizontalHeader()->font());
    for (int column = 0; column < AlloyComposition::ColumnCount; ++column)
        compositionTable->setColumnWidth(column, qMax(twips(this, column == 0 ? 1980 : 1000),
                                                 headings.horizontalAdvance(AlloyComposition::headers()[column]) + 16));
    auto *compositionLayout = new QVBoxLayout(compositionBox);
    compositionLayout->addWidget(compositionTable);

    calculateButton = button(central, "calculateButton", QStringLiteral("Calculate"),
                     QStringLiteral("Calculates the density, equivalent weight, and alloy multiplier for the alloy "
                                    "above."));

    auto *resultsBox = new QGroupBox(QStringLiteral("Calculation Results"), central);
    descriptionField = resultBox(resultsBox, "descriptionField", QStringLiteral("UNS/Description:"),
                               QStringLiteral("Enter the UNS number or description for the alloy above."));
    densityField = resultBox(resultsBox, "densityField", QStringLiteral("Density:"),
                           QStringLiteral("Displays the calculated density for the alloy above."));
    equivalentWeightField = resultBox(resultsBox, "equivalentWeightField", QStringLiteral("Equivalent Weight:"),
                            QStringLiteral("Displays the calculated equivalent weight for the alloy above."));
    multiplierField = resultBox(resultsBox, "multiplierField", QStringLiteral("Alloy Multiplier:"),
                              QStringLiteral("Displays the calculated LPR multiplier for the alloy above."));
    // The description goes into the alloy database and the report files.
    refuseUnwritableCharacters(descriptionField, *context.services.messageBox);
    for (QLineEdit *display : {densityField, equivalentWeightField, multiplierField}) {
        display->setReadOnly(true);
        display->setFocusPolicy(Qt::NoFocus);
    }
    auto *results = new QGridLayout(resultsBox);
    results->addWidget(new QLabel(QStringLiteral("UNS/Description:"), resultsBox), 0, 0);
    results->addWidget(descriptionField, 0, 1, 1, 2);
    results->addWidget(new QLabel(QStringLiteral("Density:"), resultsBox), 1, 0);
    results->addWidget(densityField, 1, 1);
    results->addWidget(new QLabel(QStringLiteral("g/cm^3"), resultsBox), 1, 2);
    results->addWidget(new QLabel(QStringLiteral("Equivalent Weight:"), resultsBox), 2, 0);
    results->addWidget(equivalentWeightField, 2, 1);
    results->addWidget(new QLabel(QStringLiteral("g"), resultsBox), 2, 2);
    results->addWidget(new QLabel(QStringLiteral("Alloy Multiplier:"), resultsBox), 3, 0);
    results->addWidget(multiplierField, 3, 1);
    // The standard's equivalent weight, for comparison; a line kept in place while empty.
    astmWeightLabel = new QLabel(resultsBox);
    astmWeightLabel->setObjectName(QStringLiteral("astmWeightLabel"));
    astmWeightLabel->setAccessibleName(QStringLiteral("Equivalent Weight (ASTM G102)"));
    astmWeightLabel->setToolTip(QStringLiteral("The equivalent weight by ASTM G102's formula, 1 / \u03a3(n\u00b7f / W) "
                                               "(f mass fraction, n valence, W atomic weight). The Alloy Multiplier "
                                               "uses the Equivalent Weight above."));
    astmWeightLabel->setMinimumHeight(astmWeightLabel->fontMetrics().height());
    results->addWidget(astmWeightLabel, 4, 0, 1, 3);

    exitButton = button(central, "exitButton", QStringLiteral("Exit"), QString());
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, exitButton, &QPushButton::click);

    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("Select an Element:"), central), 0, 0);
    entry->addWidget(new QLabel(QStringLiteral("Percent(%)"), central), 0, 1);
    entry->addWidget(elementList, 1, 0);
    entry->addWidget(percentField, 1, 1);
    auto *entryButtons = new QHBoxLayout;
    for (QPushButton *b : {addButton, balanceButton, removeButton, clearButton})
        entryButtons->addWidget(b);
    entry->addLayout(entryButtons, 2, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(resultsBox, 1);
    auto *commands = new QVBoxLayout;
    commands->addStretch();
    commands->addWidget(calculateButton);
    commands->addWidget(exitButton);
    bottom->addLayout(commands);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(entry);
    layout->addWidget(compositionBox, 1);
    layout->addLayout(bottom);

    connect(elementList, &QComboBox::activated, this, [this](int index) { m_alloy.selectElement(index); });
    connect(elementList->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { m_alloy.setPickerText(text); });
    connect(percentField, &QLineEdit::textEdited, this, [this](const QString &text) { m_alloy.percentText = text; });
    connect(descriptionField, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_alloy.description = text; });
    connect(addButton, &QPushButton::clicked, this, &AlloyWindow::add);
    connect(balanceButton, &QPushButton::clicked, this, &AlloyWindow::addBalance);
    connect(removeButton, &QPushButton::clicked, this, &AlloyWindow::remove);
    connect(clearButton, &QPushButton::clicked, this, &AlloyWindow::clear);
    connect(calculateButton, &QPushButton::clicked, this, &AlloyWindow::calculate);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    for (QWidget *watched : {static_cast<QWidget *>(elementList), static_cast<QWidget *>(elementList->lineEdit()),
                             static_cast<QWidget *>(percentField), static_cast<QWidget *>(descriptionField),
                             static_cast<QWidget *>(compositionTable)})
        watched->installEventFilter(this);

    buildMenus();
    // The picker changes only when the user chooses from it, never by a wheel turn over it;
    // the menu shortcuts and Enter on a button work wherever the focus is.
    ignoreWheelWhileClosed(elementList);
    giveMenuShortcutsPriority(this);
    pressButtonsWithEnter(this);
    resize(620, 560);
}

AlloyWindow::~AlloyWindow()
{
    // The composition goes before the child widgets; their last signals must not reach it.
    for (QObject *child : findChildren<QObject *>()) {
        child->removeEventFilter(this);
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

void AlloyWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    appendAction = addMenuAction(file, "appendAction", QStringLiteral("Add to &Data File"),
                              QKeySequence(Qt::CTRL | Qt::Key_D), this, &AlloyWindow::addToDataFile);
    saveAction = addMenuAction(file, "saveAction", QStringLiteral("&Save to Text File"), QKeySequence(Qt::CTRL | Qt::Key_S),
                            this, &AlloyWindow::saveToTextFile);
    file->addSeparator();
    printAction = addMenuAction(file, "printAction", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                             &AlloyWindow::print);
    file->addSeparator();
    exitAction = addMenuAction(file, "exitAction", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                            &QWidget::close);
    const HelpMenu help = addHelpMenu(menuBar(), m_context, 17, HelpMenuStyle::SeparatorBeforeAbout);
    helpAction = help.helpAction;
    aboutAction = help.aboutAction;
}

void AlloyWindow::runLoadStep()
{
    // The element texts sort into index order, so an entry's position is its table index.
    elementList->addItems(ElementTable::pickerTexts());
    m_alloy.clearEntries();
    refresh();
    applyFocusRequest();
}

void AlloyWindow::refresh()
{
    m_refreshing = true;
    if (m_alloy.selectedElement() >= 0)
        elementList->setCurrentIndex(m_alloy.selectedElement());
    else if (elementList->currentText() != m_alloy.pickerText())
        elementList->setEditText(m_alloy.pickerText());
    if (percentField->text() != m_alloy.percentText)
        percentField->setText(m_alloy.percentText);
    const struct
    {
        QLineEdit *box;
        const QString &text;
    } boxes[] = {
        {descriptionField, m_alloy.description},
        {densityField, m_alloy.density},
        {equivalentWeightField, m_alloy.equivalentWeight},
        {multiplierField, m_alloy.multiplier},
    };
    for (const auto &b : boxes)
        showFilledText(b.box, b.text);
    const QString astmWeight = m_alloy.astmEquivalentWeight.isEmpty()
        ? QString()
        : QStringLiteral("Equivalent Weight (ASTM G102): %1 g").arg(m_alloy.astmEquivalentWeight);
    if (astmWeightLabel->text() != astmWeight)
        astmWeightLabel->setText(astmWeight);

    // The composition rows, then the one empty row that always follows them.
    const QList<AlloyComposition::Row> &rows = m_alloy.rows();
    compositionTable->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r <= int(rows.size()); ++r) {
        for (int c = 0; c < AlloyComposition::ColumnCount; ++c) {
            const QString text = r < rows.size() ? rows[r][size_t(c)] : QString();
            QTableWidgetItem *item = compositionTable->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                if (c == 0)
                    item->setBackground(palette().button());
                compositionTable->setItem(r, c, item);
            }
            item->setText(text);
        }
    }
    for (QWidget *control : {static_cast<QWidget *>(elementList), static_cast<QWidget *>(percentField),
                             static_cast<QWidget *>(addButton), static_cast<QWidget *>(balanceButton)})
        control->setEnabled(m_alloy.entryEnabled());
    m_refreshing = false;
}

void AlloyWindow::applyFocusRequest()
{
    const std::optional<AlloyComposition::Focus> focus = m_alloy.takeFocusRequest();
    if (!focus)
        return;
    switch (*focus) {
    case AlloyComposition::Focus::Picker:
        elementList->setFocus();
        break;
    case AlloyComposition::Focus::Percent:
        percentField->setFocus();
        if (m_alloy.selectPercentText())
            percentField->selectAll();
        break;
    case AlloyComposition::Focus::Calculate:
        calculateButton->setFocus();
        break;
    case AlloyComposition::Focus::Description:
        descriptionField->setFocus();
        break;
    }
}

bool AlloyWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == elementList || watched == elementList->lineEdit())) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !m_refreshing) {
            m_alloy.pickerLostFocus();
            refresh();
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Add is the default button: Enter in a field or the grid adds (Enter on a button
        // presses that button).
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (addButton->isEnabled())
                add();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void AlloyWindow::add()
{
    m_alloy.add();
    refresh();
    applyFocusRequest();
    compositionTable->setCurrentCell(m_alloy.currentRow() - 1, 1, QItemSelectionModel::NoUpdate);
    compositionTable->clearSelection();
}

void AlloyWindow::addBalance()
{
    m_alloy.addBalance();
    refresh();
    applyFocusRequest();
    compositionTable->setCurrentCell(m_alloy.currentRow() - 1, 1, QItemSelectionModel::NoUpdate);
    compositionTable->clearSelection();
}

void AlloyWindow::remove()
{
    // The current row and the other end of the selection, as grid rows (1 = first element).
    const int current = compositionTable->currentRow() + 1;
    int end = current;
    const QList<QTableWidgetSelectionRange> ranges = compositionTable->selectedRanges();
    if (!ranges.isEmpty()) {
        const QTableWidgetSelectionRange &range = ranges.first();
        end = (range.topRow() + 1 == current ? range.bottomRow() : range.topRow()) + 1;
        if (ranges.size() > 1)
            end = -1;
    }
    m_alloy.remove(current, end);
    refresh();
    compositionTable->setCurrentCell(m_alloy.currentRow() - 1, 1, QItemSelectionModel::NoUpdate);
    compositionTable->clearSelection();
}

void AlloyWindow::clear()
{
    m_alloy.clearEntries();
    refresh();
    applyFocusRequest();
}

void AlloyWindow::calculate()
{
    m_alloy.calculate();
    refresh();
    applyFocusRequest();
}

void AlloyWindow::fileError(const QString &path, const Failure &failure)
{
    m_context.services.messageBox->showFailure(fileWriteErrorMessage(path), QStringLiteral("File Error!"),
                                               MessageIcon::Exclamation, causeLine(failure));
}

void AlloyWindow::addToDataFile()
{
    FileDialogOptions options;
    options.fileName = QStringLiteral("DataFile.csv");
    options.defaultExt = QStringLiteral(".csv");
    options.filter = QStringLiteral("Comma Separated Values File(*.csv)|*.csv");
    options.flags = FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(options);
    if (chosen.cancelled())
        return;
    const QStringList lines{alloyDatabaseRecord(m_alloy)};
    if (!checkWritable(lines, *m_context.services.messageBox))
        return;
    // The header opens a new (or empty) database, decided as the record is added.
    const Result<void> added
        = chosen.accepted() ? appendTextFile(chosen.path, lines, alloyDatabaseHeader()) : chosen.failure();
    if (!added) {
        fileError(chosen.path, added.failure());
        return;
    }
    m_context.services.messageBox->show(QStringLiteral("Successfully updated the file: ") + chosen.path,
                                        QStringLiteral("Success!"), MessageIcon::Information);
}

void AlloyWindow::saveToTextFile()
{
    FileDialogOptions options;
    options.fileName = m_alloy.description;
    options.defaultExt = QStringLiteral(".txt");
    options.filter = QStringLiteral("Text(*.txt)|*.txt");
    options.flags = FileDialogFlags::OverwritePrompt | FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(options);
    if (chosen.cancelled())
        return;
    const QStringList lines = alloyTextReportLines(m_alloy);
    if (!checkWritable(lines, *m_context.services.messageBox))
        return;
    if (const Result<void> written = chosen.accepted() ? writeTextFile(chosen.path, lines) : chosen.failure();
        !written)
        fileError(chosen.path, written.failure());
}

void AlloyWindow::print()
{
    const QString description = m_alloy.description.trimmed();
    printLines(m_context.services,
               printJobName(description.isEmpty() ? QStringLiteral("LPR Alloy") : QStringLiteral("Alloy ") + description),
               alloyPrintLines(m_alloy), QStringLiteral("Courier"), 12);
}

} // namespace zerith
