/*
 * Presents the alloy worksheet as a main window: it builds the element picker, percent field,
 * command buttons, composition grid and results box, and forwards every edit and command to the
 * AlloyComposition it owns. The composition holds all the state; after a command the window calls
 * refresh to copy that state into the widgets and then applyFocusRequest to act on the focus the
 * composition asked for. The message and input services handed to the composition are wrapped with
 * a callback that refreshes the widgets. The File menu writes the composition as a database
 * record, a text report or a printout through the report functions and the platform file and print
 * services. The picker stays empty until runLoadStep fills it.
 */
#include "alloy/AlloyWindow.h"

#include "alloy/AlloyReports.h"
#include "alloy/ElementTable.h"
#include "files/TextFile.h"
#include "frame/HelpMenu.h"
#include "frame/WindowNames.h"
#include "platform/FileDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/Controls.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/TextFileFields.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowKeys.h"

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

// Auto-default is off, so a button that takes focus does not become the default; Add alone is made
// default, and Enter on other buttons is handled by pressButtonsWithEnter.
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

// m_alloy keeps references to m_messages and m_input, and members are built in declaration order,
// so those two must stay declared before m_alloy.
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
    m_elementList = new QComboBox(central);
    m_elementList->setObjectName(QStringLiteral("elementList"));
    m_elementList->setAccessibleName(QStringLiteral("Select an Element:"));
    m_elementList->setToolTip(QStringLiteral("Select an element from the drop-down menu, or enter the atomic symbol."));
    // The picker is editable with no insertion and no completer: typed text stays free text until
    // pickerLostFocus resolves it to an element or empties it.
    m_elementList->setEditable(true);
    m_elementList->setInsertPolicy(QComboBox::NoInsert);
    m_elementList->setCompleter(nullptr);
    m_elementList->setMaxVisibleItems(20);
    m_elementList->setMinimumWidth(200);
    // Screen readers reach the typing field rather than the combo box, so it gets the same
    // accessible name.
    m_elementList->lineEdit()->setAccessibleName(m_elementList->accessibleName());
    m_percentField = new QLineEdit(central);
    m_percentField->setObjectName(QStringLiteral("percentField"));
    m_percentField->setAccessibleName(QStringLiteral("Percent(%)"));
    m_percentField->setToolTip(QStringLiteral("Enter the percentage of the selected element."));
    m_addButton = button(central, "addButton", QStringLiteral("Add"),
                         QStringLiteral("Adds the SPECIFIED percentage of the selected element to the list."));
    // Together with the Enter handling in eventFilter, this makes Enter in any entry field add the
    // element.
    m_addButton->setDefault(true);
    m_balanceButton = button(central, "balanceButton", QStringLiteral("Add Balance"),
                             QStringLiteral("Adds the REMAINING percentage of the selected element to the list."));
    m_removeButton = button(central, "removeButton", QStringLiteral("Remove"),
                            QStringLiteral("Removes the selected element from the list."));
    m_clearButton = button(central, "clearButton", QStringLiteral("Clear"), QStringLiteral("Clears the entire form."));

    // The composition grid: a header row and a first column shown like headers.
    auto *compositionBox = new QGroupBox(QStringLiteral("Alloy Composition"), central);
    m_compositionTable = new QTableWidget(0, AlloyComposition::ColumnCount, compositionBox);
    m_compositionTable->setObjectName(QStringLiteral("compositionTable"));
    m_compositionTable->setAccessibleName(QStringLiteral("Alloy Composition"));
    m_compositionTable->setToolTip(QStringLiteral("Click to select an element."));
    m_compositionTable->setHorizontalHeaderLabels(AlloyComposition::headers());
    m_compositionTable->verticalHeader()->hide();
    m_compositionTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_compositionTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Contiguous selection gives remove() a single range to read the far end from.
    m_compositionTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // 1980 twips for the element, 1000 for the others, or as wide as a heading where wider.
    const QFontMetrics headings(m_compositionTable->horizontalHeader()->font());
    // The width is the larger of the twips width and the heading's text width plus 16 pixels, so a
    // heading wider than 1000 twips widens its column instead of being cut.
    for (int column = 0; column < AlloyComposition::ColumnCount; ++column)
        m_compositionTable->setColumnWidth(column,
                                           qMax(twips(this, column == 0 ? 1980 : 1000),
                                                headings.horizontalAdvance(AlloyComposition::headers()[column]) + 16));
    auto *compositionLayout = new QVBoxLayout(compositionBox);
    compositionLayout->addWidget(m_compositionTable);

    m_calculateButton
        = button(central, "calculateButton", QStringLiteral("Calculate"),
                 QStringLiteral("Calculates the density, equivalent weight, and alloy multiplier for the alloy "
                                "above."));

    auto *resultsBox = new QGroupBox(QStringLiteral("Calculation Results"), central);
    m_descriptionField = resultBox(resultsBox, "descriptionField", QStringLiteral("UNS/Description:"),
                                   QStringLiteral("Enter the UNS number or description for the alloy above."));
    m_densityField = resultBox(resultsBox, "densityField", QStringLiteral("Density:"),
                               QStringLiteral("Displays the calculated density for the alloy above."));
    m_equivalentWeightField
        = resultBox(resultsBox, "equivalentWeightField", QStringLiteral("Equivalent Weight:"),
                    QStringLiteral("Displays the calculated equivalent weight for the alloy above."));
    m_multiplierField = resultBox(resultsBox, "multiplierField", QStringLiteral("Alloy Multiplier:"),
                                  QStringLiteral("Displays the calculated LPR multiplier for the alloy above."));
    // The description goes into the alloy database and the report files.
    refuseUnwritableCharacters(m_descriptionField, *context.services.messageBox);
    // The result boxes are read-only and skipped by Tab; their text only ever comes from the
    // composition through refresh.
    for (QLineEdit *display : {m_densityField, m_equivalentWeightField, m_multiplierField}) {
        display->setReadOnly(true);
        display->setFocusPolicy(Qt::NoFocus);
    }
    auto *results = new QGridLayout(resultsBox);
    results->addWidget(new QLabel(QStringLiteral("UNS/Description:"), resultsBox), 0, 0);
    results->addWidget(m_descriptionField, 0, 1, 1, 2);
    results->addWidget(new QLabel(QStringLiteral("Density:"), resultsBox), 1, 0);
    results->addWidget(m_densityField, 1, 1);
    results->addWidget(new QLabel(QStringLiteral("g/cm^3"), resultsBox), 1, 2);
    results->addWidget(new QLabel(QStringLiteral("Equivalent Weight:"), resultsBox), 2, 0);
    results->addWidget(m_equivalentWeightField, 2, 1);
    results->addWidget(new QLabel(QStringLiteral("g"), resultsBox), 2, 2);
    results->addWidget(new QLabel(QStringLiteral("Alloy Multiplier:"), resultsBox), 3, 0);
    results->addWidget(m_multiplierField, 3, 1);
    // The standard's equivalent weight, for comparison; a line kept in place while empty.
    m_astmWeightLabel = new QLabel(resultsBox);
    m_astmWeightLabel->setObjectName(QStringLiteral("astmWeightLabel"));
    m_astmWeightLabel->setAccessibleName(QStringLiteral("Equivalent Weight (ASTM G102)"));
    m_astmWeightLabel->setToolTip(
        QStringLiteral("The equivalent weight by ASTM G102's formula, 1 / \u03a3(n\u00b7f / W) "
                       "(f mass fraction, n valence, W atomic weight). The Alloy Multiplier "
                       "uses the Equivalent Weight above."));
    m_astmWeightLabel->setMinimumHeight(m_astmWeightLabel->fontMetrics().height());
    results->addWidget(m_astmWeightLabel, 4, 0, 1, 3);

    m_exitButton = button(central, "exitButton", QStringLiteral("Exit"), QString());
    // Escape clicks Exit, which closes the window the same way as the button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_exitButton, &QPushButton::click);

    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("Select an Element:"), central), 0, 0);
    entry->addWidget(new QLabel(QStringLiteral("Percent(%)"), central), 0, 1);
    entry->addWidget(m_elementList, 1, 0);
    entry->addWidget(m_percentField, 1, 1);
    auto *entryButtons = new QHBoxLayout;
    for (QPushButton *b : {m_addButton, m_balanceButton, m_removeButton, m_clearButton})
        entryButtons->addWidget(b);
    entry->addLayout(entryButtons, 2, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(resultsBox, 1);
    auto *commands = new QVBoxLayout;
    commands->addStretch();
    commands->addWidget(m_calculateButton);
    commands->addWidget(m_exitButton);
    bottom->addLayout(commands);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(entry);
    layout->addWidget(compositionBox, 1);
    layout->addLayout(bottom);

    // activated and textEdited are emitted only for the user's own changes, not for
    // setCurrentIndex, setEditText or setText, so refresh writing back into these widgets does not
    // feed back into the composition.
    connect(m_elementList, &QComboBox::activated, this, [this](int index) { m_alloy.selectElement(index); });
    connect(m_elementList->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { m_alloy.setPickerText(text); });
    // The percent and description texts go straight into the composition's public fields; nothing
    // is checked until Add or Calculate.
    connect(m_percentField, &QLineEdit::textEdited, this, [this](const QString &text) { m_alloy.percentText = text; });
    connect(m_descriptionField, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_alloy.description = text; });
    connect(m_addButton, &QPushButton::clicked, this, &AlloyWindow::add);
    connect(m_balanceButton, &QPushButton::clicked, this, &AlloyWindow::addBalance);
    connect(m_removeButton, &QPushButton::clicked, this, &AlloyWindow::remove);
    connect(m_clearButton, &QPushButton::clicked, this, &AlloyWindow::clear);
    connect(m_calculateButton, &QPushButton::clicked, this, &AlloyWindow::calculate);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // The filter catches Enter in these widgets and focus leaving the picker or its typing field.
    for (QWidget *watched : {static_cast<QWidget *>(m_elementList), static_cast<QWidget *>(m_elementList->lineEdit()),
                             static_cast<QWidget *>(m_percentField), static_cast<QWidget *>(m_descriptionField),
                             static_cast<QWidget *>(m_compositionTable)})
        watched->installEventFilter(this);

    buildMenus();
    // The picker changes only when the user chooses from it, never by a wheel turn over it;
    // the menu shortcuts and Enter on a button work wherever the focus is.
    ignoreWheelWhileClosed(m_elementList);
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
    m_appendAction = addMenuAction(file, "appendAction", QStringLiteral("Add to &Data File"),
                                   QKeySequence(Qt::CTRL | Qt::Key_D), this, &AlloyWindow::addToDataFile);
    m_saveAction = addMenuAction(file, "saveAction", QStringLiteral("&Save to Text File"),
                                 QKeySequence(Qt::CTRL | Qt::Key_S), this, &AlloyWindow::saveToTextFile);
    file->addSeparator();
    m_printAction = addMenuAction(file, "printAction", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P),
                                  this, &AlloyWindow::print);
    file->addSeparator();
    m_exitAction = addMenuAction(file, "exitAction", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                                 &QWidget::close);
    const HelpMenu help = addHelpMenu(menuBar(), m_context, 17, HelpMenuStyle::SeparatorBeforeAbout);
    m_helpAction = help.helpAction;
    m_aboutAction = help.aboutAction;
}

