/*
 * Exercises the Instrument Download Center window as a user reaches it: opened from the main menu
 * window and driven by clicks, actions and shortcuts on widgets found by object name. Most tests
 * use WindowTestKit's fake serial ports. The real-port tests swap in QtSerialPortService and a
 * PtyPair of pseudo-terminals, and link COMn in the working folder to one end. The device
 * assignment dialog is checked for listing adapters as they come and go, asking before a path that
 * does not exist, and making or removing the COMn link.
 */
#include "download/DownloadWindow.h"
#include "app/WindowCatalogue.h"
#include "datafile/LoaderWindow.h"
#include "download/DeviceAssignmentDialog.h"
#include "frame/MainMenuWindow.h"
#include "frame/WindowNames.h"
#include "platform/SerialPortNames.h"
#include "platform/serial/QtSerialPortService.h"
#include "support/PtyPair.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestFiles.h"
#include "support/WidgetLookup.h"
#include "support/WindowTestKit.h"
#include "support/WorkingFolder.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zerith;
using namespace zerith::test;

namespace {

// A sample dump with readings for two probes, read in full and played through a pseudo-terminal.
const QString TwoProbes = QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt");

// Picks a port from the list as a user does (the list reports the item picked, also when
// it is the one shown already).
void pickPort(DownloadWindow *window, int index)
{
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand.
    widget<QComboBox>(*window, "portList")->setCurrentIndex(index);
    emit widget<QComboBox>(*window, "portList")->activated(index);
}

// The Serial Port menu's items, COM1 first.
QList<QAction *> portActions(const DownloadWindow &window)
{
    // Each name is portActions followed by a number. The prefix is 11 characters long, so mid(11)
    // is that number, and sorting on it puts portActions9 before portActions10, which a text sort
    // would not.
    QList<QAction *> ports = window.findChildren<QAction *>(QRegularExpression(QStringLiteral("^portActions\\d+$")));
    std::sort(ports.begin(), ports.end(), [](const QAction *a, const QAction *b) {
        return a->objectName().mid(11).toInt() < b->objectName().mid(11).toInt();
    });
    return ports;
}

class DownloadWindowTest : public ::testing::Test
{
protected:
    DownloadWindowTest()
    {
        registerWindows(kit.context, kit.chartDefaults);
        kit.recordRoads();
        // Stand-ins for the help viewer and about box: a test only sees whether they were asked for.
        for (const QString &name : {WindowNames::Help, WindowNames::About})
            kit.windows.registerWindow(name, [] { return new QWidget; });
    }

    DownloadWindow *open()
    {
        // The download window is looked up by name after openDownloadCenter and may be null; each
        // test checks for that.
        auto *menu = qobject_cast<MainMenuWindow *>(kit.windows.load(WindowNames::MainMenu));
        menu->openDownloadCenter();
        return kit.windows.find<DownloadWindow>(WindowNames::DownloadCenter);
    }

    static QAction *menuAction(QWidget *window, const QString &name) { return window->findChild<QAction *>(name); }

    WorkingFolder folder;
    WindowTestKit kit;
};

} // namespace

