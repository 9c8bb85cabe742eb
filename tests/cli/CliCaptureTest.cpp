/*
 * Runs the zerith-cli program as a child process against pseudo-terminal pairs, symbolic links and
 * special files in a scratch working folder, and checks its exit codes, standard output, standard
 * error and the files it writes. CliProcess starts the program in that folder and kills it if a
 * test ends early. holdsOpen and waitUntilOpen watch /proc to learn when a capture has opened its
 * port, so played data, hang-ups and signals come only after that. In these tests exit code 0 is
 * success, 1 comes with a stated error and 2 with a usage text.
 */
#include "support/PtyPair.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/WorkingFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <future>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace zerith::test;

namespace {

// Both paths come from the ZERITH_CLI and ZERITH_SAMPLES macros, so the tests find the built
// program and the sample dump without a search.
const QString Cli = QStringLiteral(ZERITH_CLI);
const QString TwoProbes = QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt");

// zerith-cli run in the working folder, as a script would run it.
class CliProcess
{
public:
    // The working folder matters: the COM links the tests make there are how the program finds its
    // ports.
    CliProcess(const QString &folder, const QStringList &arguments)
    {
        m_process.setWorkingDirectory(folder);
        m_process.start(Cli, arguments);
        m_process.waitForStarted(5000);
    }
    // Kills a program still running when the object goes, so a failed ASSERT that leaves the test
    // early leaves no capture holding a port.
    ~CliProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    bool finished(int ms = 10000) { return m_process.waitForFinished(ms); }
    int code() const { return m_process.exitCode(); }
    // Reads whatever the process has written so far; the tests call out and err only after
    // finished, so that is all of it.
    QByteArray out() { return m_process.readAllStandardOutput(); }
    QByteArray err() { return m_process.readAllStandardError(); }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// Whether a program has the device open: one of its file descriptors leads to it.
bool holdsOpen(qint64 pid, const QString &device)
{
    // Every descriptor is a link under /proc/<pid>/fd, so resolving the device to its canonical
    // path lets a plain comparison with each link target find it; a process that is gone has no
    // entries and gives false.
    const QString target = QFileInfo(device).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            return true;
    return false;
}

// Waits until the capture has the port open, however slowly it starts (a build with the
// sanitizers, a busy machine): a hang-up or a signal that came before would be a different
// case, a port that is not there or a program ended before it has begun.
bool waitUntilOpen(const CliProcess &capture, const QString &port)
{
    // qWaitFor polls and handles events until the condition holds or 10 seconds pass, and returns
    // whether it held.
    return QTest::qWaitFor([&] { return holdsOpen(capture.processId(), port); }, 10000);
}

} // namespace

TEST(CliCapture, CapturesADumpIntoAFileThatLoads)
{
    WorkingFolder folder;
    PtyPair cable(folder.path());
    ASSERT_TRUE(cable.ready()) << "socat could not make a pseudo-terminal pair";
    // The capture is given the name COM3, not the pty path, so this also checks that a COM link in
    // the working folder is followed to its device.
    ASSERT_TRUE(QFile::link(cable.portEnd(), folder.filePath(QStringLiteral("COM3"))));

    const QByteArray dump = readAll(TwoProbes);
    // With --idle 0.3 the capture ends 0.3 seconds after the data stops, so no hang-up is needed
    // here.
    CliProcess capture(folder.path(), {QStringLiteral("capture"), QStringLiteral("COM3"), QStringLiteral("--idle"),
                                       QStringLiteral("0.3"), QStringLiteral("--out"), QStringLiteral("dump.txt")});
    // The first byte may come as late as it likes.
    QThread::msleep(400);
    ASSERT_TRUE(cable.play(dump));
    ASSERT_TRUE(capture.finished());
    EXPECT_EQ(capture.code(), 0) << capture.err().toStdString();
    // The saved file is the dump in its captured form followed by one more CRLF.
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("dump.txt"))), capturedForm(dump) + "\r\n");

    // Loading the saved file back through the probes command shows the capture is a dump the
    // program itself reads.
    CliProcess probes(folder.path(), {QStringLiteral("probes"), QStringLiteral("dump.txt")});
    ASSERT_TRUE(probes.finished());
    EXPECT_EQ(probes.code(), 0) << probes.err().toStdString();
    EXPECT_EQ(probes.out(), QByteArray("GAL-7\nLPR-2\n"));
}

