// The program's files on the real file system when things go wrong: appending programs killed
// at random moments, several programs appending to one database at once (one of them on a
// full disk), devices and fifos where a file is written, and files read whole that are not
// what they seem.

#include "files/TextFile.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace zerith;
using namespace zerith::test;

namespace {

const QString AppendRecords = QStringLiteral(ZERITH_APPEND_RECORDS);
const QByteArray Title = "Title One\r\nTitle Two\r\n";

// A program appending COUNT records of SIZE letters to the file (0: until killed); with a
// start time, its first append waits for that moment.
std::unique_ptr<QProcess> startAppending(const QString &file, const QString &tag, int count, int size,
                                         qint64 startAt = 0)
{
    auto process = std::make_unique<QProcess>();
    if (startAt != 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("APPEND_RECORDS_START_AT"), QString::number(startAt));
        process->setProcessEnvironment(environment);
    }
    process->start(AppendRecords, {file, tag, QString::number(count), QString::number(size)});
    return process;
}

// A moment shortly after all the programs a test starts are up, for them to begin together.
qint64 soonAfterStarting()
{
    return QDateTime::currentMSecsSinceEpoch() + 200;
}

// What is wrong with a database the appending programs wrote: the title lines once at the
// top, then only whole records ("TAG-n," and `size` copies of the tag's letter; a tag is a
// letter and maybe a number), each once.
// The records found are added to `records`.
QStringList problemsIn(const QByteArray &bytes, int size, QSet<QByteArray> &records)
{
    QStringList problems;
    if (bytes.isEmpty())
        return problems;
    if (!bytes.startsWith(Title))
        problems << QStringLiteral("the file does not start with the title lines");
    if (bytes.count(Title) > 1)
        problems << QStringLiteral("the title lines are there %1 times").arg(bytes.count(Title));
    if (bytes.contains('\0'))
        problems << QStringLiteral("NUL bytes");
    if (!bytes.endsWith("\r\n"))
        problems << QStringLiteral("the last line is cut");
    static const QRegularExpression recordForm(QStringLiteral("^([A-Z])\\d*-\\d+,"));
    const QList<QByteArray> lines = bytes.mid(Title.size()).split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QByteArray line = lines[i];
        line.chop(1); // CR
        const QRegularExpressionMatch match = recordForm.match(QString::fromLatin1(line.left(20)));
        const QByteArray key = line.left(match.capturedLength());
        if (!match.hasMatch() || line.size() != key.size() + size
            || line.mid(key.size()) != QByteArray(size, match.captured(1).front().toLatin1())) {
            problems << QStringLiteral("line %1 is not a whole record (%2 bytes: %3...)")
                            .arg(i + 3)
                            .arg(line.size())
                            .arg(QString::fromLatin1(line.left(12)));
            continue;
        }
        if (records.contains(key))
            problems << QStringLiteral("record %1 is there twice").arg(QString::fromLatin1(key));
        records.insert(key);
    }
    return problems;
}

} // namespace

TEST(DurableAppend, AProgramKilledWhileAppendingLeavesEveryRecordWholeOrAbsent)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("db.csv"));
    constexpr int RecordSize = 256 * 1024;
    // A program takes some 30 ms to start and make its first append on these machines, several
    // times that with the sanitizers or when the machine is busy: it is timed first.
    QElapsedTimer firstAppend;
    firstAppend.start();
    {
        const std::unique_ptr<QProcess> child
            = startAppending(dir.filePath(QStringLiteral("timed.csv")), QStringLiteral("T"), 1, RecordSize);
        ASSERT_TRUE(child->waitForFinished());
    }
    const qint64 killWithinUs = std::max<qint64>(80000, firstAppend.nsecsElapsed() / 1000 * 5 / 2);

    // Kill -9 at random moments, for a few seconds: before the file is made, before the first
    // byte, in the middle of a record's write, between the copy and its rename (the kills fall
    // up to two and a half times the first append's time, 80 ms at least). A database that has
    // grown large is put aside for a new one, so that first appends are killed too.
    QElapsedTimer running;
    running.start();
    int rounds = 0;
    int recordsSeen = 0;
    while (running.elapsed() < 4000) {
        const QString tag = QChar(u'A' + rounds % 26) + QString::number(rounds);
        const std::unique_ptr<QProcess> child = startAppending(database, tag, 0, RecordSize);
        ASSERT_TRUE(child->waitForStarted());
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(qint64(2000), killWithinUs)));
        child->kill();
        ASSERT_TRUE(child->waitForFinished());
        ++rounds;
        QSet<QByteArray> records;
        const QStringList problems = problemsIn(readAll(database), RecordSize, records);
        ASSERT_TRUE(problems.isEmpty()) << "after " << rounds << " kills: " << problems.join(u'\n').toStdString();
        if (QFileInfo(database).size() > 8 * 1024 * 1024) {
            recordsSeen += records.size();
            QFile::remove(database);
        }
    }
    EXPECT_GT(recordsSeen + QFileInfo(database).size(), 0) << "no record was ever added in " << rounds << " runs";

    // The next append goes on from there as usual.
    QSet<QByteArray> before;
    EXPECT_TRUE(problemsIn(readAll(database), RecordSize, before).isEmpty());
    ASSERT_TRUE(appendTextFile(database, {QStringLiteral("Z-1,") + QString(RecordSize, u'Z')},
                               {QStringLiteral("Title One"), QStringLiteral("Title Two")}));
    QSet<QByteArray> after;
    EXPECT_TRUE(problemsIn(readAll(database), RecordSize, after).isEmpty());
    EXPECT_EQ(after.size(), before.size() + 1);
}