TEST_F(DownloadWindowTest, OpensFromTheMainMenuReadyForCom1AndTheKt2200)
{
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Instrument Download Center"));
    // Thirty ports are listed, and index i stands for COM(i+1).
    ASSERT_EQ(widget<QComboBox>(*window, "portList")->count(), 30);
    EXPECT_EQ(widget<QComboBox>(*window, "portList")->itemText(0), QStringLiteral("COM1"));
    EXPECT_EQ(widget<QComboBox>(*window, "portList")->itemText(29), QStringLiteral("COM30"));
    EXPECT_EQ(widget<QComboBox>(*window, "portList")->currentIndex(), 0);
    EXPECT_TRUE(widget<QRadioButton>(*window, "kt2200Option")->isChecked());
    EXPECT_TRUE(widget<QAction>(*window, "portActions0")->isChecked());
    EXPECT_TRUE(widget<QAction>(*window, "kt2200Action")->isChecked());
    EXPECT_FALSE(widget<QAction>(*window, "kt4400Action")->isChecked());
    EXPECT_EQ(widget<QLabel>(*window, "portPanel")->text(), QStringLiteral("Com Port:  1"));
    EXPECT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  Off"));
    EXPECT_EQ(widget<QLabel>(*window, "settingsPanel")->text(), QStringLiteral("Settings:  9600,N,8,1"));
    EXPECT_EQ(widget<QLabel>(*window, "portPanel")->toolTip(), QStringLiteral("Displays The Selected Com Port"));
    EXPECT_EQ(widget<QLabel>(*window, "statusPanel")->toolTip(),
              QStringLiteral("Displays The Status Of The Selected Com Port"));
    EXPECT_EQ(widget<QLabel>(*window, "settingsPanel")->toolTip(),
              QStringLiteral("Displays The Current Port Settings."));
    EXPECT_EQ(widget<QPushButton>(*window, "downloadButton")->toolTip(),
              QStringLiteral("Enables the Com Port to receive data."));
    EXPECT_EQ(widget<QPushButton>(*window, "saveButton")->toolTip(), QStringLiteral("Saves the data."));
    EXPECT_EQ(widget<QPushButton>(*window, "printButton")->toolTip(), QStringLiteral("Prints the data."));
    EXPECT_EQ(widget<QPushButton>(*window, "chartButton")->toolTip(), QStringLiteral("Charts the data."));
    // Index 11 is COM12, which has no device, so its tool tip names /dev/ttyS11 as not present.
    EXPECT_EQ(widget<QComboBox>(*window, "portList")->itemData(11, Qt::ToolTipRole).toString(),
              QStringLiteral("/dev/ttyS11 (not present)"));
    EXPECT_TRUE(widget<QPlainTextEdit>(*window, "capturePane")->isReadOnly());
    EXPECT_TRUE(QFontInfo(widget<QPlainTextEdit>(*window, "capturePane")->font()).fixedPitch());
    EXPECT_EQ(window->minimumSize(), QSize(657, 527));

    const struct
    {
        const char *name;
        const char *text;
        QKeySequence keys;
    } menu[] = {
        {"printAction", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"saveAction", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"chartAction", "&Chart Data", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"exitAction", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"kt2200Action", "KT2200", QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {"kt4400Action", "KT4400", QKeySequence(Qt::CTRL | Qt::Key_F6)},
        {"startAction", "Sta&rt/Stop", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"clearAction", "C&lear Data Window", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"helpAction", "&Help", QKeySequence(Qt::Key_F1)},
        {"aboutAction", "&About", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const auto &item : menu) {
        QAction *action = menuAction(window, QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), QString::fromLatin1(item.text));
        EXPECT_EQ(action->shortcut(), item.keys) << item.name;
    }
    QStringList titles;
    for (const QAction *top : window->menuBar()->actions())
        titles << top->text();
    EXPECT_EQ(titles, (QStringList {QStringLiteral("&File"), QStringLiteral("&Settings"), QStringLiteral("&Download"),
                                    QStringLiteral("&Help")}));
    // Only COM1 to COM10 have menu items, and the tenth item's mnemonic sits on the 1 of 10.
    EXPECT_EQ(portActions(*window).size(), 10);
    EXPECT_EQ(widget<QAction>(*window, "portActions9")->text(), QStringLiteral("COM&10"));
    expectAccessibleNames(window);
}

TEST_F(DownloadWindowTest, ChoosingThePortOrInstrumentChosenAlreadyClosesThePortAsTheMenuDoes)
{
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    // Choosing what is already chosen must close a running capture, just as choosing something new
    // does.
    const struct
    {
        const char *how;
        std::function<void()> choose;
    } ways[] = {
        {"the same port from the list", [window] { pickPort(window, 0); }},
        {"the same port from the menu", [window] { widget<QAction>(*window, "portActions0")->trigger(); }},
        {"the checked instrument's button",
         [window] { QTest::mouseClick(widget<QRadioButton>(*window, "kt2200Option"), Qt::LeftButton); }},
        {"the checked instrument from the menu", [window] { widget<QAction>(*window, "kt2200Action")->trigger(); }},
    };
    for (const auto &way : ways) {
        // Each round starts the capture again, since the previous choice closed it.
        QTest::mouseClick(widget<QPushButton>(*window, "downloadButton"), Qt::LeftButton);
        ASSERT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  On")) << way.how;
        way.choose();
        EXPECT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  Off")) << way.how;
    }
}

TEST_F(DownloadWindowTest, PortAndInstrumentChoicesKeepListMenuAndStatusTogether)
{
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    // portActions4 is COM5: list index 4, panel number 5. It takes the check mark from
    // portActions0.
    widget<QAction>(*window, "portActions4")->trigger();
    EXPECT_EQ(widget<QComboBox>(*window, "portList")->currentIndex(), 4);
    EXPECT_EQ(widget<QLabel>(*window, "portPanel")->text(), QStringLiteral("Com Port:  5"));
    EXPECT_TRUE(widget<QAction>(*window, "portActions4")->isChecked());
    EXPECT_FALSE(widget<QAction>(*window, "portActions0")->isChecked());

    // Ports above 10 are chosen in the list only; no menu item is checked for them.
    pickPort(window, 20);
    EXPECT_EQ(widget<QLabel>(*window, "portPanel")->text(), QStringLiteral("Com Port:  21"));
    for (const QAction *port : portActions(*window))
        EXPECT_FALSE(port->isChecked()) << port->text().toStdString();

    // A wheel turn over the closed list does not change the port (it would end a capture).
    QWheelEvent wheel(QPointF(5, 5), widget<QComboBox>(*window, "portList")->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget<QComboBox>(*window, "portList"), &wheel);
    EXPECT_EQ(widget<QComboBox>(*window, "portList")->currentIndex(), 20);

    // The instrument, by option button and by menu (with its shortcut).
    QTest::mouseClick(widget<QRadioButton>(*window, "kt4400Option"), Qt::LeftButton);
    EXPECT_EQ(widget<QLabel>(*window, "settingsPanel")->text(), QStringLiteral("Settings:  2400,N,8,1"));
    EXPECT_TRUE(widget<QAction>(*window, "kt4400Action")->isChecked());
    EXPECT_FALSE(widget<QAction>(*window, "kt2200Action")->isChecked());
    // Window shortcuts fire only in the active window, so the window is activated before the key
    // press.
    activate(window);
    widget<QPlainTextEdit>(*window, "capturePane")->setFocus();
    QTest::keyClick(widget<QPlainTextEdit>(*window, "capturePane"), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_TRUE(widget<QRadioButton>(*window, "kt2200Option")->isChecked());
    EXPECT_TRUE(widget<QAction>(*window, "kt2200Action")->isChecked());
    EXPECT_EQ(widget<QLabel>(*window, "settingsPanel")->text(), QStringLiteral("Settings:  9600,N,8,1"));
}

TEST_F(DownloadWindowTest, TheCaptureShowsAsItArrivesAndTheShortcutsWorkFromThePane)
{
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    activate(window);
    widget<QPlainTextEdit>(*window, "capturePane")->setFocus();
    QTest::keyClick(widget<QPlainTextEdit>(*window, "capturePane"), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  On"));
    FakeSerialPort *port = kit.fakes.serialPorts.port();
    ASSERT_NE(port, nullptr);
    // The bytes come in two chunks that split a line. The pane shows lines ended by LF alone, byte
    // E9 as é, and byte 01 kept as itself.
    port->play("Veldrin Company\r\n1,0.1");
    port->play(",25/03/00\n\xe9\x01\n");
    // The pane may fill after the bytes arrive, so the test polls for up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !widget<QPlainTextEdit>(*window, "capturePane")->toPlainText().isEmpty(); }, 2000));
    EXPECT_EQ(widget<QPlainTextEdit>(*window, "capturePane")->toPlainText(),
              QStringLiteral("Veldrin Company\n1,0.1,25/03/00\n\u00e9\u0001\n"));

    // What the pane shows can be selected and copied ...
    widget<QPlainTextEdit>(*window, "capturePane")->selectAll();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(widget<QPlainTextEdit>(*window, "capturePane"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Veldrin Company\n1,0.1,25/03/00\n\u00e9\u0001\n"));
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::DownloadCenter));
    // ... but the read-only pane's select-all does not swallow About, nor F1 the help.
    QTest::keyClick(widget<QPlainTextEdit>(*window, "capturePane"), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::About));
    activate(window);
    widget<QPlainTextEdit>(*window, "capturePane")->setFocus();
    QTest::keyClick(widget<QPlainTextEdit>(*window, "capturePane"), Qt::Key_F1);
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::Help));
    // F1 from this window asks for help topic 2.
    EXPECT_EQ(kit.lastHelpTopic(), 2);

    activate(window);
    widget<QPlainTextEdit>(*window, "capturePane")->setFocus();
    QTest::keyClick(widget<QPlainTextEdit>(*window, "capturePane"), Qt::Key_L, Qt::ControlModifier);
    // Ctrl+L empties both the pane and the capture but leaves the port open.
    EXPECT_TRUE(widget<QPlainTextEdit>(*window, "capturePane")->toPlainText().isEmpty());
    EXPECT_TRUE(window->center().capture().isEmpty());
    EXPECT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  On"));

    // Exit closes the port and the window.
    QTest::keyClick(widget<QPlainTextEdit>(*window, "capturePane"), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::DownloadCenter));
    EXPECT_FALSE(port->isOpen());
}