void AlloyWindow::runLoadStep()
{
    // The element texts sort into index order, so an entry's position is its table index.
    m_elementList->addItems(ElementTable::pickerTexts());
    // The composition starts from a cleared state; refresh shows it and applyFocusRequest moves
    // the focus if clearEntries asked for a control.
    m_alloy.clearEntries();
    refresh();
    applyFocusRequest();
}

void AlloyWindow::refresh()
{
    // m_refreshing is set for the whole copy so that a focus-out raised while widgets change is
    // not treated by eventFilter as the user leaving the picker.
    m_refreshing = true;
    // A selected entry wins over typed text; the edit text is written only when it differs, since
    // setting it also moves the cursor.
    if (m_alloy.selectedElement() >= 0)
        m_elementList->setCurrentIndex(m_alloy.selectedElement());
    else if (m_elementList->currentText() != m_alloy.pickerText())
        m_elementList->setEditText(m_alloy.pickerText());
    if (m_percentField->text() != m_alloy.percentText)
        m_percentField->setText(m_alloy.percentText);
    // The struct binds references to the composition's fields, so the loop reads their current
    // text without copying each one beforehand.
    const struct
    {
        QLineEdit *box;
        const QString &text;
    } boxes[] = {
        {m_descriptionField, m_alloy.description},
        {m_densityField, m_alloy.density},
        {m_equivalentWeightField, m_alloy.equivalentWeight},
        {m_multiplierField, m_alloy.multiplier},
    };
    for (const auto &b : boxes)
        showFilledText(b.box, b.text);
    const QString astmWeight
        = m_alloy.astmEquivalentWeight.isEmpty()
              ? QString()
              : QStringLiteral("Equivalent Weight (ASTM G102): %1 g").arg(m_alloy.astmEquivalentWeight);
    if (m_astmWeightLabel->text() != astmWeight)
        m_astmWeightLabel->setText(astmWeight);

    // The composition rows, then the one empty row that always follows them.
    const QList<AlloyComposition::Row> &rows = m_alloy.rows();
    // The grid always has one row more than the composition: three elements give four rows, the
    // last one blank and used as the landing row after Add and Remove.
    m_compositionTable->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r <= int(rows.size()); ++r) {
        for (int c = 0; c < AlloyComposition::ColumnCount; ++c) {
            const QString text = r < rows.size() ? rows[r][size_t(c)] : QString();
            QTableWidgetItem *item = m_compositionTable->item(r, c);
            // Items are created once and then reused; the first column gets the button background
            // so the element names look like row headers.
            if (!item) {
                item = new QTableWidgetItem;
                if (c == 0)
                    item->setBackground(palette().button());
                m_compositionTable->setItem(r, c, item);
            }
            item->setText(text);
        }
    }
    // While entryEnabled is false the picker, percent field, Add and Add Balance are disabled;
    // Remove, Clear and Calculate stay usable.
    for (QWidget *control : {static_cast<QWidget *>(m_elementList), static_cast<QWidget *>(m_percentField),
                             static_cast<QWidget *>(m_addButton), static_cast<QWidget *>(m_balanceButton)})
        control->setEnabled(m_alloy.entryEnabled());
    m_refreshing = false;
}