TEST(DurableAppend, ProgramsAppendingAtOnceKeepEveryRecordAndWriteTheTitleOnce)
{
    // Each round four programs make their first append to a new file at the same moment,
    // then go on appending side by side.
    for (int round = 0; round < 10; ++round) {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("db.csv"));
        std::vector<std::unique_ptr<QProcess>> children;
        const qint64 startAt = soonAfterStarting();
        for (const char *tag : {"A", "B", "C", "D"})
            children.push_back(startAppending(database, QString::fromLatin1(tag), 5, 2000, startAt));
        for (const auto &child : children) {
            ASSERT_TRUE(child->waitForFinished(60000));
            EXPECT_EQ(child->exitCode(), 0);
        }
        QSet<QByteArray> records;
        const QStringList problems = problemsIn(readAll(database), 2000, records);
        ASSERT_TRUE(problems.isEmpty()) << "round " << round << ": " << problems.join(u'\n').toStdString();
        EXPECT_EQ(records.size(), 20) << "round " << round;
    }
}

TEST(DurableAppend, AnAppendFailingOnAFullDiskTakesNothingFromTheOthers)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString database = disk.filePath(QStringLiteral("db.csv"));
    // Three programs add small records while a fourth tries, again and again, to add records
    // larger than the whole disk: each of its failures is taken back while the others go on.
    const qint64 startAt = soonAfterStarting();
    std::vector<std::unique_ptr<QProcess>> small;
    const std::unique_ptr<QProcess> large = startAppending(database, QStringLiteral("L"), 300, 100 * 1024, startAt);
    for (const char *tag : {"A", "B", "C"})
        small.push_back(startAppending(database, QString::fromLatin1(tag), 40, 100, startAt));
    for (const auto &child : small) {
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
    }
    ASSERT_TRUE(large->waitForFinished(60000));
    EXPECT_EQ(large->exitCode(), 1);

    const QByteArray bytes = readAll(database);
    QSet<QByteArray> records;
    const QStringList problems = problemsIn(bytes, 100, records);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_EQ(records.size(), 120);
    EXPECT_FALSE(bytes.contains("L-"));
}

TEST(DurableAppend, ATitleIsWrittenWhenTheFileIsEmptyAndACutLineIsEnded)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("db.csv"));
    // A file left empty (a first append killed before it wrote) still gets its title.
    writeAll(database, QByteArray());
    ASSERT_TRUE(appendTextFile(database, {QStringLiteral("1")}, {QStringLiteral("Title")}));
    EXPECT_EQ(readAll(database), "Title\r\n1\r\n");
    // A last line without its line break (cut by another program) stays a line of its own.
    writeAll(database, "Title\r\n1,cut sh");
    ASSERT_TRUE(appendTextFile(database, {QStringLiteral("2")}, {QStringLiteral("Title")}));
    EXPECT_EQ(readAll(database), "Title\r\n1,cut sh\r\n2\r\n");
}

