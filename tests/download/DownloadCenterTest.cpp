/*
 * Drives DownloadCenter without a window, through FakeServices. A fake serial port plays bytes in.
 * Fake message boxes, file dialogs, a print dialog and a printer record each request and hand back
 * queued answers. The fixture records the files given to the loader and counts status changes. The
 * files the center writes, LastCapture.txt, TempData.txt and saved dumps, are read back from the
 * working folder. CaptureJournal, which writes LastCapture.txt, is also checked on its own.
 */
#include "download/DownloadCenter.h"

#include "support/FakeServices.h"
#include "support/TestFiles.h"
#include "support/WorkingFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// Both heading lines are already in CR LF form, so the capture stores them unchanged and a saved
// file is exactly Dump plus one CR LF.
const QByteArray Dump = "Veldrin Company\r\nKT2200 Corrosion Data Logger  Rev 2.10\r\n";

class DownloadCenterTest : public ::testing::Test
{
protected:
    DownloadCenterTest()
    {
        // The loader is only recorded, so a test can check which file Chart Data hands over: the
        // bare name TempData.txt or the full path of a saved file.
        center.openLoader = [this](const QString &file) { loaderOpenedOn << file; };
        center.statusChanged = [this] { ++statusChanges; };
    }

    FakeSerialPort &port() { return *fakes.serialPorts.port(); }

    // Starts a capture on the chosen port and plays `bytes` into it.
    void capture(const QByteArray &bytes)
    {
        center.startCapture();
        ASSERT_TRUE(center.isPortOpen());
        port().play(bytes);
    }

    // Returns a default Shown, with empty text, when nothing was shown, so comparisons fail
    // cleanly instead of calling last() on an empty list.
    FakeMessageBox::Shown lastMessage() const
    {
        return fakes.messageBox.shown.isEmpty() ? FakeMessageBox::Shown {} : fakes.messageBox.shown.last();
    }

    // Members are built in declaration order and destroyed in reverse, so the working folder
    // exists before the center and outlives it.
    WorkingFolder folder;
    FakeServices fakes;
    DownloadCenter center {fakes.services};
    QStringList loaderOpenedOn;
    int statusChanges = 0;
};

} // namespace

TEST_F(DownloadCenterTest, StatusPanelsFollowThePortAndInstrument)
{
    EXPECT_EQ(center.portPanelText(), QStringLiteral("Com Port:  1"));
    EXPECT_EQ(center.statusPanelText(), QStringLiteral("Port Status:  Off"));
    EXPECT_EQ(center.settingsPanelText(), QStringLiteral("Settings:  9600,N,8,1"));

    // Port 12 is opened as /dev/ttyS11, one below the COM number, at the first instrument's 9600
    // baud.
    center.choosePort(12);
    center.startCapture();
    EXPECT_EQ(center.portPanelText(), QStringLiteral("Com Port:  12"));
    EXPECT_EQ(center.statusPanelText(), QStringLiteral("Port Status:  On"));
    ASSERT_EQ(fakes.serialPorts.opened.size(), 1);
    EXPECT_EQ(fakes.serialPorts.opened[0], qMakePair(QStringLiteral("/dev/ttyS11"), 9600));

    // Changing the instrument while capturing closes the port; what arrived stays.
    port().play("1,0.1\n");
    center.chooseInstrument(DownloadCenter::KT4400);
    EXPECT_FALSE(center.isPortOpen());
    EXPECT_EQ(center.statusPanelText(), QStringLiteral("Port Status:  Off"));
    // The settings panel follows the instrument at once, and the next start opens the same device
    // at 2400 baud.
    EXPECT_EQ(center.settingsPanelText(), QStringLiteral("Settings:  2400,N,8,1"));
    EXPECT_EQ(center.capture().text(), QByteArray("1,0.1\r\n"));

    center.startCapture();
    EXPECT_EQ(fakes.serialPorts.opened.last(), qMakePair(QStringLiteral("/dev/ttyS11"), 2400));
    // By now the starts, the instrument change and this port change have each raised
    // statusChanged, at least five times in all.
    center.choosePort(3);
    EXPECT_FALSE(center.isPortOpen());
    EXPECT_GE(statusChanges, 5);
}

TEST_F(DownloadCenterTest, StartingTwiceEmptiesTheTextAndTheCaptureGoesOn)
{
    capture("first\n");
    EXPECT_FALSE(center.dataSaved);
    // A second start on an open port empties the text and counts the empty capture as saved,
    // without reopening the port.
    center.startCapture();
    EXPECT_TRUE(center.capture().isEmpty());
    EXPECT_TRUE(center.dataSaved);
    EXPECT_TRUE(center.isPortOpen());
    port().play("second\r\n");
    EXPECT_EQ(center.capture().text(), QByteArray("second\r\n"));
    EXPECT_EQ(fakes.serialPorts.opened.size(), 1);
    EXPECT_TRUE(fakes.messageBox.shown.isEmpty());

    // Clear empties the text but leaves the saved state alone.
    center.clearDataWindow();
    EXPECT_TRUE(center.capture().isEmpty());
    EXPECT_FALSE(center.dataSaved);
}