TEST_F(DownloadWindowTest, ADumpThroughARealPortIsSavedByteForByteAndCharted)
{
    PtyPair cable(folder.path());
    // The pseudo-terminal pair is made in the working folder, and the test cannot run without it.
    ASSERT_TRUE(cable.ready()) << "socat could not make a pseudo-terminal pair";
    // COM3 becomes a symbolic link to one end, so list index 2 opens that pseudo-terminal.
    ASSERT_TRUE(QFile::link(cable.portEnd(), folder.filePath(QStringLiteral("COM3"))));
    QtSerialPortService serialPorts;
    // The real service is swapped in before open() creates the window.
    kit.fakes.services.serialPorts = &serialPorts;

    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(widget<QComboBox>(*window, "portList")->itemData(2, Qt::ToolTipRole).toString().left(7),
              QStringLiteral("COM3 \u2192 "));
    pickPort(window, 2);
    QTest::mouseClick(widget<QPushButton>(*window, "downloadButton"), Qt::LeftButton);
    ASSERT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  On"))
        << kit.fakes.messageBox.texts().join(u'|').toStdString();

    const QByteArray dump = readAll(TwoProbes);
    ASSERT_FALSE(dump.isEmpty());
    ASSERT_TRUE(cable.play(dump));
    // capturedForm gives the text the capture should hold for these bytes. The test waits up to 5
    // s until at least that many bytes are stored.
    const QByteArray expected = capturedForm(dump);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->center().capture().text().size() >= expected.size(); }, 5000));
    EXPECT_EQ(window->center().capture().text(), expected);
    // flushCapturePane brings the pane up to date at once. The pane then shows the stored text
    // read as Latin-1, without its CRs.
    window->flushCapturePane();
    EXPECT_EQ(widget<QPlainTextEdit>(*window, "capturePane")->toPlainText(),
              QString::fromLatin1(expected).remove(u'\r'));
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("LastCapture.txt"))), expected);

    const QString saved = folder.filePath(QStringLiteral("site-visit.csv"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(saved));
    QTest::mouseClick(widget<QPushButton>(*window, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(readAll(saved), expected + "\r\n");

    // The Save just before left the capture saved, so Chart asks nothing and loads TempData.txt,
    // with its two probes in list order.
    QTest::mouseClick(widget<QPushButton>(*window, "chartButton"), Qt::LeftButton);
    auto *loader = kit.windows.find<LoaderWindow>(WindowNames::Loader);
    ASSERT_NE(loader, nullptr) << kit.fakes.messageBox.texts().join(u'|').toStdString();
    EXPECT_EQ(kit.dataFiles.last(), QStringLiteral("TempData.txt"));
    ASSERT_EQ(widget<QComboBox>(*loader, "probeList")->count(), 2);
    EXPECT_EQ(widget<QComboBox>(*loader, "probeList")->itemText(0), QStringLiteral("GAL-7"));
    EXPECT_EQ(widget<QComboBox>(*loader, "probeList")->itemText(1), QStringLiteral("LPR-2"));
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::DownloadCenter));
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());

    // The cable is pulled: the port closes without a word and the text stays.
    cable.hangUp();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return widget<QLabel>(*window, "statusPanel")->text() == QStringLiteral("Port Status:  Off"); }, 5000));
    EXPECT_EQ(window->center().capture().text(), expected);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
}

