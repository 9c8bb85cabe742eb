/*
 * Builds the Instrument Download Center window over a DownloadCenter made from the app state and
 * services, and forwards buttons, menu items, the port list and the option buttons to it. The
 * window keeps its own check marks, list selection and tool tips matching each choice. Received
 * bytes collect in m_pending and reach txtCorData through a 50 ms single-shot timer. A clear
 * empties both, status changes redraw the SBar1 panels, and a loader request opens the Loader
 * window by name. runLoadStep must follow construction: it fills Combo1, connects its activated
 * signal and chooses the first port.
 */
#include "download/frmDownload.h"

#include "download/DeviceAssignmentDialog.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/SerialPortNames.h"
#include "platform/TextEncoding.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowKeys.h"
#include "shell/AppState.h"
#include "shell/HelpMenu.h"
#include "shell/WindowNames.h"

#include <QCloseEvent>
#include <QSignalBlocker>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace zerith {

namespace {

// Minimum size in twips, passed through twips() to setMinimumSize in the constructor; the window
// opens at that size.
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
    // Run by showPopup just before the popup opens; when empty, the old tool tips are shown.
    std::function<void()> aboutToShow;

    void showPopup() override
    {
        if (aboutToShow)
            aboutToShow();
        QComboBox::showPopup();
    }
};

// A sunken, framed status-bar label whose tool tip is also its accessible description; its text is
// set by UpdateStatusBar.
QLabel *statusPanel(QWidget *parent, const QString &name, const QString &toolTip)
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
    // Dropping each CR turns CR LF into the LF the pane breaks lines on, so "7.0\r\n8.1\r\n"
    // becomes "7.0\n8.1\n", which is then decoded as Windows-1252.
    QByteArray lines = captureBytes;
    lines.replace('\r', QByteArray());
    return fromWindows1252(lines);
}

} // namespace