TEST_F(DownloadCenterTest, APortThatCannotBeOpenedIsReported)
{
    const struct
    {
        SerialOpenError error;
        const char *message;
    } cases[] = {
        {SerialOpenError::NoSuchPort, "68:  INVALID COM PORT"},
        {SerialOpenError::CannotOpen, "8002:  INVALID COM PORT"},
    };
    for (const auto &c : cases) {
        // insert replaces the result for /dev/ttyS0, the device of default port 1, so each round
        // the open fails with that case's error.
        fakes.serialPorts.openResults.insert(QStringLiteral("/dev/ttyS0"), c.error);
        center.startCapture();
        EXPECT_FALSE(center.isPortOpen());
        EXPECT_EQ(center.statusPanelText(), QStringLiteral("Port Status:  Off"));
        EXPECT_EQ(lastMessage().text, QString::fromLatin1(c.message));
        EXPECT_EQ(lastMessage().title, QStringLiteral("ERROR"));
        EXPECT_EQ(lastMessage().icon, MessageIcon::Critical);
    }
}

TEST_F(DownloadCenterTest, AnUnpluggedInstrumentClosesThePortAndKeepsTheText)
{
    // The second line is cut short. After the hang-up the kept text still ends in 2,0. with no CR
    // LF added.
    capture("1,0.1\n2,0.");
    const int before = statusChanges;
    port().hangUp();
    EXPECT_FALSE(center.isPortOpen());
    EXPECT_EQ(center.statusPanelText(), QStringLiteral("Port Status:  Off"));
    EXPECT_GT(statusChanges, before);
    EXPECT_EQ(center.capture().text(), QByteArray("1,0.1\r\n2,0."));
    EXPECT_TRUE(fakes.messageBox.shown.isEmpty());
}

TEST_F(DownloadCenterTest, WhatArrivesIsOnDiskAtOnce)
{
    const QString journal = folder.filePath(QStringLiteral("LastCapture.txt"));
    capture("1,0.1\n");
    EXPECT_EQ(readAll(journal), QByteArray("1,0.1\r\n"));
    port().play("2,0.2\r\n");
    EXPECT_EQ(readAll(journal), QByteArray("1,0.1\r\n2,0.2\r\n"));

    // A start that receives nothing leaves the last capture on disk ...
    center.chooseInstrument(DownloadCenter::KT4400);
    // The instrument change closed the port, so this start opens it again.
    center.startCapture();
    EXPECT_EQ(readAll(journal), QByteArray("1,0.1\r\n2,0.2\r\n"));
    // ... until the new capture's first bytes replace it.
    port().play("new\n");
    EXPECT_EQ(readAll(journal), QByteArray("new\r\n"));
    // Clearing the window does not touch it.
    center.clearDataWindow();
    EXPECT_EQ(readAll(journal), QByteArray("new\r\n"));
}

TEST_F(DownloadCenterTest, SaveWritesTheCaptureFollowedByCrLf)
{
    // With nothing captured, only the message appears and no save dialog is asked for.
    center.save();
    EXPECT_EQ(lastMessage().text, QStringLiteral("There is no data to save!"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("Error!"));
    EXPECT_EQ(lastMessage().icon, MessageIcon::Information);
    EXPECT_TRUE(fakes.fileDialogs.saveRequests.isEmpty());

    capture(Dump);
    const QString saved = folder.filePath(QStringLiteral("dump.csv"));
    // The longer file must be replaced whole, not overwritten from its start, or its tail would
    // survive after Dump.
    writeAll(saved, "an earlier, longer file that is replaced as a whole");
    fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(saved));
    center.save();
    ASSERT_EQ(fakes.fileDialogs.saveRequests.size(), 1);
    const FileDialogOptions &asked = fakes.fileDialogs.saveRequests[0];
    EXPECT_EQ(asked.flags, 14);
    EXPECT_EQ(asked.filter, QStringLiteral("Comma Separated Values File (*.csv)|*.csv|Text File (*.txt)|*.txt|"
                                           "All Files (*.*)|*.*"));
    // filterIndex 1 picks the first filter entry, the CSV one.
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(readAll(saved), Dump + "\r\n");
    EXPECT_TRUE(center.dataSaved);
    // The one message is the earlier no-data one; a successful save adds none.
    EXPECT_EQ(fakes.messageBox.shown.size(), 1);
}