TEST(CliCapture, StopsOnAHangUpOrASignalAndWritesWhatArrived)
{
    WorkingFolder folder;
    {
        // The far end hangs up: what arrived goes to standard output.
        PtyPair cable(folder.path());
        ASSERT_TRUE(cable.ready());
        // Without --out the capture is written to standard output.
        CliProcess capture(folder.path(), {QStringLiteral("capture"), cable.portEnd(), QStringLiteral("--model"),
                                           QStringLiteral("KT4400")});
        ASSERT_TRUE(waitUntilOpen(capture, cable.portEnd()));
        // The pauses let the capture start reading before the bytes come and let the bytes arrive
        // before the hang-up.
        QThread::msleep(300);
        ASSERT_TRUE(cable.play(QByteArray("1,0.1\n\x00\xff", 8)));
        QThread::msleep(300);
        cable.hangUp();
        ASSERT_TRUE(capture.finished());
        EXPECT_EQ(capture.code(), 0) << capture.err().toStdString();
        // The 8 bytes played come back as 11: the line ending becomes CRLF and the bytes that
        // follow, with no newline of their own, get a CRLF too.
        EXPECT_EQ(capture.out(), QByteArray("1,0.1\r\n\x00\xff\r\n", 11));
    }
    // Both SIGTERM and SIGINT end the capture with code 0 after saving what arrived, like a
    // hang-up.
    for (const int signal : {SIGTERM, SIGINT}) {
        PtyPair cable(folder.path());
        ASSERT_TRUE(cable.ready());
        CliProcess capture(folder.path(), {QStringLiteral("capture"), cable.portEnd(), QStringLiteral("--out"),
                                           QStringLiteral("signalled.txt")});
        ASSERT_TRUE(waitUntilOpen(capture, cable.portEnd())) << signal;
        QThread::msleep(300);
        ASSERT_TRUE(cable.play("2,0.2\r\n"));
        QThread::msleep(300);
        capture.signal(signal);
        ASSERT_TRUE(capture.finished());
        EXPECT_EQ(capture.code(), 0) << signal << capture.err().toStdString();
        EXPECT_EQ(readAll(folder.filePath(QStringLiteral("signalled.txt"))), QByteArray("2,0.2\r\n\r\n")) << signal;
    }
}