void AlloyWindow::applyFocusRequest()
{
    // takeFocusRequest empties the request, so each request is acted on only once.
    const std::optional<AlloyComposition::Focus> focus = m_alloy.takeFocusRequest();
    if (!focus)
        return;
    switch (*focus) {
    case AlloyComposition::Focus::Picker:
        m_elementList->setFocus();
        break;
    case AlloyComposition::Focus::Percent:
        m_percentField->setFocus();
        // With the text selected, the next keystroke replaces the rejected percentage instead of
        // adding to it.
        if (m_alloy.selectPercentText())
            m_percentField->selectAll();
        break;
    case AlloyComposition::Focus::Calculate:
        m_calculateButton->setFocus();
        break;
    case AlloyComposition::Focus::Description:
        m_descriptionField->setFocus();
        break;
    }
}

bool AlloyWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_elementList || watched == m_elementList->lineEdit())) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Popup focus loss is the picker's own list opening and active-window loss is another
        // window taking over; neither means the user left the picker, so the typed text is not
        // resolved then.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !m_refreshing) {
            m_alloy.pickerLostFocus();
            refresh();
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Add is the default button: Enter in a field or the grid adds (Enter on a button
        // presses that button).
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed even when Add is disabled, so it never reaches the field or grid
        // underneath.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_addButton->isEnabled())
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
    // currentRow counts grid rows from 1, so one is subtracted: after a third element is added it
    // is 4, the blank row at index 3. NoUpdate with clearSelection moves the current cell to the
    // percent column without highlighting a row.
    m_compositionTable->setCurrentCell(m_alloy.currentRow() - 1, 1, QItemSelectionModel::NoUpdate);
    m_compositionTable->clearSelection();
}