// A download that cannot start (the port another program holds) leaves the last capture in the
// pane: it is emptied only once the port is open.
TEST_F(DownloadWindowTest, ADownloadThatCannotStartKeepsTheLastCaptureInThePane)
{
    PtyPair cable(folder.path());
    ASSERT_TRUE(cable.ready()) << "socat could not make a pseudo-terminal pair";
    ASSERT_TRUE(QFile::link(cable.portEnd(), folder.filePath(QStringLiteral("COM3"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("held")));
    // A second pair in its own subfolder gives a port that is held: holder opens the real device
    // behind COM6, so the window cannot open it.
    PtyPair heldCable(folder.filePath(QStringLiteral("held")));
    ASSERT_TRUE(heldCable.ready());
    ASSERT_TRUE(QFile::link(heldCable.portEnd(), folder.filePath(QStringLiteral("COM6"))));
    QSerialPort holder(QFileInfo(heldCable.portEnd()).canonicalFilePath());
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    QtSerialPortService serialPorts;
    kit.fakes.services.serialPorts = &serialPorts;

    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    pickPort(window, 2);
    QTest::mouseClick(widget<QPushButton>(*window, "downloadButton"), Qt::LeftButton);
    ASSERT_TRUE(cable.play("1,0.125,25/03/00\n"));
    // 1,0.125,25/03/00 is 16 characters, and the CR LF added to it makes 18.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->center().capture().text().size() >= 18; }, 5000));
    cable.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->center().isPortOpen(); }, 5000));

    // Index 5 is COM6, the held port. The failed start must leave the pane, the capture and
    // LastCapture.txt as the COM3 capture left them.
    pickPort(window, 5);
    QTest::mouseClick(widget<QPushButton>(*window, "downloadButton"), Qt::LeftButton);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.startsWith(QStringLiteral("8002:  INVALID COM PORT")));
    window->flushCapturePane();
    EXPECT_EQ(widget<QPlainTextEdit>(*window, "capturePane")->toPlainText(), QStringLiteral("1,0.125,25/03/00\n"));
    EXPECT_EQ(window->center().capture().text(), QByteArray("1,0.125,25/03/00\r\n"));
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("LastCapture.txt"))), QByteArray("1,0.125,25/03/00\r\n"));
    // Its Save still asks to be done: the capture has not been saved.
    kit.fakes.messageBox.shown.clear();
    QTest::mouseClick(widget<QPushButton>(*window, "chartButton"), Qt::LeftButton);
    ASSERT_FALSE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Save Data?"));
}