TEST(CliCapture, ReportsPortsThatCannotBeOpenedAndEmptyCaptures)
{
    WorkingFolder folder;
    PtyPair cable(folder.path());
    ASSERT_TRUE(cable.ready());
    writeAll(folder.filePath(QStringLiteral("notes.txt")), "not a port");
    // COM4 is a link to a file that is never made, so it leads nowhere.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("unplugged")), folder.filePath(QStringLiteral("COM4"))));
    // A program that reads the device without a lock (it would take part of the dump).
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("shared")));
    PtyPair shared(folder.path() + QStringLiteral("/shared"));
    ASSERT_TRUE(shared.ready());
    QProcess reader;
    // cat opens the second pty without a lock, so the capture must report the device as in use,
    // naming the program and its process id.
    reader.start(QStringLiteral("cat"), {shared.portEnd()});
    ASSERT_TRUE(reader.waitForStarted());
    const QString sharedDevice = QFileInfo(shared.portEnd()).canonicalFilePath();
    // Waiting until cat holds the device makes the in-use case certain rather than a race with cat
    // starting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsOpen(reader.processId(), sharedDevice); }, 5000))
        << "cat did not open the device";
    // The folder's canonical path is used because the message names notes.txt by its resolved
    // path.
    const QString here = QFileInfo(folder.path()).canonicalFilePath();
    const QByteArray missing
        = "68:  INVALID COM PORT\n\nCOM4 leads to " + QFile::encodeName(folder.filePath(QStringLiteral("unplugged")))
          + ", which is not there: the adapter may be unplugged, or the link may point to the wrong device.\n";
    const QByteArray notes
        = "8002:  INVALID COM PORT\n\n" + QFile::encodeName(here) + "/notes.txt is not a serial device.\n";
    const QByteArray inUse = "8002:  INVALID COM PORT\n\n" + QFile::encodeName(sharedDevice)
                             + " is in use by cat (process " + QByteArray::number(reader.processId())
                             + "). Close that program and try again.\n";
    const struct
    {
        QStringList arguments;
        int code;
        const char *err;
    } cases[] = {
        {{QStringLiteral("capture"), QStringLiteral("COM4")}, 1, missing.constData()},
        {{QStringLiteral("capture"), QStringLiteral("notes.txt")}, 1, notes.constData()},
        {{QStringLiteral("capture"), QStringLiteral("/dev/null")},
         1,
         "8002:  INVALID COM PORT\n\n/dev/null is not a serial device.\n"},
        {{QStringLiteral("capture"), shared.portEnd()}, 1, inUse.constData()},
        {{QStringLiteral("capture"), QStringLiteral("COM3"), QStringLiteral("--model"), QStringLiteral("KT9999")},
         2,
         nullptr},
        {{QStringLiteral("capture"), QStringLiteral("COM3"), QStringLiteral("--idle"), QStringLiteral("soon")},
         2,
         nullptr},
        {{QStringLiteral("capture"), QStringLiteral("COM3"), QStringLiteral("--idle"), QStringLiteral("-1")},
         2,
         nullptr},
        {{QStringLiteral("capture")}, 2, nullptr},
        {{QStringLiteral("ports"), QStringLiteral("extra")}, 2, nullptr},
    };
    for (const auto &c : cases) {
        CliProcess run(folder.path(), c.arguments);
        ASSERT_TRUE(run.finished());
        EXPECT_EQ(run.code(), c.code) << c.arguments.join(u' ').toStdString();
        const QByteArray err = run.err();
        if (c.err)
            EXPECT_EQ(err, QByteArray(c.err));
        else
            EXPECT_TRUE(err.startsWith("zerith-cli " + c.arguments[0].toLatin1() + ": ")
                        && err.contains("\nusage: zerith-cli"))
                << err.toStdString();
    }

    // Nothing arrives before the far end hangs up: nothing is written.
    CliProcess capture(folder.path(), {QStringLiteral("capture"), cable.portEnd(), QStringLiteral("--out"),
                                       QStringLiteral("empty.txt")});
    // Nothing is played before the hang-up: an empty capture ends with code 1 and creates no
    // output file.
    ASSERT_TRUE(waitUntilOpen(capture, cable.portEnd()));
    QThread::msleep(300);
    cable.hangUp();
    ASSERT_TRUE(capture.finished());
    EXPECT_EQ(capture.code(), 1);
    EXPECT_EQ(capture.err(), QByteArray("There is no data to save!\n"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("empty.txt"))));
    // cat is stopped only here, after every in-use case has run.
    reader.kill();
    reader.waitForFinished();
}

