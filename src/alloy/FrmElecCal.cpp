/*
 * Builds the worksheet window, passes each user edit and command on to the AlloyComposition, and
 * after each command calls refresh to copy the composition's state back into the widgets and then
 * applies any focus request it left. Text reaches the composition only through the activated and
 * textEdited signals, which fire on user action alone, so the setText and setCurrentIndex calls
 * made by refresh never feed back into it. runLoadStep has to run once before use because it fills
 * the picker and resets the composition. The file and print commands take their lines from report
 * functions built on the composition.
 */
#include "alloy/FrmElecCal.h"

#include "alloy/AlloyReports.h"
#include "alloy/ElementTable.h"
#include "platform/FileDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/TextFileFields.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowKeys.h"
#include "shell/AppState.h"
#include "shell/HelpMenu.h"
#include "shell/TextFile.h"
#include "shell/WindowNames.h"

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

// Every command button gets its object name (tests look controls up by it), its caption as the
// accessible name and a tool tip.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &toolTip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    b->setToolTip(toolTip);
    // No button becomes the default just by taking focus, so Add, which the constructor makes the
    // default, stays the only one.
    b->setAutoDefault(false);
    return b;
}

// Builds an empty line edit for the results group; the visible label is a separate QLabel added in
// the constructor, so the accessible name is what ties the text to the box.
QLineEdit *resultBox(QWidget *parent, const char *name, const QString &label, const QString &toolTip)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label);
    box->setToolTip(toolTip);
    return box;
}

} // namespace