TEST_F(DownloadCenterTest, ACancelledOrFailedSaveLeavesTheCaptureUnsaved)
{
    capture(Dump);
    center.save(); // the dialog is cancelled
    EXPECT_FALSE(center.dataSaved);
    EXPECT_TRUE(fakes.messageBox.shown.isEmpty());

    // A folder that is a file cannot hold a file, whoever runs the program.
    writeAll(folder.filePath(QStringLiteral("plain")), "x");
    // A path inside a plain file cannot be created, and a dialog that itself failed must give the
    // same error. In both cases the capture stays unsaved.
    for (const FileDialogResult &result :
         {FakeFileDialogs::chosen(folder.filePath(QStringLiteral("plain/dump.txt"))), FakeFileDialogs::failed()}) {
        fakes.messageBox.shown.clear();
        fakes.fileDialogs.results.enqueue(result);
        center.save();
        EXPECT_FALSE(center.dataSaved);
        ASSERT_EQ(fakes.messageBox.shown.size(), 1);
        EXPECT_EQ(lastMessage().text, QStringLiteral("An error occurred while saving the file!"));
        EXPECT_EQ(lastMessage().title, QStringLiteral("File Error!"));
        EXPECT_EQ(lastMessage().icon, MessageIcon::Exclamation);
    }
}