TEST_F(DownloadWindowTest, BinaryNoiseThroughARealPortIsKeptByteForByte)
{
    PtyPair cable(folder.path());
    ASSERT_TRUE(cable.ready()) << "socat could not make a pseudo-terminal pair";
    ASSERT_TRUE(QFile::link(cable.portEnd(), folder.filePath(QStringLiteral("COM2"))));
    QtSerialPortService serialPorts;
    kit.fakes.services.serialPorts = &serialPorts;
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    // portActions1 is COM2, linked above to the pseudo-terminal, and startAction opens it.
    widget<QAction>(*window, "portActions1")->trigger();
    widget<QAction>(*window, "startAction")->trigger();
    ASSERT_TRUE(window->center().isPortOpen());

    QByteArray noise;
    for (int round = 0; round < 4; ++round)
        for (int value = 0; value < 256; ++value)
            noise += char(value);
    ASSERT_TRUE(cable.play(noise));
    const QByteArray expected = capturedForm(noise);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->center().capture().text().size() >= expected.size(); }, 5000));
    EXPECT_EQ(window->center().capture().text(), expected);
    window->flushCapturePane();
    // Each round has one LF, stored as CR LF but shown in the pane as one newline, so the pane is
    // 4 characters shorter than the stored text.
    EXPECT_EQ(widget<QPlainTextEdit>(*window, "capturePane")->toPlainText().size(), expected.size() - 4);
}