void AlloyWindow::addBalance()
{
    m_alloy.addBalance();
    refresh();
    applyFocusRequest();
    m_compositionTable->setCurrentCell(m_alloy.currentRow() - 1, 1, QItemSelectionModel::NoUpdate);
    m_compositionTable->clearSelection();
}

void AlloyWindow::remove()
{
    // The current row and the other end of the selection, as grid rows (1 = first element).
    const int current = m_compositionTable->currentRow() + 1;
    int end = current;
    const QList<QTableWidgetSelectionRange> ranges = m_compositionTable->selectedRanges();
    if (!ranges.isEmpty()) {
        const QTableWidgetSelectionRange &range = ranges.first();
        // The far end of the selection is whichever end is not the current row: rows 2 to 5
        // selected with row 2 current give end 5, with row 5 current give end 2.
        end = (range.topRow() + 1 == current ? range.bottomRow() : range.topRow()) + 1;
        // More than one selected range gives no single far end, so -1 is passed instead.
        if (ranges.size() > 1)
            end = -1;
    }
    m_alloy.remove(current, end);
    refresh();
    m_compositionTable->setCurrentCell(m_alloy.currentRow() - 1, 1, QItemSelectionModel::NoUpdate);
    m_compositionTable->clearSelection();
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
    // No overwrite prompt here, because the record is added to the end of an existing file rather
    // than replacing it.
    FileDialogOptions options;
    options.fileName = QStringLiteral("DataFile.csv");
    options.defaultExt = QStringLiteral(".csv");
    options.filter = QStringLiteral("Comma Separated Values File(*.csv)|*.csv");
    options.flags = FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(options);
    if (chosen.cancelled())
        return;
    const QStringList lines {alloyDatabaseRecord(m_alloy)};
    // The record is checked before writing, so nothing reaches the file when checkWritable refuses
    // it.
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
    // The description is offered as the file name; the text report replaces any file it names, so
    // overwriting is confirmed.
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
    // The same accepted-or-failure rule as addToDataFile applies; a failed write is reported and
    // nothing else is shown.
    if (const Result<void> written = chosen.accepted() ? writeTextFile(chosen.path, lines) : chosen.failure(); !written)
        fileError(chosen.path, written.failure());
}

void AlloyWindow::print()
{
    // The job is named "Alloy UNS S31600" for that description, or "LPR Alloy" for a blank one;
    // Courier keeps the report's blank padding aligned.
    const QString description = m_alloy.description.trimmed();
    printLines(
        m_context.services,
        printJobName(description.isEmpty() ? QStringLiteral("LPR Alloy") : QStringLiteral("Alloy ") + description),
        alloyPrintLines(m_alloy), QStringLiteral("Courier"), 12);
}

} // namespace zerith