// Only builds widgets and connections; the picker stays empty and the composition unreset until
// runLoadStep.
FrmElecCal::FrmElecCal(AppContext &context, QWidget *parent)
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
    CboElement = new QComboBox(central);
    CboElement->setObjectName(QStringLiteral("CboElement"));
    CboElement->setAccessibleName(QStringLiteral("Select an Element:"));
    CboElement->setToolTip(QStringLiteral("Select an element from the drop-down menu, or enter the atomic symbol."));
    // The picker accepts a typed symbol as well as a choice from the list.
    CboElement->setEditable(true);
    // NoInsert stops typed text from becoming a new entry, which would break the match between
    // combo row and element index.
    CboElement->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer the line edit is never filled in automatically, so the composition
    // receives exactly what the user typed.
    CboElement->setCompleter(nullptr);
    CboElement->setMaxVisibleItems(20);
    CboElement->setMinimumWidth(200);
    // The editable line edit is what takes focus, so it needs the combo's accessible name as well.
    CboElement->lineEdit()->setAccessibleName(CboElement->accessibleName());
    txtPercent = new QLineEdit(central);
    txtPercent->setObjectName(QStringLiteral("txtPercent"));
    txtPercent->setAccessibleName(QStringLiteral("Percent(%)"));
    txtPercent->setToolTip(QStringLiteral("Enter the percentage of the selected element."));
    CmdInclude = button(central, "CmdInclude", QStringLiteral("Add"),
                        QStringLiteral("Adds the SPECIFIED percentage of the selected element to the list."));
    // Made the default explicitly; eventFilter also sends Enter in the fields and the grid to Add.
    CmdInclude->setDefault(true);
    cmdBalance = button(central, "cmdBalance", QStringLiteral("Add Balance"),
                        QStringLiteral("Adds the REMAINING percentage of the selected element to the list."));
    CmdExclude = button(central, "CmdExclude", QStringLiteral("Remove"),
                        QStringLiteral("Removes the selected element from the list."));
    CmdClear = button(central, "CmdClear", QStringLiteral("Clear"), QStringLiteral("Clears the entire form."));

    // The composition grid: a header row and a first column shown like headers.
    auto *compositionBox = new QGroupBox(QStringLiteral("Alloy Composition"), central);
    // Created with no rows; refresh sets the row count each time the composition changes.
    MSFlxGrdSel = new QTableWidget(0, AlloyComposition::ColumnCount, compositionBox);
    MSFlxGrdSel->setObjectName(QStringLiteral("MSFlxGrdSel"));
    MSFlxGrdSel->setAccessibleName(QStringLiteral("Alloy Composition"));
    MSFlxGrdSel->setToolTip(QStringLiteral("Click to select an element."));
    MSFlxGrdSel->setHorizontalHeaderLabels(AlloyComposition::headers());
    // The grid can't be edited, and clicks select whole rows; ContiguousSelection lets Remove
    // receive one block of rows, from the current row to the other end of the selection.
    MSFlxGrdSel->verticalHeader()->hide();
    MSFlxGrdSel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlxGrdSel->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlxGrdSel->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // 1980 twips for the element, 1000 for the others, or as wide as a heading where wider.
    const QFontMetrics headings(MSFlxGrdSel->horizontalHeader()->font());
    for (int column = 0; column < AlloyComposition::ColumnCount; ++column)
        MSFlxGrdSel->setColumnWidth(column, qMax(twips(this, column == 0 ? 1980 : 1000),
                                                 headings.horizontalAdvance(AlloyComposition::headers()[column]) + 16));
    auto *compositionLayout = new QVBoxLayout(compositionBox);
    compositionLayout->addWidget(MSFlxGrdSel);

    CmdCalc = button(central, "CmdCalc", QStringLiteral("Calculate"),
                     QStringLiteral("Calculates the density, equivalent weight, and alloy multiplier for the alloy "
                                    "above."));

    auto *resultsBox = new QGroupBox(QStringLiteral("Calculation Results"), central);
    TxtDescription = resultBox(resultsBox, "TxtDescription", QStringLiteral("UNS/Description:"),
                               QStringLiteral("Enter the UNS number or description for the alloy above."));
    TxtDensity = resultBox(resultsBox, "TxtDensity", QStringLiteral("Density:"),
                           QStringLiteral("Displays the calculated density for the alloy above."));
    TxtEqWeight = resultBox(resultsBox, "TxtEqWeight", QStringLiteral("Equivalent Weight:"),
                            QStringLiteral("Displays the calculated equivalent weight for the alloy above."));
    TxtMultiplier = resultBox(resultsBox, "TxtMultiplier", QStringLiteral("Alloy Multiplier:"),
                              QStringLiteral("Displays the calculated LPR multiplier for the alloy above."));
    // The description goes into the alloy database and the report files.
    refuseUnwritableCharacters(TxtDescription, *context.services.messageBox);
    // Only Calculate fills these three boxes: they are read-only and skipped by Tab, and since
    // they can never emit textEdited, refresh alone sets their text.
    for (QLineEdit *display : {TxtDensity, TxtEqWeight, TxtMultiplier}) {
        display->setReadOnly(true);
        display->setFocusPolicy(Qt::NoFocus);
    }
    auto *results = new QGridLayout(resultsBox);
    results->addWidget(new QLabel(QStringLiteral("UNS/Description:"), resultsBox), 0, 0);
    results->addWidget(TxtDescription, 0, 1, 1, 2);
    results->addWidget(new QLabel(QStringLiteral("Density:"), resultsBox), 1, 0);
    results->addWidget(TxtDensity, 1, 1);
    results->addWidget(new QLabel(QStringLiteral("g/cm^3"), resultsBox), 1, 2);
    results->addWidget(new QLabel(QStringLiteral("Equivalent Weight:"), resultsBox), 2, 0);
    results->addWidget(TxtEqWeight, 2, 1);
    results->addWidget(new QLabel(QStringLiteral("g"), resultsBox), 2, 2);
    results->addWidget(new QLabel(QStringLiteral("Alloy Multiplier:"), resultsBox), 3, 0);
    results->addWidget(TxtMultiplier, 3, 1);

    CmdExit = button(central, "CmdExit", QStringLiteral("Exit"), QString());
    // Escape clicks Exit, which closes the window the same way the button does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, CmdExit, &QPushButton::click);

    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("Select an Element:"), central), 0, 0);
    entry->addWidget(new QLabel(QStringLiteral("Percent(%)"), central), 0, 1);
    entry->addWidget(CboElement, 1, 0);
    entry->addWidget(txtPercent, 1, 1);
    auto *entryButtons = new QHBoxLayout;
    for (QPushButton *b : {CmdInclude, cmdBalance, CmdExclude, CmdClear})
        entryButtons->addWidget(b);
    entry->addLayout(entryButtons, 2, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(resultsBox, 1);
    auto *commands = new QVBoxLayout;
    commands->addStretch();
    commands->addWidget(CmdCalc);
    commands->addWidget(CmdExit);
    bottom->addLayout(commands);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(entry);
    layout->addWidget(compositionBox, 1);
    layout->addLayout(bottom);

    // activated fires only when the user chooses an entry, not when refresh calls setCurrentIndex,
    // so the selection sent to the composition is always the user's.
    connect(CboElement, &QComboBox::activated, this, [this](int index) { m_alloy.selectElement(index); });
    // Every keystroke in the picker goes to the composition as raw text; it is resolved to an
    // element when the picker loses focus or an Add is made.
    connect(CboElement->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { m_alloy.setPickerText(text); });
    // The percentage is kept exactly as typed, possibly empty or not a number; it is checked only
    // when Add is pressed.
    connect(txtPercent, &QLineEdit::textEdited, this, [this](const QString &text) { m_alloy.percentText = text; });
    connect(TxtDescription, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_alloy.TxtDescription = text; });
    connect(CmdInclude, &QPushButton::clicked, this, &FrmElecCal::Add);
    connect(cmdBalance, &QPushButton::clicked, this, &FrmElecCal::AddBalance);
    connect(CmdExclude, &QPushButton::clicked, this, &FrmElecCal::Remove);
    connect(CmdClear, &QPushButton::clicked, this, &FrmElecCal::Clear);
    connect(CmdCalc, &QPushButton::clicked, this, &FrmElecCal::Calculate);
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    // The filter watches these controls for two things: focus leaving the picker, which commits
    // typed text, and Enter, which runs Add.
    for (QWidget *watched : {static_cast<QWidget *>(CboElement), static_cast<QWidget *>(CboElement->lineEdit()),
                             static_cast<QWidget *>(txtPercent), static_cast<QWidget *>(TxtDescription),
                             static_cast<QWidget *>(MSFlxGrdSel)})
        watched->installEventFilter(this);

    buildMenus();
    // The picker changes only when the user chooses from it, never by a wheel turn over it;
    // the menu shortcuts and Enter on a button work wherever the focus is.
    ignoreWheelWhileClosed(CboElement);
    // Lets the Ctrl shortcuts from buildMenus fire even while a line edit that would otherwise
    // take the key has focus.
    giveMenuShortcutsPriority(this);
    pressButtonsWithEnter(this);
    // Starting size in pixels; the layouts take care of larger sizes.
    resize(620, 560);
}

