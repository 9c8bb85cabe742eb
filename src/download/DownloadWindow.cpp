/*
 * Builds the Instrument Download Center window on top of a DownloadCenter, which holds the port,
 * the capture and every command. Buttons, menu items, the port list and the instrument options all
 * call into the center, and the window keeps its own check marks, list selection and tool tips
 * matching each choice. The center reports back through four callbacks. Received bytes are
 * gathered in m_pending and written into the capture pane by a 50 ms single-shot timer, a clear
 * empties pane and buffer, and status changes redraw the three status-bar panels. runLoadStep must
 * run after construction: it fills the port list, connects its activated signal and chooses the
 * first port.
 */
#include "download/DownloadWindow.h"

#include "download/DeviceAssignmentDialog.h"
#include "frame/HelpMenu.h"
#include "frame/WindowNames.h"
#include "platform/MessageBoxService.h"
#include "platform/SerialPortNames.h"
#include "platform/Services.h"
#include "platform/qt/Controls.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowKeys.h"
#include "text/TextEncoding.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace zerith {

namespace {

// Minimum window size in twips; the constructor turns both through twips() into the pixels
// setMinimumSize takes, and the window opens at exactly that size.
constexpr int MinimumWidthTwips = 9855;
constexpr int MinimumHeightTwips = 7905;
// While bytes pour in, the pane is brought up to date at most this often, so that a fast
// dump is shown in a few large pieces and the window stays responsive.
constexpr int PaneUpdateMs = 50;

// The port list: its tool tips are read afresh whenever it opens (an adapter may have been
// plugged in since).
class PortList final : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Called by showPopup just before the popup opens; left empty, the list opens with the tool
    // tips it already has.
    std::function<void()> aboutToShow;

    void showPopup() override
    {
        if (aboutToShow)
            aboutToShow();
        // The tool tips are set first, so the popup already shows the fresh descriptions.
        QComboBox::showPopup();
    }
};

// A sunken, framed status-bar label whose tool tip doubles as its accessible description; its text
// is filled in later by updateStatusBar.
QLabel *makeStatusPanel(QWidget *parent, const QString &name, const QString &toolTip)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setToolTip(toolTip);
    panel->setAccessibleDescription(toolTip);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

// The capture as the pane shows it: every CR of the capture text stands before its LF.
QString paneText(const QByteArray &captureBytes)
{
    // Each CR is dropped, so a CR LF pair becomes the single LF the pane breaks lines on:
    // "1.25\r\n3.50\r\n" shows as "1.25\n3.50\n". The remaining bytes are then decoded as
    // Windows-1252.
    QByteArray lines = captureBytes;
    lines.replace('\r', QByteArray());
    return fromWindows1252(lines);
}

} // namespace