TEST_F(DownloadWindowTest, PortsThatCannotBeOpenedAreReportedAndTheWindowStaysUsable)
{
    PtyPair cable(folder.path());
    ASSERT_TRUE(cable.ready()) << "socat could not make a pseudo-terminal pair";
    // COM4: a link to nothing; COM5: a link to a plain file; COM6: a port another program holds.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("unplugged")), folder.filePath(QStringLiteral("COM4"))));
    writeAll(folder.filePath(QStringLiteral("notes.txt")), "not a port");
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("notes.txt")), folder.filePath(QStringLiteral("COM5"))));
    ASSERT_TRUE(QFile::link(cable.portEnd(), folder.filePath(QStringLiteral("COM6"))));
    // The other program opens the device itself, as a terminal program would.
    QSerialPort holder(QFileInfo(cable.portEnd()).canonicalFilePath());
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));

    QtSerialPortService serialPorts;
    kit.fakes.services.serialPorts = &serialPorts;
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    // The code the program has always given, then the cause in plain words.
    const QString here = QFileInfo(folder.path()).canonicalFilePath();
    const struct
    {
        int index;
        QString message;
    } cases[] = {
        {3,
         QStringLiteral("68:  INVALID COM PORT\r\n\r\nCOM4 leads to ") + folder.filePath(QStringLiteral("unplugged"))
             + QStringLiteral(", which is not there: the adapter may be unplugged, or the link may point to the wrong "
                              "device.")},
        {4, QStringLiteral("8002:  INVALID COM PORT\r\n\r\n") + here
                + QStringLiteral("/notes.txt is not a serial device.")},
        // The path the port was assigned, and the device it leads to.
        {5, QStringLiteral("8002:  INVALID COM PORT\r\n\r\n") + cable.portEnd() + QStringLiteral(" (")
                + QFileInfo(cable.portEnd()).canonicalFilePath() + QStringLiteral(") could not be opened: ")},
    };
    for (const auto &c : cases) {
        kit.fakes.messageBox.shown.clear();
        pickPort(window, c.index);
        QTest::mouseClick(widget<QPushButton>(*window, "downloadButton"), Qt::LeftButton);
        ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1) << c.index;
        EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.startsWith(c.message))
            << c.index << ": " << kit.fakes.messageBox.shown[0].text.toStdString();
        EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("ERROR"));
        EXPECT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  Off"));
    }
    // Once the other program lets go, the same port opens.
    holder.close();
    kit.fakes.messageBox.shown.clear();
    // The list still shows index 5 from the last case, so this click opens COM6 again.
    QTest::mouseClick(widget<QPushButton>(*window, "downloadButton"), Qt::LeftButton);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  On"));
}

namespace {

// Builds an entry, present and reachable, for the fake's list of available devices. The
// manufacturer and serial number are fixed and appear after the description in the dialog's list.
SerialDeviceInfo listedDevice(const QString &path, const QString &location, const QString &description)
{
    SerialDeviceInfo device;
    device.present = device.reachable = true;
    device.path = path;
    device.systemLocation = location;
    device.description = description;
    device.manufacturer = QStringLiteral("FTDI");
    device.serialNumber = QStringLiteral("A10K");
    return device;
}

} // namespace