FrmElecCal::~FrmElecCal()
{
    // The composition goes before the child widgets; their last signals must not reach it.
    for (QObject *child : findChildren<QObject *>()) {
        // Each child loses both its event filter and every signal connected to this window, so
        // neither a focus-out nor a textEdited raised while the children are being deleted can
        // reach the composition, which is destroyed before them.
        child->removeEventFilter(this);
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

// Ctrl+D appends to a data file, Ctrl+S saves a text report, Ctrl+P prints and Ctrl+X closes the
// window.
void FrmElecCal::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuAppend = addMenuAction(file, "mnuAppend", QStringLiteral("Add to &Data File"),
                              QKeySequence(Qt::CTRL | Qt::Key_D), this, &FrmElecCal::AddToDataFile);
    mnuSave = addMenuAction(file, "mnuSave", QStringLiteral("&Save to Text File"), QKeySequence(Qt::CTRL | Qt::Key_S),
                            this, &FrmElecCal::SaveToTextFile);
    file->addSeparator();
    mnuPrint = addMenuAction(file, "mnuPrint", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                             &FrmElecCal::Print);
    file->addSeparator();
    mnuExit = addMenuAction(file, "mnuExit", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                            &QWidget::close);
    // Help and About come from the shared help menu; only their actions are kept here.
    const HelpMenu help = addHelpMenu(menuBar(), m_context, 17, HelpMenuStyle::SeparatorBeforeAbout);
    mnuHelp = help.mnuHelp;
    mnuAbout = help.mnuAbout;
}

// The picker is filled first so that the setCurrentIndex call in refresh has entries to pick from;
// ClearEntries then sets the composition's starting state, refresh shows it, and the focus request
// it left is applied last, once the widgets are enabled.
void FrmElecCal::runLoadStep()
{
    // The element texts sort into index order, so an entry's position is its table index.
    CboElement->addItems(ElementTable::pickerTexts());
    m_alloy.ClearEntries();
    refresh();
    applyFocusRequest();
}

void FrmElecCal::refresh()
{
    // While this is set, eventFilter ignores focus-out from the picker, so focus moving during an
    // update isn't taken for the user leaving the picker.
    m_refreshing = true;
    // A resolved element sets the picker by index; otherwise typed text is written back only when
    // it differs, which keeps the cursor where it is while the user types.
    if (m_alloy.selectedElement() >= 0)
        CboElement->setCurrentIndex(m_alloy.selectedElement());
    else if (CboElement->currentText() != m_alloy.pickerText())
        CboElement->setEditText(m_alloy.pickerText());
    if (txtPercent->text() != m_alloy.percentText)
        txtPercent->setText(m_alloy.percentText);
    // The entries bind references to the composition's strings, so each comparison reads the
    // current value without copying it.
    const struct
    {
        QLineEdit *box;
        const QString &text;
    } boxes[] = {
        {TxtDescription, m_alloy.TxtDescription},
        {TxtDensity, m_alloy.TxtDensity},
        {TxtEqWeight, m_alloy.TxtEqWeight},
        {TxtMultiplier, m_alloy.TxtMultiplier},
    };
    for (const auto &b : boxes)
        if (b.box->text() != b.text)
            b.box->setText(b.text);

    // The composition rows, then the one empty row that always follows them.
    const QList<AlloyComposition::Row> &rows = m_alloy.rows();
    // One grid row per composition row plus a blank one: three elements give four rows, and an
    // empty composition gives a single blank row.
    MSFlxGrdSel->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r <= int(rows.size()); ++r) {
        for (int c = 0; c < AlloyComposition::ColumnCount; ++c) {
            const QString text = r < rows.size() ? rows[r][size_t(c)] : QString();
            QTableWidgetItem *item = MSFlxGrdSel->item(r, c);
            // Items are made once per cell and reused; only the first column's new items get the
            // button colour that makes them look like headers. When the row count drops,
            // setRowCount deletes the items of the rows it removes.
            if (!item) {
                item = new QTableWidgetItem;
                if (c == 0)
                    item->setBackground(palette().button());
                MSFlxGrdSel->setItem(r, c, item);
            }
            item->setText(text);
        }
    }
    // The picker, the percentage box, Add and Add Balance are enabled or disabled together as the
    // composition decides.
    for (QWidget *control : {static_cast<QWidget *>(CboElement), static_cast<QWidget *>(txtPercent),
                             static_cast<QWidget *>(CmdInclude), static_cast<QWidget *>(cmdBalance)})
        control->setEnabled(m_alloy.entryEnabled());
    m_refreshing = false;
}