TEST(CliCapture, PortsListsTheComLinksThatReachADeviceWithWhetherTheyCanBeUsed)
{
    WorkingFolder folder;
    PtyPair cable(folder.path());
    ASSERT_TRUE(cable.ready());
    // Four links: one to a pty, one to a path that does not exist, one to a regular file and one
    // to /dev/null.
    ASSERT_TRUE(QFile::link(cable.portEnd(), folder.filePath(QStringLiteral("COM7"))));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("unplugged")), folder.filePath(QStringLiteral("COM8"))));
    writeAll(folder.filePath(QStringLiteral("notes.txt")), "not a port");
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("notes.txt")), folder.filePath(QStringLiteral("COM9"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("COM10"))));

    CliProcess ports(folder.path(), {QStringLiteral("ports")});
    ASSERT_TRUE(ports.finished());
    EXPECT_EQ(ports.code(), 0);
    const QList<QByteArray> lines = ports.out().split('\n');
    // A plain line holds port, device, an empty description and the status, separated by tabs.
    const QByteArray com7 = "COM7\t" + QFileInfo(cable.portEnd()).canonicalFilePath().toLocal8Bit() + "\t\tok";
    EXPECT_TRUE(lines.contains(com7)) << ports.out().toStdString();
    // A device that cannot be used is listed with why; what reaches no device is not listed.
    EXPECT_TRUE(lines.contains("COM10\t/dev/null\t\t/dev/null is not a serial device.")) << ports.out().toStdString();
    // Links that reach no device (missing target or a regular file) are left out of the plain
    // list.
    for (const QByteArray &line : lines) {
        EXPECT_FALSE(line.startsWith("COM8\t")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("COM9\t")) << line.toStdString();
    }

    // --all lists the serial devices that no COM port reaches too, each as "-".
    CliProcess every(folder.path(), {QStringLiteral("ports"), QStringLiteral("--all")});
    ASSERT_TRUE(every.finished());
    EXPECT_EQ(every.code(), 0);
    // With --all every line is empty, a COM line or a "-" line for a serial device that no COM
    // link reaches.
    for (const QByteArray &line : every.out().split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.startsWith("COM")
                    || (line.startsWith("-\t") && line.endsWith("\tnot assigned to a COM port")))
            << line.toStdString();

    // --json: the same lines as an array of objects, --all included.
    for (const QStringList &arguments :
         {QStringList {QStringLiteral("ports"), QStringLiteral("--json")},
          QStringList {QStringLiteral("ports"), QStringLiteral("--all"), QStringLiteral("--json")}}) {
        CliProcess json(folder.path(), arguments);
        ASSERT_TRUE(json.finished());
        EXPECT_EQ(json.code(), 0);
        QJsonParseError error;
        const QJsonArray listed = QJsonDocument::fromJson(json.out(), &error).array();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        QHash<QString, QJsonObject> byPort;
        for (const QJsonValue &port : listed) {
            const QJsonObject object = port.toObject();
            // QJsonObject keys come back sorted, so this checks that each object has exactly these
            // five keys.
            EXPECT_EQ(object.keys(),
                      (QStringList {QStringLiteral("cause"), QStringLiteral("description"), QStringLiteral("device"),
                                    QStringLiteral("port"), QStringLiteral("usable")}));
            // A null port marks a device with no COM link; only named ports are kept for the
            // checks below.
            if (object.value(QStringLiteral("port")).isNull())
                EXPECT_EQ(object.value(QStringLiteral("cause")).toString(),
                          QStringLiteral("not assigned to a COM port"));
            else
                byPort.insert(object.value(QStringLiteral("port")).toString(), object);
        }
        // COM7 is usable, so its description and cause are empty strings rather than missing.
        EXPECT_EQ(byPort.value(QStringLiteral("COM7")),
                  QJsonObject({{QStringLiteral("port"), QStringLiteral("COM7")},
                               {QStringLiteral("device"), QFileInfo(cable.portEnd()).canonicalFilePath()},
                               {QStringLiteral("description"), QString()},
                               {QStringLiteral("usable"), true},
                               {QStringLiteral("cause"), QString()}}));
        EXPECT_EQ(byPort.value(QStringLiteral("COM10")).value(QStringLiteral("cause")).toString(),
                  QStringLiteral("/dev/null is not a serial device."));
        EXPECT_FALSE(byPort.value(QStringLiteral("COM10")).value(QStringLiteral("usable")).toBool());
        // --all lists every port the user assigned, also one whose device is not there.
        const bool all = arguments.contains(QStringLiteral("--all"));
        EXPECT_EQ(byPort.contains(QStringLiteral("COM8")), all);
        if (all) {
            // For a link whose target is missing the device is the link's target as written, since
            // there is no file to resolve.
            EXPECT_EQ(byPort.value(QStringLiteral("COM8")).value(QStringLiteral("device")).toString(),
                      folder.filePath(QStringLiteral("unplugged")));
            EXPECT_FALSE(byPort.value(QStringLiteral("COM8")).value(QStringLiteral("usable")).toBool());
        }
    }
}

