/*
 * Drives the coupon worksheet window: each command and each check goes to the CouponWorksheet in
 * m_sheet, and refresh then copies the sheet's texts, shape layout, unit labels and menu states
 * back into the widgets. watchFields maps every field widget, and the edit line of each editable
 * list, to its field in m_fieldOf and filters their events. Leaving a checked field schedules a
 * check, and Enter checks and then calculates. Focus the sheet asks for is applied after a
 * refresh, with m_checking keeping the resulting focus-out from starting another check. Dialogs,
 * messages, clock and printing come from the context's services.
 */
#include "coupon/CouponWindow.h"

#include "coupon/CouponReports.h"
#include "files/TextFile.h"
#include "frame/HelpMenu.h"
#include "frame/WindowNames.h"
#include "platform/ClockService.h"
#include "platform/FileDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/Controls.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/TextFileFields.h"
#include "platform/qt/WindowKeys.h"
#include "text/ShortDate.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace zerith {

using F = CouponField;
using L = CouponLabel;

namespace {

// Fields checked when the user leaves them.
bool isCheckedField(F field)
{
    // Only these fields are checked when left and before Enter calculates; the sequence number,
    // lists, density, results and comments never are.
    switch (field) {
    case F::HoleCount:
    case F::Length:
    case F::Width:
    case F::Thickness:
    case F::HoleDiameter:
    case F::InstallationDate:
    case F::InstallationTime:
    case F::RemovalDate:
    case F::RemovalTime:
    case F::InitialWeight:
    case F::FinalWeight:
        return true;
    default:
        return false;
    }
}

FileDialogOptions databaseDialog()
{
    FileDialogOptions options;
    options.fileName = QStringLiteral("CorrosionCoupon.csv");
    options.defaultExt = QStringLiteral(".csv");
    options.filter = QStringLiteral("Comma Separated Values File(*.csv)|*.csv");
    // There is no overwrite prompt, unlike the text file dialog, so choosing an existing database
    // file asks no question.
    options.flags = FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    return options;
}

} // namespace

// m_messages is declared before m_sheet, so it is built first and the worksheet receives a
// finished message service whose callback is refresh.
CouponWindow::CouponWindow(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_messages(*context.services.messageBox, [this] { refresh(); })
    , m_sheet(m_messages, *context.services.clock)
{
    setObjectName(WindowNames::CouponWorksheet);
    setWindowTitle(QStringLiteral("Corrosion Coupon Worksheet"));
    setCentralWidget(new QWidget(this));
    // refuseUnwritableText and watchFields walk m_widgets and the list members, so they only reach
    // controls made by the build steps before them.
    buildButtons();
    layOutControls();
    buildMenus();
    refuseUnwritableText();
    setUpWheelAndKeys();
    keepLabelWidths();
    orderTabStops();
    watchFields();
}

void CouponWindow::refuseUnwritableText()
{
    // Every field ends up in the text files; none takes a character they cannot hold.
    MessageBoxService &messages = *m_context.services.messageBox;
    // Line edits and editable lists are covered here; the comments field is a QPlainTextEdit,
    // which this loop skips, so it is added by itself.
    for (QWidget *field : std::as_const(m_widgets)) {
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            refuseUnwritableCharacters(edit, messages);
        else if (auto *list = qobject_cast<QComboBox *>(field); list && list->isEditable())
            refuseUnwritableCharacters(list, messages);
    }
    refuseUnwritableCharacters(m_commentsField, messages);
}

void CouponWindow::setUpWheelAndKeys()
{
    // A list changes the worksheet only when the user chooses from it, never by a wheel
    // turn over it; the menu shortcuts and Enter on a button work wherever the focus is.
    for (QComboBox *list : {m_typeList, m_alloyList, m_shapeList})
        ignoreWheelWhileClosed(list);
    giveMenuShortcutsPriority(this);
    pressButtonsWithEnter(this);
}

void CouponWindow::watchFields()
{
    // Each field, and the edit line of an editable list, reports its focus and keys to the
    // window's event filter, which checks a field the user leaves.
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        QWidget *widget = it.value();
        m_fieldOf.insert(widget, it.key());
        widget->installEventFilter(this);
        // An editable list's edit line takes the keyboard focus itself, so it gets the same field
        // and filter as its list, and the list's accessible name for screen readers.
        if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit()) {
            m_fieldOf.insert(combo->lineEdit(), it.key());
            combo->lineEdit()->installEventFilter(this);
            combo->lineEdit()->setAccessibleName(combo->accessibleName());
        }
    }
}