void FrmElecCal::applyFocusRequest()
{
    // The request is taken, so it is used only once, and it is applied after refresh so that it
    // never aims at a control that is still disabled and would not take focus.
    const std::optional<AlloyComposition::Focus> focus = m_alloy.takeFocusRequest();
    if (!focus)
        return;
    switch (*focus) {
    case AlloyComposition::Focus::Picker:
        CboElement->setFocus();
        break;
    case AlloyComposition::Focus::Percent:
        txtPercent->setFocus();
        // Whether the whole percentage is selected is up to the composition, so the next keystroke
        // either replaces it or adds to it.
        if (m_alloy.selectPercentText())
            txtPercent->selectAll();
        break;
    case AlloyComposition::Focus::Calculate:
        CmdCalc->setFocus();
        break;
    case AlloyComposition::Focus::Description:
        TxtDescription->setFocus();
        break;
    }
}

bool FrmElecCal::eventFilter(QObject *watched, QEvent *event)
{
    // Opening the drop-down list moves focus to the popup, and switching windows makes the picker
    // lose focus; neither counts as leaving the picker, so typed text is committed only when focus
    // goes to another control.
    if (event->type() == QEvent::FocusOut && (watched == CboElement || watched == CboElement->lineEdit())) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !m_refreshing) {
            m_alloy.pickerLostFocus();
            refresh();
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Add is the default button: Enter in a field or the grid adds (Enter on a button
        // presses that button).
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed even when Add is disabled, so it never reaches the line edits, the
        // combo or the grid and is never acted on there.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (CmdInclude->isEnabled())
                Add();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// After refresh the composition's current row (1 for the first element) becomes grid row current
// minus 1 in column 1; NoUpdate moves the current cell without selecting it, and clearing the
// selection leaves a later Remove acting on that row alone.
void FrmElecCal::Add()
{
    m_alloy.Add();
    refresh();
    applyFocusRequest();
    MSFlxGrdSel->setCurrentCell(m_alloy.currentRow() - 1, 1, QItemSelectionModel::NoUpdate);
    MSFlxGrdSel->clearSelection();
}

// Works like Add, but the composition supplies the percentage from what remains instead of reading
// the typed value.
void FrmElecCal::AddBalance()
{
    m_alloy.AddBalance();
    refresh();
    applyFocusRequest();
    MSFlxGrdSel->setCurrentCell(m_alloy.currentRow() - 1, 1, QItemSelectionModel::NoUpdate);
    MSFlxGrdSel->clearSelection();
}

// No focus request is applied after a removal; the current cell is moved just as after Add.
void FrmElecCal::Remove()
{
    // The current row and the other end of the selection, as grid rows (1 = first element).
    const int current = MSFlxGrdSel->currentRow() + 1;
    int end = current;
    const QList<QTableWidgetSelectionRange> ranges = MSFlxGrdSel->selectedRanges();
    if (!ranges.isEmpty()) {
        const QTableWidgetSelectionRange &range = ranges.first();
        // With grid rows 1 to 3 selected: a current row of 1 gives current 2 and end 4 (the
        // bottom), and a current row of 3 gives current 4 and end 2 (the top). No selection leaves
        // end equal to current, and more than one range sends -1.
        end = (range.topRow() + 1 == current ? range.bottomRow() : range.topRow()) + 1;
        if (ranges.size() > 1)
            end = -1;
    }
    m_alloy.Remove(current, end);
    refresh();
    MSFlxGrdSel->setCurrentCell(m_alloy.currentRow() - 1, 1, QItemSelectionModel::NoUpdate);
    MSFlxGrdSel->clearSelection();
}

void FrmElecCal::Clear()
{
    m_alloy.ClearEntries();
    refresh();
    applyFocusRequest();
}

void FrmElecCal::Calculate()
{
    m_alloy.Calculate();
    refresh();
    applyFocusRequest();
}

// All three file commands report a failed write with the same message and title.
void FrmElecCal::fileError(const QString &path)
{
    m_context.services.messageBox->show(fileWriteErrorMessage(path), QStringLiteral("File Error!"),
                                        MessageIcon::Exclamation);
}

void FrmElecCal::AddToDataFile()
{
    FileDialogOptions options;
    options.fileName = QStringLiteral("DataFile.csv");
    options.defaultExt = QStringLiteral(".csv");
    options.filter = QStringLiteral("Comma Separated Values File(*.csv)|*.csv");
    options.flags = FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    // The dialog proposes DataFile.csv; there is no overwrite prompt, since the record is appended
    // to an existing file instead of replacing it.
    const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(options);
    // Cancelling ends the command silently, while a result that is neither cancelled nor accepted
    // is reported as a file error below.
    if (chosen.cancelled())
        return;
    // Each call adds exactly one record, built from the composition as it stands, whether or not
    // Calculate has been run.
    const QStringList lines{alloyDatabaseRecord(m_alloy)};
    // checkWritable shows its own message when it refuses the lines, so the command just stops
    // here without writing anything.
    if (!checkWritable(lines, *m_context.services.messageBox))
        return;
    // The header opens a new (or empty) database, decided as the record is added.
    if (!chosen.accepted() || appendTextFile(chosen.path, lines, alloyDatabaseHeader())) {
        fileError(chosen.path);
        return;
    }
    // Only the data file gets a success message; a saved text report gives none.
    m_context.services.messageBox->show(QStringLiteral("Successfully updated the file: ") + chosen.path,
                                        QStringLiteral("Success!"), MessageIcon::Information);
}

void FrmElecCal::SaveToTextFile()
{
    FileDialogOptions options;
    // The description is the proposed file name, so it may be empty and the dialog then starts
    // with no name.
    options.fileName = m_alloy.TxtDescription;
    options.defaultExt = QStringLiteral(".txt");
    options.filter = QStringLiteral("Text(*.txt)|*.txt");
    options.flags = FileDialogFlags::OverwritePrompt | FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(options);
    if (chosen.cancelled())
        return;
    const QStringList lines = alloyTextReportLines(m_alloy);
    if (!checkWritable(lines, *m_context.services.messageBox))
        return;
    // The same test as for the data file: an unaccepted dialog result or a true result from
    // writeTextFile shows the file error.
    if (!chosen.accepted() || writeTextFile(chosen.path, lines))
        fileError(chosen.path);
}

void FrmElecCal::Print()
{
    // Job name: an empty or all-blank description gives "LPR Alloy"; " UNS S31600 " gives "Alloy
    // UNS S31600".
    const QString description = m_alloy.TxtDescription.trimmed();
    // Courier is a fixed-pitch font, so the columns of the print lines stay aligned on paper.
    printLines(m_context.services,
               printJobName(description.isEmpty() ? QStringLiteral("LPR Alloy") : QStringLiteral("Alloy ") + description),
               alloyPrintLines(m_alloy), QStringLiteral("Courier"), 12);
}

} // namespace zerith