TEST_F(DownloadWindowTest, AssignDeviceListsTheAdaptersAsTheyComeAndGoAndMakesThePortsLink)
{
    const QString adapter = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0");
    // When the dialog opens only /dev/ttyS0 is available. The devices table gives COM3's link a
    // target and description for the port's tool tip.
    kit.fakes.serialPorts.available = {listedDevice(QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS0"), {})};
    SerialDeviceInfo linked;
    linked.present = linked.reachable = true;
    linked.target = QStringLiteral("/dev/ttyUSB0");
    linked.description = QStringLiteral("FT232R USB UART");
    kit.fakes.serialPorts.devices.insert(folder.filePath(QStringLiteral("COM3")), linked);
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    pickPort(window, 2);
    // The capture is on before the assignment, so the test can see that assigning closes it.
    QTest::mouseClick(widget<QPushButton>(*window, "downloadButton"), Qt::LeftButton);
    ASSERT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  On"));

    // Settings > Serial Port > Assign Device…, for the chosen COM3.
    ASSERT_NE(widget<QAction>(*window, "assignAction"), nullptr);
    EXPECT_EQ(widget<QAction>(*window, "assignAction")->text(), QStringLiteral("&Assign Device\u2026"));
    widget<QAction>(*window, "assignAction")->trigger();
    DeviceAssignmentDialog *dialog = window->assignmentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Assign Device to COM3"));
    EXPECT_EQ(widget<QListWidget>(*dialog, "deviceList")->count(), 1);
    EXPECT_FALSE(widget<QPushButton>(*dialog, "removeButton")->isEnabled());
    expectAccessibleNames(dialog);
    // An adapter plugged in while the dialog is open appears in its list.
    kit.fakes.serialPorts.available << listedDevice(adapter, QStringLiteral("/dev/ttyUSB0"),
                                                    QStringLiteral("FT232R USB UART"));
    // The dialog refreshes its list from the fake by itself; the test waits up to 3 s for the new
    // adapter.
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return widget<QListWidget>(*dialog, "deviceList")->count() == 2; }, 3000));
    // Each item reads path, then system location in brackets, then description, manufacturer and
    // serial number.
    EXPECT_EQ(widget<QListWidget>(*dialog, "deviceList")->item(1)->text(),
              adapter + QStringLiteral(" (/dev/ttyUSB0): FT232R USB UART, FTDI, serial A10K"));
    widget<QListWidget>(*dialog, "deviceList")->setCurrentRow(1);
    EXPECT_EQ(widget<QLineEdit>(*dialog, "devicePath")->text(), adapter);
    // ... and one pulled out goes from it.
    kit.fakes.serialPorts.available.removeFirst();
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return widget<QListWidget>(*dialog, "deviceList")->count() == 1; }, 3000));
    // The field keeps the chosen path after its device leaves the list.
    EXPECT_EQ(widget<QLineEdit>(*dialog, "devicePath")->text(), adapter);

    // OK: the adapter's path is not on this machine, so the user is asked first (Yes); then the
    // link the help describes, the list's tool tip, and the port chosen anew (closed).
    QTest::mouseClick(widget<QDialogButtonBox>(*dialog, "buttons")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
              adapter
                  + QStringLiteral(" does not exist on this computer now: COM3 leads nowhere until it does (an "
                                   "adapter plugged in later, or a mistyped path).\r\n\r\nAssign it anyway?"));
    EXPECT_EQ(kit.fakes.messageBox.shown[0].buttons, MessageButtons::YesNo);
    // COM3 now links to the adapter's by-id path, not to its /dev/ttyUSB0 location.
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("COM3"))).symLinkTarget(), adapter);
    EXPECT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  Off"));
    EXPECT_EQ(widget<QLabel>(*window, "portPanel")->text(), QStringLiteral("Com Port:  3"));
    EXPECT_TRUE(widget<QComboBox>(*window, "portList")
                    ->itemData(2, Qt::ToolTipRole)
                    .toString()
                    .contains(QLatin1String("FT232R USB UART")));

    // Remove assignment: COM3 is the standard device again.
    processEvents();
    widget<QAction>(*window, "assignAction")->trigger();
    dialog = window->assignmentDialog();
    ASSERT_NE(dialog, nullptr);
    // Reopened for COM3, the field shows the current link's target and Remove is enabled.
    EXPECT_EQ(widget<QLineEdit>(*dialog, "devicePath")->text(), adapter);
    ASSERT_TRUE(widget<QPushButton>(*dialog, "removeButton")->isEnabled());
    QTest::mouseClick(widget<QPushButton>(*dialog, "removeButton"), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo(folder.filePath(QStringLiteral("COM3"))).isSymLink());
    // With the link gone, port 3 maps back to /dev/ttyS2, one below its number.
    EXPECT_EQ(SerialPortNames::devicePath(3), QStringLiteral("/dev/ttyS2"));
}