CouponWindow::~CouponWindow()
{
    // The worksheet goes before the child widgets; whatever they signal while they are
    // taken down must not reach it.
    for (QObject *child : findChildren<QObject *>()) {
        // Both the filter and every connection to this window are cut for each descendant,
        // including the edit lines of the lists.
        child->removeEventFilter(this);
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

void CouponWindow::runLoadStep()
{
    // Refreshing between the two steps shows the started worksheet before the settings are read; a
    // focus request made by either step is applied at the end.
    m_sheet.startUp();
    refresh();
    m_sheet.loadSettings(SettingsFile);
    refresh();
    applyFocusRequest();
}

void CouponWindow::refresh()
{
    m_refreshing = true;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        const QString &text = m_sheet.text(it.key());
        if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
            showFilledText(edit, text);
        else if (auto *notes = qobject_cast<QPlainTextEdit *>(it.value())) {
            // The edit field holds line breaks as LF; the worksheet as CR LF.
            const QString shown = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // The text is replaced only when it differs, so the cursor and undo history of the
            // comments survive a refresh while the user types.
            if (notes->toPlainText() != shown)
                notes->setPlainText(shown);
        }
    }
    // findText matches exactly and with letter case, so a catalogue number or "Other" is selected
    // from the list and any other text goes into the edit line; a list already showing the text is
    // left alone.
    if (m_typeList->currentText() != m_sheet.text(F::CouponType)) {
        const int index = m_typeList->findText(m_sheet.text(F::CouponType));
        if (index >= 0)
            m_typeList->setCurrentIndex(index);
        else
            m_typeList->setEditText(m_sheet.text(F::CouponType));
    }
    if (m_alloyList->currentText() != m_sheet.text(F::Alloy)) {
        // A known alloy is selected by its list position; otherwise the alloy text goes into the
        // edit line.
        if (const std::optional<int> position = m_sheet.alloyPosition())
            m_alloyList->setCurrentIndex(*position);
        else
            m_alloyList->setEditText(m_sheet.text(F::Alloy));
    }
    m_shapeList->setCurrentIndex(CouponCatalogue::shapePosition(m_sheet.shape));

    const CouponCatalogue::ShapeLayout shape = m_sheet.layout();
    m_lengthCaption->setText(shape.lengthCaption);
    m_widthCaption->setText(shape.widthCaption);
    m_thicknessCaption->setText(shape.thicknessCaption);
    // Visibility and accessible names follow the shape layout, so a screen reader hears the
    // caption the shape shows, not a fixed one.
    for (QWidget *widget : {static_cast<QWidget *>(m_thicknessField), static_cast<QWidget *>(m_thicknessCaption),
                            static_cast<QWidget *>(m_thicknessUnitLabel)})
        widget->setVisible(shape.thicknessShown);
    for (QWidget *widget : {static_cast<QWidget *>(m_holeDiameterField), static_cast<QWidget *>(m_holeDiameterCaption),
                            static_cast<QWidget *>(m_holeDiameterUnitLabel)})
        widget->setVisible(shape.holeDiameterShown);
    for (QWidget *widget : {static_cast<QWidget *>(m_holeCountField), static_cast<QWidget *>(m_holeCountCaption)})
        widget->setVisible(shape.holesShown);
    m_thicknessField->setAccessibleName(shape.thicknessCaption);
    m_lengthField->setAccessibleName(shape.lengthCaption);
    m_widthField->setAccessibleName(shape.widthCaption);
    // The hole count, shape list and four dimension fields are enabled or disabled together by
    // geometryEnabled.
    for (QWidget *widget : {static_cast<QWidget *>(m_holeCountField), static_cast<QWidget *>(m_shapeList),
                            static_cast<QWidget *>(m_lengthField), static_cast<QWidget *>(m_widthField),
                            static_cast<QWidget *>(m_thicknessField), static_cast<QWidget *>(m_holeDiameterField)})
        widget->setEnabled(m_sheet.geometryEnabled());

    for (const UnitLabel &unit : unitLabels())
        unit.label->setText(m_sheet.label(unit.which));

    // Item i of each unit submenu stands for UnitMenuOrder[i], Metric first, and unitItemChecked
    // sets its check mark.
    for (std::size_t i = 0; i < std::size(UnitMenuOrder); ++i) {
        const UnitSystem item = UnitMenuOrder[i];
        m_densityUnitActions[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.densityUnit, item));
        m_dimensionUnitActions[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.dimensionUnit, item));
        m_metalLossUnitActions[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.metalLossUnit, item));
        m_weightUnitActions[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.weightUnit, item));
    }
    const std::optional<CorrosionSeverity> severity = m_sheet.rateSeverity();
    const QString severityShown = severity ? severityText(*severity) : QString();
    if (m_severityLabel->text() != severityShown) {
        m_severityLabel->setText(severityShown);
        // A screen reader hears the class itself, not only the label's name.
        m_severityLabel->setAccessibleDescription(severityShown);
    }
    // Option checks and the batch caption follow the sheet, so starting or stopping a batch shows
    // in the menu after the next refresh.
    m_autoIncrementAction->setChecked(m_sheet.autoIncrement);
    m_confirmEachAction->setChecked(m_sheet.confirmEach);
    m_batchAction->setText(m_sheet.batchCaption());
    m_batchAction->setChecked(m_sheet.batchMode);
    m_refreshing = false;
}