TEST(DurableAppend, ALinkedDatabaseIsAppendedToThroughTheLink)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.csv"));
    const QString link = dir.filePath(QStringLiteral("db.csv"));
    writeAll(real, "Title\r\n1\r\n");
    ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(QFile::link(QStringLiteral("real.csv"), link));
    ASSERT_TRUE(appendTextFile(link, {QStringLiteral("2")}, {QStringLiteral("Title")}));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "Title\r\n1\r\n2\r\n");
    // The file keeps its permissions.
    EXPECT_EQ(QFile::permissions(real) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

namespace {

// A fifo at `path`, and what a reader of it receives (until the writer closes it).
std::future<QByteArray> readFifo(const QString &path)
{
    return std::async(std::launch::async, [path] {
        QFile fifo(path);
        return fifo.open(QIODevice::ReadOnly) ? fifo.readAll() : QByteArray("(not opened)");
    });
}

bool isFifo(const QString &path)
{
    struct stat state;
    return ::lstat(QFile::encodeName(path).constData(), &state) == 0 && S_ISFIFO(state.st_mode);
}

} // namespace

TEST(DurableWrite, DevicesAndFifosAreWrittenDirectlyAndNeverReplaced)
{
    QTemporaryDir dir;
    // A device node of its own (the null device) where the system lets us make one (root
    // may), else the system's: a test of a program that replaced it must not take the
    // machine's /dev/null with it.
    QString device = dir.filePath(QStringLiteral("null"));
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        device = QStringLiteral("/dev/null");
    const auto isDevice = [](const QString &path) {
        struct stat state;
        return ::lstat(QFile::encodeName(path).constData(), &state) == 0 && S_ISCHR(state.st_mode);
    };
    EXPECT_TRUE(writeFileBytes(device, "dump\r\n"));
    EXPECT_TRUE(appendTextFile(device, {QStringLiteral("1")}, {QStringLiteral("Title")}));
    EXPECT_TRUE(isDevice(device));
    // A link to a device, as a Settings.ini pointed at the null device.
    const QString deviceLink = dir.filePath(QStringLiteral("Settings.ini"));
    ASSERT_TRUE(QFile::link(device, deviceLink));
    EXPECT_TRUE(writeTextFile(deviceLink, {QStringLiteral("Density       :1")}));
    EXPECT_TRUE(appendTextFile(deviceLink, {QStringLiteral("1")}, {QStringLiteral("Title")}));
    EXPECT_EQ(QFileInfo(deviceLink).symLinkTarget(), device);
    EXPECT_TRUE(isDevice(device));

    // A fifo: its reader gets the bytes and it stays a fifo.
    const QString fifo = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::future<QByteArray> received = readFifo(fifo);
    // (The reader opens the fifo when its thread gets to it: the write waits for that.)
    bool written = false;
    QDeadlineTimer deadline(10000);
    do {
        written = writeFileBytes(fifo, "dump\r\n").ok();
    } while (!written && !deadline.hasExpired() && (::usleep(1000), true));
    EXPECT_TRUE(written);
    ASSERT_EQ(received.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(received.get(), "dump\r\n");
    EXPECT_TRUE(isFifo(fifo));

    // Nobody reading: an error at once, not a wait without end. (Beforehand it counts as
    // writable: its reader may come by the time the work is done.)
    EXPECT_FALSE(writeFileBytes(fifo, "dump\r\n"));
    EXPECT_TRUE(checkFileWritable(fifo));
    EXPECT_TRUE(isFifo(fifo));
}

TEST(DurableWrite, ALinkToAFileIsKeptAndTheFileItNamesReplaced)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("out.txt"));
    writeAll(real, "old\r\n");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_TRUE(writeFileBytes(link, "new\r\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "new\r\n");
}

TEST(DurableWrite, WhetherAFileCanBeWrittenIsKnownBeforehand)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.txt"));
    writeAll(existing, "old\r\n");
    EXPECT_TRUE(checkFileWritable(existing));
    EXPECT_TRUE(checkFileWritable(dir.filePath(QStringLiteral("new.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new.txt"))));
    EXPECT_EQ(readAll(existing), "old\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList {QStringLiteral("old.txt")});
    // A folder where nothing can be made (its parent is a file: not even root can), a folder
    // in the place of the file, a system folder that takes no files.
    for (const QString &path : {existing + QStringLiteral("/new.txt"), dir.path(), QStringLiteral("/proc/x.txt")})
        EXPECT_FALSE(checkFileWritable(path)) << path.toStdString();
}

TEST(DurableRead, OnlyASmallRegularFileIsReadWhole)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.ini"));
    writeAll(small, "Density       :1\r\n");
    EXPECT_EQ(readSmallFile(small, 100).value(), QByteArray("Density       :1\r\n"));
    EXPECT_FALSE(readSmallFile(small, 10));
    EXPECT_FALSE(readSmallFile(dir.filePath(QStringLiteral("missing.ini")), 100));
    EXPECT_FALSE(readSmallFile(dir.path(), 100));

    // Endless devices and a fifo nobody writes: refused at once, without reading.
    const QString zero = dir.filePath(QStringLiteral("zero.ini"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    EXPECT_FALSE(readSmallFile(zero, 100));
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(readSmallFile(fifo, 100));

    // A huge file is refused by its size, without reading it.
    const QString huge = dir.filePath(QStringLiteral("huge.ini"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(300) * 1024 * 1024));
    }
    EXPECT_FALSE(readSmallFile(huge, 1024 * 1024));
}