TEST(CliCapture, PortsAssignAndUnassignMakeAndTakeAwayThePortsLink)
{
    WorkingFolder folder;
    // Each run gives the exit code and standard error of one finished command.
    const auto run = [&](const QStringList &arguments) {
        CliProcess process(folder.path(), arguments);
        process.finished();
        return std::make_pair(process.code(), process.err());
    };
    // A device that is not there now (an adapter to be plugged in) is assigned, with a warning.
    const auto missing = run(
        {QStringLiteral("ports"), QStringLiteral("--assign"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0")});
    EXPECT_EQ(missing.first, 0);
    // Assigning a device that does not exist now still makes the link and exits 0, with a warning
    // on standard error.
    EXPECT_EQ(missing.second, "Warning: /dev/ttyUSB0 does not exist on this computer now: COM3 leads nowhere until it "
                              "does (an adapter plugged in later, or a mistyped path).\n");
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("COM3"))).symLinkTarget(), QStringLiteral("/dev/ttyUSB0"));
    // Again, to another device: the link is replaced.
    EXPECT_EQ(run({QStringLiteral("ports"), QStringLiteral("--assign"), QStringLiteral("com3"),
                   QStringLiteral("/dev/ttyUSB1")})
                  .first,
              0);
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("COM3"))).symLinkTarget(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(run({QStringLiteral("ports"), QStringLiteral("--unassign"), QStringLiteral("COM3")}).first, 0);
    EXPECT_FALSE(QFileInfo(folder.filePath(QStringLiteral("COM3"))).isSymLink());
    // Unassigning a port that has no link still exits 0.
    EXPECT_EQ(run({QStringLiteral("ports"), QStringLiteral("--unassign"), QStringLiteral("COM3")}).first, 0);

    // A file in the way is left as it is and reported.
    writeAll(folder.filePath(QStringLiteral("COM4")), "notes");
    // A regular file named COM4 is never overwritten: assign exits 1 and the file keeps its
    // contents, and unassign refuses it too.
    const auto refused = run(
        {QStringLiteral("ports"), QStringLiteral("--assign"), QStringLiteral("COM4"), QStringLiteral("/dev/ttyUSB0")});
    EXPECT_EQ(refused.first, 1);
    EXPECT_TRUE(refused.second.startsWith("COM4 in ")) << refused.second.toStdString();
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("COM4"))), QByteArray("notes"));
    EXPECT_EQ(run({QStringLiteral("ports"), QStringLiteral("--unassign"), QStringLiteral("COM4")}).first, 1);

    // Usage: a port name, a device with --assign only, one action at a time.
    for (const QStringList &wrong :
         {QStringList {QStringLiteral("ports"), QStringLiteral("--assign"), QStringLiteral("COM3")},
          QStringList {QStringLiteral("ports"), QStringLiteral("--assign"), QStringLiteral("LPT1"),
                       QStringLiteral("/dev/x")},
          QStringList {QStringLiteral("ports"), QStringLiteral("--unassign"), QStringLiteral("COM3"),
                       QStringLiteral("/dev/x")},
          QStringList {QStringLiteral("ports"), QStringLiteral("--all"), QStringLiteral("--unassign"),
                       QStringLiteral("COM3")},
          QStringList {QStringLiteral("ports"), QStringLiteral("--json"), QStringLiteral("--assign"),
                       QStringLiteral("COM3"), QStringLiteral("/dev/x")}})
        EXPECT_EQ(run(wrong).first, 2) << wrong.join(u' ').toStdString();
}