DownloadWindow::DownloadWindow(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_center(context.services)
{
    setObjectName(WindowNames::DownloadCenter);
    setWindowTitle(QStringLiteral("Instrument Download Center"));

    auto *central = new QWidget(this);
    setCentralWidget(central);

    auto *portFrame = new QGroupBox(QStringLiteral("Serial Port"), central);
    portFrame->setObjectName(QStringLiteral("FramePort"));
    auto *portLabel = new QLabel(QStringLiteral("Serial Port:"), portFrame);
    auto *list = new PortList(portFrame);
    // Each time the popup opens, showPortDescriptions reads every port's description again.
    list->aboutToShow = [this] { showPortDescriptions(); };
    m_portList = list;
    m_portList->setObjectName(QStringLiteral("portList"));
    m_portList->setAccessibleName(QStringLiteral("Serial Port:"));
    m_portList->setMaxVisibleItems(10);
    portLabel->setBuddy(m_portList);
    auto *portLayout = new QHBoxLayout(portFrame);
    portLayout->addWidget(portLabel);
    portLayout->addWidget(m_portList, 1);

    auto *instrumentFrame = new QGroupBox(QStringLiteral("Instrument"), central);
    instrumentFrame->setObjectName(QStringLiteral("FrameInstrument"));
    m_kt2200Option = new QRadioButton(QStringLiteral("KT2200"), instrumentFrame);
    m_kt2200Option->setObjectName(QStringLiteral("kt2200Option"));
    m_kt2200Option->setAccessibleName(QStringLiteral("KT2200"));
    // KT2200 starts checked, matching the center's default speed and the KT2200 menu item, which
    // also starts checked.
    m_kt2200Option->setChecked(true);
    m_kt4400Option = new QRadioButton(QStringLiteral("KT4400"), instrumentFrame);
    m_kt4400Option->setObjectName(QStringLiteral("kt4400Option"));
    m_kt4400Option->setAccessibleName(QStringLiteral("KT4400"));
    auto *instrumentLayout = new QHBoxLayout(instrumentFrame);
    instrumentLayout->addWidget(m_kt2200Option);
    instrumentLayout->addWidget(m_kt4400Option);

    m_downloadButton = commandButton(central, QStringLiteral("downloadButton"), QStringLiteral("Download"),
                                     QStringLiteral("Enables the Com Port to receive data."));

    m_capturePane = new QPlainTextEdit(central);
    m_capturePane->setObjectName(QStringLiteral("capturePane"));
    m_capturePane->setAccessibleName(QStringLiteral("Captured data"));
    // Read-only, unwrapped and without undo: in this window only flushCapturePane and the
    // textCleared callback change the pane, and each received line stays on one pane line.
    m_capturePane->setReadOnly(true);
    m_capturePane->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_capturePane->setUndoRedoEnabled(false);
    // A fixed-pitch font keeps the instrument's columns lined up; the TypeWriter hint picks a
    // similar font where Courier New is absent.
    QFont fixed(QStringLiteral("Courier New"), 10);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    m_capturePane->setFont(fixed);

    m_saveButton = commandButton(central, QStringLiteral("saveButton"), QStringLiteral("Save"),
                                 QStringLiteral("Saves the data."));
    m_printButton = commandButton(central, QStringLiteral("printButton"), QStringLiteral("Print"),
                                  QStringLiteral("Prints the data."));
    m_chartButton = commandButton(central, QStringLiteral("chartButton"), QStringLiteral("Chart Data"),
                                  QStringLiteral("Charts the data."));
    m_exitButton = commandButton(central, QStringLiteral("exitButton"), QStringLiteral("Exit"), QString());

    auto *top = new QHBoxLayout;
    top->addWidget(portFrame, 1);
    top->addWidget(instrumentFrame, 1);
    top->addWidget(m_downloadButton, 0, Qt::AlignBottom);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_chartButton);
    buttons->addStretch();
    buttons->addWidget(m_exitButton);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(m_capturePane, 1);
    layout->addLayout(buttons);

    m_portPanel = makeStatusPanel(this, QStringLiteral("portPanel"), QStringLiteral("Displays The Selected Com Port"));
    m_statusPanel = makeStatusPanel(this, QStringLiteral("statusPanel"),
                                    QStringLiteral("Displays The Status Of The Selected Com Port"));
    m_settingsPanel
        = makeStatusPanel(this, QStringLiteral("settingsPanel"), QStringLiteral("Displays The Current Port Settings."));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(m_portPanel, 1);
    statusBar()->addWidget(m_statusPanel, 1);
    statusBar()->addWidget(m_settingsPanel, 1);

    buildMenus();

    // Single-shot and started by textAdded only while idle, so the first chunk sets the deadline
    // and later chunks just join m_pending: chunks arriving every 5 ms reach the pane about ten at
    // a time. The timer exists before the callbacks that use it are set.
    m_paneUpdate = new QTimer(this);
    m_paneUpdate->setSingleShot(true);
    m_paneUpdate->setInterval(PaneUpdateMs);
    connect(m_paneUpdate, &QTimer::timeout, this, &DownloadWindow::flushCapturePane);

    m_center.textCleared = [this] {
        // The buffered bytes and any pending update are dropped too; otherwise bytes received
        // before the clear would reappear in the emptied pane.
        m_pending.clear();
        m_paneUpdate->stop();
        m_capturePane->clear();
    };
    m_center.textAdded = [this](const QByteArray &added) {
        // Bytes are only gathered here; they reach the pane when the timer fires or
        // flushCapturePane is called.
        m_pending += added;
        if (!m_paneUpdate->isActive())
            m_paneUpdate->start();
    };
    m_center.statusChanged = [this] { updateStatusBar(); };
    // Without an openDataFile handler in the app context, Chart Data opens nothing.
    m_center.openLoader = [this](const QString &file) {
        if (m_context.openDataFile)
            m_context.openDataFile(file);
    };

    // Download and the Sta&rt/Stop menu item both call startCapture, which empties the capture and
    // opens the port, or keeps an open port open.
    connect(m_downloadButton, &QPushButton::clicked, this, [this] { m_center.startCapture(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { m_center.save(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { m_center.print(); });
    connect(m_chartButton, &QPushButton::clicked, this, [this] { m_center.chartData(); });
    // Exit goes through close, so closeEvent closes the port.
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // A click on an instrument chooses it, also when it was chosen already (the port closes,
    // as the same choice from the menu closes it); the arrow keys click as they move.
    connect(m_kt2200Option, &QRadioButton::clicked, this, [this] { chooseInstrument(DownloadCenter::KT2200); });
    connect(m_kt4400Option, &QRadioButton::clicked, this, [this] { chooseInstrument(DownloadCenter::KT4400); });

    // A wheel turn over the closed port list would end a running capture; the pane would take
    // Ctrl+A (select all) for itself: the window's own commands come first.
    ignoreWheelWhileClosed(m_portList);
    giveMenuShortcutsPriority(this);
    pressButtonsWithEnter(this);

    setMinimumSize(twips(this, MinimumWidthTwips), twips(this, MinimumHeightTwips));
    resize(minimumSize());
}

DownloadWindow::~DownloadWindow() = default;

void DownloadWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    // Each File command calls the same center method as its button, so a button and its shortcut
    // act alike.
    m_printAction = addMenuAction(file, "printAction", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P),
                                  this, [this] { m_center.print(); });
    m_saveAction = addMenuAction(file, "saveAction", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                                 [this] { m_center.save(); });
    m_chartAction = addMenuAction(file, "chartAction", QStringLiteral("&Chart Data"),
                                  QKeySequence(Qt::CTRL | Qt::Key_D), this, [this] { m_center.chartData(); });
    // The saved download into the probe register (the register keeps files, not the window's text).
    addMenuAction(file, "addToRegisterAction", QStringLiteral("Add To &Register"), QKeySequence(), this, [this] {
        // savedFile is empty before any save and again once more data arrives or the capture is
        // emptied, so the register only ever gets a file holding the whole capture, passed as a
        // one-file list.
        if (m_center.savedFile().isEmpty())
            m_context.services.messageBox->show(
                QStringLiteral("Save the download first: the register takes the saved file."),
                QStringLiteral("Probe Register"), MessageIcon::Information);
        else if (m_context.addToRegister)
            m_context.addToRegister({m_center.savedFile()});
    });
    file->addSeparator();
    m_exitAction = addMenuAction(file, "exitAction", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                                 &QWidget::close);

    QMenu *settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    QMenu *ports = settings->addMenu(QStringLiteral("Serial Port"));
    ports->setObjectName(QStringLiteral("serialPortMenu"));
    // Ten checkable items COM1 to COM10, with object names portActions0 to portActions9; COM1
    // starts checked, matching the default port 1, and choosePort keeps exactly one checked by
    // hand.
    for (int index = 0; index < 10; ++index) {
        QAction *port = ports->addAction(QStringLiteral("COM&") + QString::number(index + 1));
        port->setObjectName(QStringLiteral("portActions") + QString::number(index));
        port->setCheckable(true);
        port->setChecked(index == 0);
        connect(port, &QAction::triggered, this, [this, index] {
            // The list is moved with its signals blocked, so nothing reacts to the move itself;
            // the choice is made once, by choosePort.
            const QSignalBlocker quiet(m_portList);
            m_portList->setCurrentIndex(index);
            choosePort(index);
        });
        m_portActions << port;
    }
    ports->addSeparator();
    // Opens the assignment dialog for whichever port is chosen at that moment.
    m_assignAction = addMenuAction(ports, "assignAction", QStringLiteral("&Assign Device\u2026"), QKeySequence(), this,
                                   &DownloadWindow::assignDevice);
    // The option button shows the choice (quietly: its own signal would choose again), and
    // the choice is made also when that button was already on.
    const auto instrumentFromMenu = [this](QRadioButton *option, qint16 baudRate) {
        return [this, option, baudRate] {
            {
                // The blocker lives only inside this inner block and is gone before
                // chooseInstrument runs. The other option button unchecks itself, since radio
                // buttons sharing a parent are exclusive.
                const QSignalBlocker quiet(option);
                option->setChecked(true);
            }
            chooseInstrument(baudRate);
        };
    };
    QMenu *instruments = settings->addMenu(QStringLiteral("Instrument"));
    instruments->setObjectName(QStringLiteral("instrumentMenu"));
    m_kt2200Action
        = addMenuAction(instruments, "kt2200Action", QStringLiteral("KT2200"), QKeySequence(Qt::CTRL | Qt::Key_F5),
                        this, instrumentFromMenu(m_kt2200Option, DownloadCenter::KT2200));
    m_kt4400Action
        = addMenuAction(instruments, "kt4400Action", QStringLiteral("KT4400"), QKeySequence(Qt::CTRL | Qt::Key_F6),
                        this, instrumentFromMenu(m_kt4400Option, DownloadCenter::KT4400));
    // KT2200 starts checked like its option button; from then on chooseInstrument keeps the two
    // items matching the choice.
    m_kt2200Action->setCheckable(true);
    m_kt2200Action->setChecked(true);
    m_kt4400Action->setCheckable(true);

    QMenu *download = menuBar()->addMenu(QStringLiteral("&Download"));
    m_startAction = addMenuAction(download, "startAction", QStringLiteral("Sta&rt/Stop"),
                                  QKeySequence(Qt::CTRL | Qt::Key_R), this, [this] { m_center.startCapture(); });
    m_clearAction = addMenuAction(download, "clearAction", QStringLiteral("C&lear Data Window"),
                                  QKeySequence(Qt::CTRL | Qt::Key_L), this, [this] { m_center.clearDataWindow(); });

    const HelpMenu help = addHelpMenu(menuBar(), m_context, 2);
    m_helpAction = help.helpAction;
    m_aboutAction = help.aboutAction;
}

void DownloadWindow::runLoadStep()
{
    // The defaults go straight into the center's fields rather than through choosePort or
    // chooseInstrument, so the panels are redrawn by hand. The empty capture counts as saved.
    m_center.portNumber = 1;
    m_center.baudRate = DownloadCenter::KT2200;
    updateStatusBar();
    m_center.dataSaved = true;
    // From here on the code treats an item's index as its port number minus one: choosePort,
    // showPortDescriptions and applyAssignment all convert by that rule.
    for (int number = SerialPortNames::FirstPort; number <= SerialPortNames::LastPort; ++number)
        m_portList->addItem(SerialPortNames::portName(number));
    showPortDescriptions();
    // A port picked from the list is chosen, also when it was the one chosen already (the
    // port closes, as the same choice from the menu closes it).
    connect(m_portList, &QComboBox::activated, this, [this](int index) {
        // A negative index stands for no item and is ignored.
        if (index >= 0)
            choosePort(index);
    });
    // The first item is chosen only after the list is filled and connected, which checks the first
    // port's menu item and sets the list's tool tip.
    m_portList->setCurrentIndex(0);
    choosePort(0);
}

DeviceAssignmentDialog *DownloadWindow::assignmentDialog() const
{
    // Null while no dialog is open: the QPointer clears itself when the dialog, deleted on close,
    // goes away.
    return m_assignment.data();
}

void DownloadWindow::assignDevice()
{
    // Only one dialog at a time: a second request brings the open one to the front.
    if (m_assignment) {
        m_assignment->raise();
        m_assignment->activateWindow();
        return;
    }
    // The port number is taken now and captured, so the answer is applied to the port the dialog
    // was opened for.
    const int number = m_center.portNumber;
    m_assignment = new DeviceAssignmentDialog(*m_context.services.serialPorts, number,
                                              SerialPortNames::assignedDevice(number), this);
    // Deleted once closed; that deletion is what resets m_assignment for the next request.
    m_assignment->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_assignment, &QDialog::accepted, this, [this, number] { applyAssignment(number); });
    // Window-modal, without a loop of its own: the window's events go on meanwhile.
    m_assignment->open();
}

void DownloadWindow::applyAssignment(int portNumber)
{
    // Before an assignment, a non-empty warning from missingDeviceWarning is put to the user; any
    // answer but Yes leaves the link as it was.
    if (m_assignment->choice() == DeviceAssignmentDialog::Choice::Assign) {
        const QString missing = SerialPortNames::missingDeviceWarning(portNumber, m_assignment->device());
        if (!missing.isEmpty()
            && m_context.services.messageBox->show(missing + QStringLiteral("\r\n\r\nAssign it anyway?"),
                                                   QStringLiteral("Assign Device"), MessageIcon::Question,
                                                   MessageButtons::YesNo)
                   != MessageAnswer::Yes)
            return;
    }
    // Either call yields the failure text, or no value on success.
    const std::optional<QString> failure = m_assignment->choice() == DeviceAssignmentDialog::Choice::Assign
                                               ? SerialPortNames::assign(portNumber, m_assignment->device())
                                               : SerialPortNames::unassign(portNumber);
    // On failure the error is shown, and the tool tips and the chosen port stay as they were.
    if (failure) {
        m_context.services.messageBox->show(*failure, QStringLiteral("ERROR"), MessageIcon::Critical);
        return;
    }
    // The tool tips are read again so the list shows the new link.
    showPortDescriptions();
    // The port is chosen anew, as a choice from the list would: an open port closes.
    {
        const QSignalBlocker quiet(m_portList);
        m_portList->setCurrentIndex(portNumber - 1);
    }
    choosePort(portNumber - 1);
}

void DownloadWindow::showPortDescriptions()
{
    // Item index plus one is the port number asked about. The list's own tool tip then copies the
    // current item's, and is empty when no item is current.
    for (int index = 0; index < m_portList->count(); ++index)
        m_portList->setItemData(index, m_center.portDescription(index + 1), Qt::ToolTipRole);
    m_portList->setToolTip(m_portList->itemData(m_portList->currentIndex(), Qt::ToolTipRole).toString());
}

void DownloadWindow::choosePort(int index)
{
    m_center.choosePort(index + 1);
    // Only the menu item at index stays checked; all the others are unchecked.
    for (int item = 0; item < m_portActions.size(); ++item)
        m_portActions[item]->setChecked(item == index);
    // The list's tool tip follows the chosen port; before showPortDescriptions has run, the item
    // has no tip and this one is empty.
    m_portList->setToolTip(m_portList->itemData(index, Qt::ToolTipRole).toString());
}

void DownloadWindow::chooseInstrument(qint16 baudRate)
{
    m_center.chooseInstrument(baudRate);
    // A speed matching neither model leaves both items unchecked.
    m_kt2200Action->setChecked(baudRate == DownloadCenter::KT2200);
    m_kt4400Action->setChecked(baudRate == DownloadCenter::KT4400);
}

void DownloadWindow::updateStatusBar()
{
    // Each panel's text comes from the center; this runs at load and on every statusChanged.
    m_portPanel->setText(m_center.portPanelText());
    m_statusPanel->setText(m_center.statusPanelText());
    m_settingsPanel->setText(m_center.settingsPanelText());
}

void DownloadWindow::flushCapturePane()
{
    // Stopping the timer means a direct call leaves no update pending; with nothing buffered there
    // is nothing more to do.
    m_paneUpdate->stop();
    if (m_pending.isEmpty())
        return;
    QScrollBar *scroll = m_capturePane->verticalScrollBar();
    // Whether the view sits at the bottom is read before inserting, because the insert raises the
    // maximum.
    const bool following = scroll->value() == scroll->maximum();
    QTextCursor end(m_capturePane->document());
    end.movePosition(QTextCursor::End);
    // std::exchange hands over the buffered bytes and empties m_pending in one step; the text goes
    // at the document's end whatever the user's cursor or selection.
    end.insertText(paneText(std::exchange(m_pending, {})));
    // Keep the newest lines in view unless the user has scrolled up to read.
    if (following)
        scroll->setValue(scroll->maximum());
}

void DownloadWindow::closeEvent(QCloseEvent *event)
{
    // The port closes with the window, so the capture stops after Exit, Ctrl+X or the title-bar
    // close.
    m_center.closePort();
    event->accept();
}

} // namespace zerith