// The device field starts with the port's device (empty when it has none): OK at once
// assigns nothing unasked, even once the list has taken the focus; a path that does not exist
// is assigned only when the user says so.
TEST_F(DownloadWindowTest, AssignDeviceStartsEmptyAndAsksBeforeAPathThatDoesNotExist)
{
    kit.fakes.serialPorts.available = {listedDevice(QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS0"), {})};
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    pickPort(window, 2);
    widget<QAction>(*window, "assignAction")->trigger();
    DeviceAssignmentDialog *dialog = window->assignmentDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    // Tab focus on the list must not copy an item into the field, so the field stays empty and OK
    // stays disabled.
    widget<QListWidget>(*dialog, "deviceList")->setFocus(Qt::TabFocusReason);
    processEvents();
    EXPECT_EQ(widget<QLineEdit>(*dialog, "devicePath")->text(), QString());
    EXPECT_FALSE(widget<QDialogButtonBox>(*dialog, "buttons")->button(QDialogButtonBox::Ok)->isEnabled());

    const QString mistyped = folder.filePath(QStringLiteral("ttyUSB9"));
    widget<QLineEdit>(*dialog, "devicePath")->setText(mistyped);
    // No refuses the missing path, so no COM3 link is made.
    kit.fakes.messageBox.answers.enqueue(MessageAnswer::No);
    QTest::mouseClick(widget<QDialogButtonBox>(*dialog, "buttons")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Assign Device"));
    EXPECT_FALSE(QFileInfo(folder.filePath(QStringLiteral("COM3"))).isSymLink());
}

TEST_F(DownloadWindowTest, ALinkThatCannotBeMadeIsReportedAndNothingElseChanges)
{
    // A file named COM3 in the way, then a folder nobody can write to.
    writeAll(folder.filePath(QStringLiteral("COM3")), "notes");
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    pickPort(window, 2);
    QTest::mouseClick(widget<QPushButton>(*window, "downloadButton"), Qt::LeftButton);
    // The status before the failed assignment; a failed link must leave the port as it was.
    const QString status = widget<QLabel>(*window, "statusPanel")->text();
    kit.fakes.messageBox.shown.clear();
    widget<QAction>(*window, "assignAction")->trigger();
    widget<QLineEdit>(*window->assignmentDialog(), "devicePath")->setText(QStringLiteral("/dev/null"));
    QTest::mouseClick(widget<QDialogButtonBox>(*window->assignmentDialog(), "buttons")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(
        kit.fakes.messageBox.shown[0].text,
        QStringLiteral("COM3 in %1 is a file, not a link to a device: it was left as it is. Move it away to assign a "
                       "device to the port.")
            .arg(folder.path()));
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("COM3"))), QByteArray("notes"));
    EXPECT_EQ(widget<QLabel>(*window, "statusPanel")->text(), status);

    processEvents();
    const QString locked = folder.filePath(QStringLiteral("locked"));
    const ReadOnlyFolder readOnly(locked);
    ASSERT_TRUE(readOnly.failure().isEmpty()) << readOnly.failure().toStdString();
    // The link is made in the current folder, so making locked current makes the assignment fail.
    // The old current folder is restored before any assertion can end the test.
    QDir::setCurrent(locked);
    kit.fakes.messageBox.shown.clear();
    widget<QAction>(*window, "assignAction")->trigger();
    widget<QLineEdit>(*window->assignmentDialog(), "devicePath")->setText(QStringLiteral("/dev/null"));
    QTest::mouseClick(widget<QDialogButtonBox>(*window->assignmentDialog(), "buttons")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QDir::setCurrent(folder.path());
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.startsWith(
        QStringLiteral("/dev/null cannot be assigned to COM3: the folder %1 cannot be written (").arg(locked)))
        << kit.fakes.messageBox.shown[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(locked + QStringLiteral("/COM3")));
}

// The real path: a pseudo-terminal typed into the dialog as the device, then a dump captured
// through the COM port it was assigned to.
TEST_F(DownloadWindowTest, ADeviceTypedIntoTheDialogIsCapturedFromThroughItsComPort)
{
    PtyPair cable(folder.path());
    ASSERT_TRUE(cable.ready()) << "socat could not make a pseudo-terminal pair";
    QtSerialPortService serialPorts;
    kit.fakes.services.serialPorts = &serialPorts;
    DownloadWindow *window = open();
    ASSERT_NE(window, nullptr);
    // Index 6 is COM7.
    pickPort(window, 6);
    widget<QAction>(*window, "assignAction")->trigger();
    DeviceAssignmentDialog *dialog = window->assignmentDialog();
    ASSERT_NE(dialog, nullptr);
    widget<QLineEdit>(*dialog, "devicePath")->setFocus();
    // The path is typed key by key, as a user would, rather than set with setText.
    QTest::keyClicks(widget<QLineEdit>(*dialog, "devicePath"), cable.portEnd());
    QTest::mouseClick(widget<QDialogButtonBox>(*dialog, "buttons")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // The typed path exists, so OK makes COM7 a link to it without asking.
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("COM7"))).symLinkTarget(), cable.portEnd());
    EXPECT_TRUE(widget<QComboBox>(*window, "portList")
                    ->itemData(6, Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("COM7 \u2192 ")));

    QTest::mouseClick(widget<QPushButton>(*window, "downloadButton"), Qt::LeftButton);
    ASSERT_EQ(widget<QLabel>(*window, "statusPanel")->text(), QStringLiteral("Port Status:  On"))
        << kit.fakes.messageBox.texts().join(u'|').toStdString();
    const QByteArray dump = readAll(TwoProbes);
    ASSERT_TRUE(cable.play(dump));
    const QByteArray expected = capturedForm(dump);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->center().capture().text().size() >= expected.size(); }, 5000));
    EXPECT_EQ(window->center().capture().text(), expected);
}