void CouponWindow::applyFocusRequest()
{
    // With no request, or a field that has no widget, the focus stays where it is.
    const std::optional<CouponWorksheet::FocusRequest> request = m_sheet.takeFocusRequest();
    if (!request)
        return;
    QWidget *widget = m_widgets.value(request->field);
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    // A line edit selects all its text, an editable list its edit line; any other widget only
    // takes the focus.
    if (request->selectAll) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->selectAll();
        else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
}

void CouponWindow::checkLeftField(CouponField field)
{
    // m_checking makes the focus-out caused by applyFocusRequest, and any deferred check, stand
    // aside until this check ends; the refresh shows whatever text the check wrote back, accepted
    // or not.
    m_checking = true;
    if (!m_sheet.checkField(field))
        applyFocusRequest();
    refresh();
    m_checking = false;
}

bool CouponWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Events of objects that are not watched fields go straight to the base class.
    const auto found = m_fieldOf.constFind(watched);
    if (found == m_fieldOf.cend())
        return QMainWindow::eventFilter(watched, event);
    const F field = *found;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (field == F::Comments) {
            // While the comments field has the focus, Calculate is not the default button, so
            // Enter there stays a line break; leaving the field restores it.
            m_calculateButton->setDefault(false);
        } else if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            // Selecting is deferred to the event loop so it runs after the focus change, and any
            // click that caused it, has been handled.
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (field == F::Comments)
            m_calculateButton->setDefault(true);
        // Opening a menu or leaving the window is not leaving the field.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || m_checking)
            break;
        // The list and its edit line both map to CouponType, but only the list's own focus-out
        // applies typed text, so chooseCouponType runs once, with m_typeTyped cleared first.
        if (field == F::CouponType && m_typeTyped && watched == m_typeList) {
            m_typeTyped = false;
            m_sheet.chooseCouponType(m_typeList->currentText());
            refresh();
        }
        // Checked once the focus has settled, so that a refused field can take it back.
        if (isCheckedField(field))
            QTimer::singleShot(0, this, [this, field] {
                if (!m_checking)
                    checkLeftField(field);
            });
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in any field but the comments runs Calculate; returning true keeps the key from
        // going on to the field.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && field != F::Comments) {
            // The field is checked first, as leaving it would: a date's year is written out
            // before the calculation uses it, so Enter and Calculate give the same result.
            if (isCheckedField(field)) {
                m_checking = true;
                const bool accepted = m_sheet.checkField(field);
                refresh();
                m_checking = false;
                // A refused field takes the focus it asked for, and Calculate does not run.
                if (!accepted) {
                    applyFocusRequest();
                    return true;
                }
            }
            calculate();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CouponWindow::calculate()
{
    // Focus is applied after refresh, so the requested widget is already shown or hidden by the
    // new layout.
    m_sheet.calculate();
    refresh();
    applyFocusRequest();
}