frmDownload::frmDownload(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_center(context.state, context.services)
{
    setObjectName(WindowNames::DownloadCenter);
    setWindowTitle(QStringLiteral("Instrument Download Center"));

    auto *central = new QWidget(this);
    setCentralWidget(central);

    auto *portFrame = new QGroupBox(QStringLiteral("Serial Port"), central);
    portFrame->setObjectName(QStringLiteral("FramePort"));
    auto *portLabel = new QLabel(QStringLiteral("Serial Port:"), portFrame);
    auto *portList = new PortList(portFrame);
    // The port descriptions are read again each time the popup opens.
    portList->aboutToShow = [this] { showPortDescriptions(); };
    Combo1 = portList;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setAccessibleName(QStringLiteral("Serial Port:"));
    Combo1->setMaxVisibleItems(10);
    portLabel->setBuddy(Combo1);
    auto *portLayout = new QHBoxLayout(portFrame);
    portLayout->addWidget(portLabel);
    portLayout->addWidget(Combo1, 1);

    auto *instrumentFrame = new QGroupBox(QStringLiteral("Instrument"), central);
    instrumentFrame->setObjectName(QStringLiteral("FrameInstrument"));
    Opt9600 = new QRadioButton(QStringLiteral("KT2200"), instrumentFrame);
    Opt9600->setObjectName(QStringLiteral("Opt9600"));
    Opt9600->setAccessibleName(QStringLiteral("KT2200"));
    // KT2200 starts checked, like mnuBaud9600 and the default speed set in runLoadStep.
    Opt9600->setChecked(true);
    Opt2400 = new QRadioButton(QStringLiteral("KT4400"), instrumentFrame);
    Opt2400->setObjectName(QStringLiteral("Opt2400"));
    Opt2400->setAccessibleName(QStringLiteral("KT4400"));
    auto *instrumentLayout = new QHBoxLayout(instrumentFrame);
    instrumentLayout->addWidget(Opt9600);
    instrumentLayout->addWidget(Opt2400);

    CmdDownLoad = commandButton(central, QStringLiteral("CmdDownLoad"), QStringLiteral("Download"),
                                QStringLiteral("Enables the Com Port to receive data."));

    txtCorData = new QPlainTextEdit(central);
    txtCorData->setObjectName(QStringLiteral("txtCorData"));
    txtCorData->setAccessibleName(QStringLiteral("Captured data"));
    // Read-only, unwrapped and without undo: in this window only flushCapturePane and textCleared
    // change it.
    txtCorData->setReadOnly(true);
    txtCorData->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtCorData->setUndoRedoEnabled(false);
    // A fixed-pitch font keeps the instrument's columns aligned; the TypeWriter hint applies where
    // Courier New is absent.
    QFont fixed(QStringLiteral("Courier New"), 10);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    txtCorData->setFont(fixed);

    CmdSave = commandButton(central, QStringLiteral("CmdSave"), QStringLiteral("Save"), QStringLiteral("Saves the data."));
    CmdPrint = commandButton(central, QStringLiteral("CmdPrint"), QStringLiteral("Print"),
                             QStringLiteral("Prints the data."));
    cmdChart = commandButton(central, QStringLiteral("cmdChart"), QStringLiteral("Chart Data"),
                             QStringLiteral("Charts the data."));
    cmdExit = commandButton(central, QStringLiteral("cmdExit"), QStringLiteral("Exit"), QString());

    auto *top = new QHBoxLayout;
    top->addWidget(portFrame, 1);
    top->addWidget(instrumentFrame, 1);
    top->addWidget(CmdDownLoad, 0, Qt::AlignBottom);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdSave);
    buttons->addWidget(CmdPrint);
    buttons->addWidget(cmdChart);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(txtCorData, 1);
    layout->addLayout(buttons);

    SBar1Port = statusPanel(this, QStringLiteral("SBar1Port"), QStringLiteral("Displays The Selected Com Port"));
    SBar1Status = statusPanel(this, QStringLiteral("SBar1Status"),
                              QStringLiteral("Displays The Status Of The Selected Com Port"));
    SBar1Settings = statusPanel(this, QStringLiteral("SBar1Settings"), QStringLiteral("Displays The Current Port Settings."));
    statusBar()->setObjectName(QStringLiteral("SBar1"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(SBar1Port, 1);
    statusBar()->addWidget(SBar1Status, 1);
    statusBar()->addWidget(SBar1Settings, 1);

    buildMenus();

    // Single-shot: textAdded starts it only while idle, so the pane is written at most once per
    // interval however many chunks arrive in between.
    m_paneUpdate = new QTimer(this);
    m_paneUpdate->setSingleShot(true);
    m_paneUpdate->setInterval(PaneUpdateMs);
    connect(m_paneUpdate, &QTimer::timeout, this, &frmDownload::flushCapturePane);

    m_center.textCleared = [this] {
        // Buffered bytes and a pending update go too, so nothing received before the clear
        // reappears afterwards.
        m_pending.clear();
        m_paneUpdate->stop();
        txtCorData->clear();
    };
    m_center.textAdded = [this](const QByteArray &added) {
        // Only buffered here; the pane is written on timeout or by a direct flushCapturePane.
        m_pending += added;
        if (!m_paneUpdate->isActive())
            m_paneUpdate->start();
    };
    m_center.statusChanged = [this] { UpdateStatusBar(); };
    // The loader is opened by its registered window name; the capture file is not handed over
    // here.
    m_center.openLoader = [this] { m_context.windows.load(WindowNames::Loader); };

    // Download and Sta&rt/Stop both call startCapture.
    connect(CmdDownLoad, &QPushButton::clicked, this, [this] { m_center.startCapture(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { m_center.Save(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { m_center.Print(); });
    connect(cmdChart, &QPushButton::clicked, this, [this] { m_center.ChartData(); });
    // Exit goes through close, so closeEvent closes the port.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // A click on an instrument chooses it, also when it was chosen already (the port closes,
    // as the same choice from the menu closes it); the arrow keys click as they move.
    connect(Opt9600, &QRadioButton::clicked, this, [this] { chooseInstrument(DownloadCenter::KT2200); });
    connect(Opt2400, &QRadioButton::clicked, this, [this] { chooseInstrument(DownloadCenter::KT4400); });

    // A wheel turn over the closed port list would end a running capture; the pane would take
    // Ctrl+A (select all) for itself: the window's own commands come first.
    ignoreWheelWhileClosed(Combo1);
    giveMenuShortcutsPriority(this);
    pressButtonsWithEnter(this);

    setMinimumSize(twips(this, MinimumWidthTwips), twips(this, MinimumHeightTwips));
    resize(minimumSize());
}

frmDownload::~frmDownload() = default;

void frmDownload::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    // File commands call the same center methods as the buttons.
    mnuPrint = addMenuAction(file, "mnuPrint", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                             [this] { m_center.Print(); });
    mnuSave = addMenuAction(file, "mnuSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                            [this] { m_center.Save(); });
    mnuChart = addMenuAction(file, "mnuChart", QStringLiteral("&Chart Data"), QKeySequence(Qt::CTRL | Qt::Key_D),
                             this, [this] { m_center.ChartData(); });
    file->addSeparator();
    mnuExit = addMenuAction(file, "mnuExit", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                            &QWidget::close);

    QMenu *settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    QMenu *ports = settings->addMenu(QStringLiteral("Serial Port"));
    ports->setObjectName(QStringLiteral("mnuSerialPort"));
    // COM1 to COM10, object names mnuPort0 to mnuPort9; COM1 starts checked, and choosePort keeps
    // exactly one checked.
    for (int index = 0; index < 10; ++index) {
        QAction *port = ports->addAction(QStringLiteral("COM&") + QString::number(index + 1));
        port->setObjectName(QStringLiteral("mnuPort") + QString::number(index));
        port->setCheckable(true);
        port->setChecked(index == 0);
        connect(port, &QAction::triggered, this, [this, index] {
            // The list moves with its signals blocked; choosePort makes the choice once.
            const QSignalBlocker quiet(Combo1);
            Combo1->setCurrentIndex(index);
            choosePort(index);
        });
        mnuPort << port;
    }
    ports->addSeparator();
    mnuAssign = addMenuAction(ports, "mnuAssign", QStringLiteral("&Assign Device\u2026"), QKeySequence(), this,
                              &frmDownload::assignDevice);
    // The option button shows the choice (quietly: its own signal would choose again), and
    // the choice is made also when that button was already on.
    const auto instrumentFromMenu = [this](QRadioButton *option, qint16 baudRate) {
        return [this, option, baudRate] {
            {
                // The blocker ends with this inner block, before chooseInstrument runs; the other
                // option unchecks itself, as radio buttons sharing a parent are exclusive.
                const QSignalBlocker quiet(option);
                option->setChecked(true);
            }
            chooseInstrument(baudRate);
        };
    };
    QMenu *instruments = settings->addMenu(QStringLiteral("Instrument"));
    instruments->setObjectName(QStringLiteral("mnuInstrument"));
    mnuBaud9600 = addMenuAction(instruments, "mnuBaud9600", QStringLiteral("KT2200"), QKeySequence(Qt::CTRL | Qt::Key_F5),
                                this, instrumentFromMenu(Opt9600, DownloadCenter::KT2200));
    mnuBaud2400 = addMenuAction(instruments, "mnuBaud2400", QStringLiteral("KT4400"), QKeySequence(Qt::CTRL | Qt::Key_F6),
                                this, instrumentFromMenu(Opt2400, DownloadCenter::KT4400));
    // KT2200 starts checked like Opt9600; chooseInstrument keeps both items matching the choice
    // afterwards.
    mnuBaud9600->setCheckable(true);
    mnuBaud9600->setChecked(true);
    mnuBaud2400->setCheckable(true);

    QMenu *download = menuBar()->addMenu(QStringLiteral("&Download"));
    mnuStart = addMenuAction(download, "mnuStart", QStringLiteral("Sta&rt/Stop"), QKeySequence(Qt::CTRL | Qt::Key_R),
                             this, [this] { m_center.startCapture(); });
    mnuClear = addMenuAction(download, "mnuClear", QStringLiteral("C&lear Data Window"),
                             QKeySequence(Qt::CTRL | Qt::Key_L), this, [this] { m_center.clearDataWindow(); });

    const HelpMenu help = addHelpMenu(menuBar(), m_context, 2);
    mnuHelp = help.mnuHelp;
    mnuAbout = help.mnuAbout;
}

void frmDownload::runLoadStep()
{
    // Set directly on the center, so the panels are redrawn by hand; the empty capture counts as
    // saved.
    m_center.PortNumber = 1;
    m_center.BaudRate = DownloadCenter::KT2200;
    UpdateStatusBar();
    m_center.DataSaved = true;
    // Item index is treated as port number minus one by choosePort, showPortDescriptions and
    // applyAssignment.
    for (int number = SerialPortNames::FirstPort; number <= SerialPortNames::LastPort; ++number)
        Combo1->addItem(SerialPortNames::portName(number));
    showPortDescriptions();
    // A port picked from the list is chosen, also when it was the one chosen already (the
    // port closes, as the same choice from the menu closes it).
    connect(Combo1, &QComboBox::activated, this, [this](int index) {
        // A negative index means no item and is ignored.
        if (index >= 0)
            choosePort(index);
    });
    // The first item is chosen after the list is filled and connected, so its menu item and tool
    // tip are set.
    Combo1->setCurrentIndex(0);
    choosePort(0);
}

DeviceAssignmentDialog *frmDownload::assignmentDialog() const
{
    // Null while no dialog is open; the QPointer clears itself when the dialog is deleted on
    // close.
    return m_assignment.data();
}

void frmDownload::assignDevice()
{
    // A second request raises the open dialog instead of making another.
    if (m_assignment) {
        m_assignment->raise();
        m_assignment->activateWindow();
        return;
    }
    // Captured now, so the answer applies to the port the dialog was opened for.
    const int number = m_center.PortNumber;
    m_assignment = new DeviceAssignmentDialog(*m_context.services.serialPorts, number,
                                              SerialPortNames::assignedDevice(number), this);
    // Deleted on close, which resets m_assignment.
    m_assignment->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_assignment, &QDialog::accepted, this, [this, number] { applyAssignment(number); });
    // Window-modal, without a loop of its own: the window's events go on meanwhile.
    m_assignment->open();
}

void frmDownload::applyAssignment(int portNumber)
{
    // Assigns or removes the link straight away, with no question asked about the device first;
    // either call yields failure text or no value.
    const std::optional<QString> failure = m_assignment->choice() == DeviceAssignmentDialog::Choice::Assign
        ? SerialPortNames::assign(portNumber, m_assignment->device())
        : SerialPortNames::unassign(portNumber);
    // On failure the error is shown and nothing else changes.
    if (failure) {
        m_context.services.messageBox->show(*failure, QStringLiteral("ERROR"), MessageIcon::Critical);
        return;
    }
    // Tool tips are refreshed to show the new link.
    showPortDescriptions();
    // The port is chosen anew, as a choice from the list would: an open port closes.
    {
        const QSignalBlocker quiet(Combo1);
        Combo1->setCurrentIndex(portNumber - 1);
    }
    choosePort(portNumber - 1);
}

void frmDownload::showPortDescriptions()
{
    // Each item asks about port index plus one; the list's tool tip copies the current item's,
    // empty with no current item.
    for (int index = 0; index < Combo1->count(); ++index)
        Combo1->setItemData(index, m_center.portDescription(index + 1), Qt::ToolTipRole);
    Combo1->setToolTip(Combo1->itemData(Combo1->currentIndex(), Qt::ToolTipRole).toString());
}

void frmDownload::choosePort(int index)
{
    m_center.choosePort(index + 1);
    // Only the item at index stays checked.
    for (int item = 0; item < mnuPort.size(); ++item)
        mnuPort[item]->setChecked(item == index);
    Combo1->setToolTip(Combo1->itemData(index, Qt::ToolTipRole).toString());
}

void frmDownload::chooseInstrument(qint16 baudRate)
{
    m_center.chooseInstrument(baudRate);
    // A speed matching neither model unchecks both items.
    mnuBaud9600->setChecked(baudRate == DownloadCenter::KT2200);
    mnuBaud2400->setChecked(baudRate == DownloadCenter::KT4400);
}

void frmDownload::UpdateStatusBar()
{
    // Runs at load and on every statusChanged.
    SBar1Port->setText(m_center.portPanelText());
    SBar1Status->setText(m_center.statusPanelText());
    SBar1Settings->setText(m_center.settingsPanelText());
}

void frmDownload::flushCapturePane()
{
    // Stopping the timer leaves no update pending after a direct call.
    m_paneUpdate->stop();
    if (m_pending.isEmpty())
        return;
    QScrollBar *scroll = txtCorData->verticalScrollBar();
    // Read before inserting, since the insert raises the maximum; the view then stays at the
    // bottom only if it was there.
    const bool following = scroll->value() == scroll->maximum();
    QTextCursor end(txtCorData->document());
    end.movePosition(QTextCursor::End);
    // std::exchange takes the buffered bytes and empties m_pending at once; the text goes at the
    // document's end.
    end.insertText(paneText(std::exchange(m_pending, {})));
    // Keep the newest lines in view unless the user has scrolled up to read.
    if (following)
        scroll->setValue(scroll->maximum());
}

void frmDownload::closeEvent(QCloseEvent *event)
{
    // Closing the window also closes the port, so the capture stops.
    m_center.closePort();
    event->accept();
}

} // namespace zerith