TEST_F(DownloadCenterTest, PrintPrintsTheCaptureLinesInAFixedPitchFont)
{
    // The capture holds a blank line and byte E9. The print must keep the empty line and show the
    // byte as é, its Latin-1 character.
    capture("Veldrin Company\n1,0.1\n\n2,\xe9\n");
    // The accepted answer carries 3 copies and landscape, and both must reach the printed
    // document.
    fakes.printDialog.results.enqueue(FakePrintDialog::accepted(3, PageOrientation::Landscape));
    center.print();
    ASSERT_EQ(fakes.printDialog.requests.size(), 1);
    EXPECT_EQ(fakes.printDialog.requests[0].flags, 1048580);
    ASSERT_EQ(fakes.printer.documents.size(), 1);
    const FakePrinter::Document &printed = fakes.printer.documents[0];
    EXPECT_EQ(printed.texts(), (QStringList {QStringLiteral("Veldrin Company"), QStringLiteral("1,0.1"), QString(),
                                             QStringLiteral("2,\u00e9")}));
    EXPECT_EQ(printed.copies, 3);
    EXPECT_EQ(printed.orientation, PageOrientation::Landscape);
    EXPECT_EQ(printed.lines[0].fontFamily, QStringLiteral("Courier New"));

    center.print(); // cancelled
    EXPECT_EQ(fakes.printer.documents.size(), 1);
    EXPECT_TRUE(fakes.messageBox.shown.isEmpty());

    fakes.printDialog.results.enqueue(FakePrintDialog::accepted());
    // The failure comes when the document is ended, after its lines were sent, and must still show
    // the print error.
    fakes.printer.failNextEndDoc = true;
    center.print();
    EXPECT_EQ(lastMessage().text, QStringLiteral("An error occurred while printing the document!"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("Print Error!"));
}

TEST_F(DownloadCenterTest, ChartDataHandsTheCaptureToTheLoader)
{
    center.chartData();
    EXPECT_EQ(lastMessage().text, QStringLiteral("There is no data to chart!"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("Error!"));
    EXPECT_TRUE(loaderOpenedOn.isEmpty());

    // Not saved: the question; No writes TempData.txt and loads it.
    capture(Dump);
    fakes.messageBox.shown.clear();
    fakes.messageBox.answers.enqueue(MessageAnswer::No);
    center.chartData();
    ASSERT_EQ(fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(lastMessage().text,
              QStringLiteral("The data in the data window has not been saved.\r\nDo you wish to save it now?"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("Save Data?"));
    EXPECT_EQ(lastMessage().buttons, MessageButtons::YesNo);
    const QString temp = folder.filePath(QStringLiteral("TempData.txt"));
    EXPECT_EQ(readAll(temp), Dump + "\r\n");
    // After No, the bare name TempData.txt is loaded and dataSaved stays false.
    EXPECT_EQ(loaderOpenedOn, QStringList {QStringLiteral("TempData.txt")});
    EXPECT_FALSE(center.dataSaved);

    // A second Chart Data writes TempData.txt afresh.
    port().play("more\n");
    fakes.messageBox.answers.enqueue(MessageAnswer::No);
    center.chartData();
    // The file holds all of the text so far plus the closing CR LF, not just the newly arrived
    // line.
    EXPECT_EQ(readAll(temp), Dump + "more\r\n\r\n");
    EXPECT_EQ(loaderOpenedOn.size(), 2);

    // Yes saves first and loads the saved file.
    const QString saved = folder.filePath(QStringLiteral("saved.txt"));
    fakes.messageBox.answers.enqueue(MessageAnswer::Yes);
    fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(saved));
    center.chartData();
    EXPECT_EQ(readAll(saved), Dump + "more\r\n\r\n");
    EXPECT_TRUE(center.dataSaved);
    // After Yes, the loader gets the saved file's full path rather than TempData.txt.
    EXPECT_EQ(loaderOpenedOn.last(), saved);

    // Once saved there is no question, and the chart is made from TempData.txt.
    fakes.messageBox.shown.clear();
    // Stale content is written first, so the test can see that TempData.txt is rewritten even when
    // no question is asked.
    writeAll(temp, "stale");
    center.chartData();
    EXPECT_TRUE(fakes.messageBox.shown.isEmpty());
    EXPECT_EQ(readAll(temp), Dump + "more\r\n\r\n");
    EXPECT_EQ(loaderOpenedOn.last(), QStringLiteral("TempData.txt"));
}

TEST_F(DownloadCenterTest, ChartDataWithACancelledSaveLoadsNothing)
{
    capture(Dump);
    fakes.messageBox.answers.enqueue(MessageAnswer::Yes);
    center.chartData(); // the save dialog is cancelled
    EXPECT_TRUE(loaderOpenedOn.isEmpty());
    EXPECT_FALSE(center.dataSaved);

    // Nor is an earlier saved file loaded in its place: it does not hold what arrived since.
    fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(folder.filePath(QStringLiteral("early.txt"))));
    // The save makes dataSaved true, but the later play makes it false again. chartData therefore
    // asks, and its save dialog, with nothing queued, is cancelled.
    center.save();
    port().play("later\n");
    fakes.messageBox.answers.enqueue(MessageAnswer::Yes);
    center.chartData();
    EXPECT_TRUE(loaderOpenedOn.isEmpty());
}

TEST_F(DownloadCenterTest, ChartDataThatCannotWriteItsFileLoadsNothing)
{
    capture(Dump);
    // A directory named TempData.txt blocks the write.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("TempData.txt")));
    fakes.messageBox.answers.enqueue(MessageAnswer::No);
    center.chartData();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Invalid Data Format"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("File Error"));
    EXPECT_EQ(lastMessage().icon, MessageIcon::Critical);
    EXPECT_TRUE(loaderOpenedOn.isEmpty());
}

TEST_F(DownloadCenterTest, PortDescriptionsNameTheDeviceReached)
{
    // The fake's device table is keyed by the link's absolute path, so COM3's description names
    // the link, its target and the target's description.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("COM3"))));
    const QString link = QDir(folder.path()).absoluteFilePath(QStringLiteral("COM3"));
    fakes.serialPorts.devices.insert(
        link, {true, true, QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART"), {}, {}, {}, {}});
    fakes.serialPorts.devices.insert(QStringLiteral("/dev/ttyS0"), {true, true, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(center.portDescription(3), QStringLiteral("COM3 \u2192 /dev/ttyUSB0 (FT232R USB UART)"));
    EXPECT_EQ(center.portDescription(1), QStringLiteral("/dev/ttyS0"));
    // Port 12 has no entry, so it is described by its standard device, marked not present.
    EXPECT_EQ(center.portDescription(12), QStringLiteral("/dev/ttyS11 (not present)"));
}

TEST(CaptureJournal, BytesAreSyncedWithinASecondEvenWhenNothingMoreArrives)
{
    WorkingFolder folder;
    CaptureJournal journal;
    // After the append nothing more is written. The loop pumps events for up to 3000 ms, so only
    // something the journal itself triggers can clear the pending sync.
    journal.startNew();
    journal.append("1,0.1\r\n");
    EXPECT_TRUE(journal.syncPending());
    // The line goes quiet: the sync comes all the same.
    QDeadlineTimer deadline(3000);
    while (journal.syncPending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(journal.syncPending());
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("LastCapture.txt"))), QByteArray("1,0.1\r\n"));
}

TEST(CaptureJournal, AFifoInItsPlaceIsAFailedCopyNotAHang)
{
    WorkingFolder folder;
    // Opening a FIFO for writing in blocking mode waits for a reader, and none ever comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("LastCapture.txt"))).constData(), 0600), 0);
    CaptureJournal journal;
    journal.startNew();
    journal.append("1,0.1\r\n");
    journal.append("2,0.2\r\n");
    // finish must return after both appends and leave no sync pending.
    journal.finish();
    EXPECT_FALSE(journal.syncPending());
}