void CouponWindow::clear()
{
    m_sheet.resetValues();
    refresh();
}

void CouponWindow::fileDialogFailed()
{
    // The path is empty because no file was chosen when the dialog itself fails.
    m_context.services.messageBox->show(fileWriteErrorMessage(QString()), QStringLiteral("File Error!"),
                                        MessageIcon::Exclamation);
}

void CouponWindow::addToDataFile()
{
    // In batch mode the batch file is used with no dialog; the second argument of appendToDatabase
    // is true only when the path came from the dialog.
    QString path = m_sheet.batchFile();
    if (!m_sheet.batchMode) {
        const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(databaseDialog());
        if (chosen.cancelled())
            return;
        if (!chosen.accepted()) {
            fileDialogFailed();
            return;
        }
        path = chosen.path;
    }
    m_sheet.appendToDatabase(path, !m_sheet.batchMode);
    refresh();
}

void CouponWindow::batchJob()
{
    // The command toggles: a running batch stops at once, otherwise a file is chosen and the batch
    // starts on it; cancelling leaves batch mode off.
    if (m_sheet.batchMode) {
        m_sheet.stopBatch();
    } else {
        const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(databaseDialog());
        if (chosen.accepted())
            m_sheet.startBatch(chosen.path);
        else if (!chosen.cancelled())
            fileDialogFailed();
    }
    refresh();
}

void CouponWindow::saveToTextFile()
{
    FileDialogOptions options;
    options.fileName = proposedTextFileName(m_sheet);
    options.defaultExt = QStringLiteral(".txt");
    options.filter = QStringLiteral("Text File(*.txt)|*.txt");
    options.flags = FileDialogFlags::OverwritePrompt | FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir
                    | FileDialogFlags::LongNames;
    const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(options);
    if (chosen.cancelled())
        return;
    MessageBoxService &messages = *m_context.services.messageBox;
    // The date line is today's date from the clock service, as systemShortDate writes it.
    const QStringList lines = couponTextFileLines(m_sheet, systemShortDate(m_context.services.clock->today()));
    // If checkWritable refuses the lines, nothing is written and no file message follows, even
    // when the dialog failed.
    if (!checkWritable(lines, messages))
        return;
    // A dialog that failed without being cancelled is reported through the same message as a
    // failed write, with its own failure as the cause.
    const Result<void> written = chosen.accepted() ? writeTextFile(chosen.path, lines) : chosen.failure();
    if (!written) {
        messages.showFailure(fileWriteErrorMessage(chosen.path), QStringLiteral("File Error!"),
                             MessageIcon::Exclamation, causeLine(written.failure()));
        return;
    }
    // The CR LF pairs leave an empty line between the message and the path.
    messages.show(QStringLiteral("The current coupon worksheet has been saved to the file:\r\n\r\n") + chosen.path,
                  QStringLiteral("Success!"), MessageIcon::Information);
}

void CouponWindow::print()
{
    // Trimming keeps spaces around the sequence number out of the job name; Courier is
    // fixed-width, so the padded captions of couponPrintLines line up.
    const QString number = m_sheet.text(F::SequenceNumber).trimmed();
    // One page in either orientation, as the report is meant to be read.
    printLines(m_context.services, printJobName(QStringLiteral("Coupon ") + number).trimmed(),
               couponPrintLines(m_sheet), QStringLiteral("Courier"), 12, LinePages::One);
}

void CouponWindow::programEnding()
{
    // Settings are written both here, when the program ends, and when the window closes, so either
    // way keeps the units and batch options.
    m_sheet.saveSettings(SettingsFile);
}

void CouponWindow::closeEvent(QCloseEvent *event)
{
    m_sheet.saveSettings(SettingsFile);
    QMainWindow::closeEvent(event);
}

} // namespace zerith