TEST(CliCapture, AnOutputThatCannotBeWrittenIsFoundBeforeTheDumpAndADeviceIsNeverReplaced)
{
    WorkingFolder folder;
    PtyPair cable(folder.path());
    ASSERT_TRUE(cable.ready());
    writeAll(folder.filePath(QStringLiteral("notes.txt")), "a file, not a folder");

    // Refused at once, before anything is waited for (nothing is ever played here).
    const std::pair<QString, QByteArray> outputs[] = {
        {QStringLiteral("/proc/x.txt"), "Cause: no such file or folder.\n"},
        {QStringLiteral("notes.txt/dump.txt"), "Cause: a part of the path is a file, not a folder.\n"},
    };
    // Neither output can be created, and finished(3000) proves the capture fails before waiting
    // for the instrument, since nothing is played and no idle time is set.
    for (const auto &[out, cause] : outputs) {
        CliProcess capture(folder.path(), {QStringLiteral("capture"), cable.portEnd(), QStringLiteral("--out"), out});
        ASSERT_TRUE(capture.finished(3000)) << out.toStdString() << ": waited for the instrument first";
        EXPECT_EQ(capture.code(), 1);
        EXPECT_EQ(capture.err(), "An error occurred while saving the file!\n" + cause);
    }

    // A device node (root may make one: the null device) and a fifo with a reader get the
    // capture as a redirection would give it, and stay what they are.
    const QString node = folder.filePath(QStringLiteral("null"));
    // mknod of a character device succeeds only for root; elsewhere the node is skipped and only
    // the fifo is tested.
    const bool haveNode = ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a fifo for reading blocks until a writer opens it, so the reader runs on its own
    // thread and gets the capture once the program writes it.
    std::future<QByteArray> received = std::async(std::launch::async, [fifo] {
        QFile reader(fifo);
        return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray();
    });
    QStringList targets {fifo};
    if (haveNode)
        targets << node;
    // The fifo comes first so its waiting reader is served; what goes to the null node is
    // discarded.
    for (const QString &out : targets) {
        CliProcess capture(folder.path(), {QStringLiteral("capture"), cable.portEnd(), QStringLiteral("--idle"),
                                           QStringLiteral("0.2"), QStringLiteral("--out"), out});
        QThread::msleep(300);
        ASSERT_TRUE(cable.play("3,0.3\n"));
        ASSERT_TRUE(capture.finished());
        EXPECT_EQ(capture.code(), 0) << out.toStdString() << ": " << capture.err().toStdString();
    }
    ASSERT_EQ(received.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(received.get(), QByteArray("3,0.3\r\n\r\n"));
    struct stat state;
    // lstat shows each target is still a fifo or a character device afterwards, so the capture
    // wrote into it instead of replacing it with a regular file.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &state), 0);
    EXPECT_TRUE(S_ISFIFO(state.st_mode));
    if (haveNode) {
        ASSERT_EQ(::lstat(QFile::encodeName(node).constData(), &state), 0);
        EXPECT_TRUE(S_ISCHR(state.st_mode));
    }
}

TEST(CliCapture, ACaptureThatCannotBeSavedIsKeptAndTheMessageSaysWhere)
{
    SmallDisk disk;
    // Without a small mounted disk the test is skipped, with the reason SmallDisk gives.
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    WorkingFolder folder;
    PtyPair cable(folder.path());
    ASSERT_TRUE(cable.ready());
    // The disk has room when the capture starts, not for the whole dump when it ends.
    QByteArray dump;
    // 9000 lines of "N,0.125\n" make 34893 digits plus 9000 × 7 other bytes, 97893 bytes in all.
    for (int reading = 1; reading <= 9000; ++reading)
        dump += QByteArray::number(reading) + ",0.125\n";
    CliProcess capture(folder.path(),
                       {QStringLiteral("capture"), cable.portEnd(), QStringLiteral("--idle"), QStringLiteral("0.3"),
                        QStringLiteral("--out"), disk.filePath(QStringLiteral("dump.txt"))});
    QThread::msleep(300);
    ASSERT_TRUE(cable.play(dump));
    ASSERT_TRUE(capture.finished());
    EXPECT_EQ(capture.code(), 1);
    // When saving fails, what was received is kept as LastCapture.txt in the working folder, and
    // standard error names that path.
    const QString kept = folder.filePath(QStringLiteral("LastCapture.txt"));
    EXPECT_EQ(capture.err(), "An error occurred while saving the file!\nCause: the disk is full.\n"
                             "What was received is kept in "
                                 + QFile::encodeName(kept) + "\n");
    // The kept file has the same form as a normal save: the captured dump plus a final CRLF.
    EXPECT_EQ(readAll(kept), capturedForm(dump) + "\r\n");
}
