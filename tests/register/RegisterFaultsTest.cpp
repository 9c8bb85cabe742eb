// The register where things go wrong for real: zerith-cli killed at random moments of an
// import, two programs importing overlapping files at once, a full disk, a read-only file
// system. Every file is in the register whole or not at all, and the database stays sound.

#include "register/ProbeRegister.h"
#include "register/RegisterFiles.h"
#include "register/RegisterProblem.h"
#include "support/ReadOnlyFolder.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace zerith;
using namespace zerith::test;

namespace {

const QString Cli = QStringLiteral(ZERITH_CLI);

RegisterLocation fileRegister(const QString &path)
{
    RegisterLocation location;
    location.path = path;
    return location;
}

// What SQLite says of a file's soundness, read with a connection of its own.
QString integrity(const QString &path)
{
    QString said;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("integrity"));
        db.setDatabaseName(path);
        if (!db.open())
            return db.lastError().text();
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA integrity_check"));
        while (query.next())
            said += query.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("integrity"));
    return said;
}

// The register's readings as sorted lines "probe|taken_at|value|file", its conflicts the same
// way, and the files it holds.
struct Contents
{
    QStringList readings;
    QStringList conflicts;
    QStringList files;
    bool operator==(const Contents &other) const = default;
};

Contents contentsOf(const QString &path)
{
    Contents contents;
    Result<std::unique_ptr<ProbeRegister>> opened
        = ProbeRegister::open(fileRegister(path), ProbeRegister::Opening::ExistingOnly);
    if (!opened)
        return contents;
    ProbeRegister &reg = **opened;
    QSet<QString> files;
    const Result<QList<ProbeSummary>> probes = reg.probes(QDate(2030, 1, 1));
    for (const ProbeSummary &probe : probes.value()) {
        const Result<QList<HistoryReading>> history = reg.history(probe.probeId);
        for (const HistoryReading &r : history.value()) {
            contents.readings
                << QStringList {probe.probeId, registerTimeText(r.takenAt), r.valueText, r.sourceFile}.join(u'|');
            files.insert(r.sourceFile);
        }
    }
    const Result<QList<ConflictEntry>> conflicts = reg.conflicts();
    for (const ConflictEntry &c : conflicts.value())
        contents.conflicts << QStringList {c.probeId, registerTimeText(c.takenAt), c.keptValue, c.offeredValue}.join(
            u'|');
    contents.readings.sort();
    contents.conflicts.sort();
    contents.files = files.values();
    contents.files.sort();
    return contents;
}

int import(const QString &registerPath, const QStringList &files, int waitMs = 60000)
{
    QProcess process;
    process.start(Cli, QStringList {QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"),
                                    registerPath}
                           + files);
    if (!process.waitForFinished(waitMs))
        return -1;
    return process.exitCode();
}

class RegisterFaultsTest : public ::testing::Test
{
protected:
    // Downloads of two probes, each file `days` days of both, each starting `step` days after
    // the last: successive downloads overlap. (Long histories start early enough to end
    // before today: later readings are held aside.)
    QStringList downloads(int count, int days = 40, int step = 30, QDate start = QDate(2026, 1, 1))
    {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            const QDate first = start.addDays(step * i);
            files << writeDataFile(
                dir.filePath(QStringLiteral("d%1.txt").arg(i, 2, 10, QLatin1Char('0'))),
                {block(QStringLiteral("TANK-01"), first, days), block(QStringLiteral("TANK-02"), first, days)});
        }
        return files;
    }

    QTemporaryDir dir;
};

} // namespace

// zerith-cli killed (SIGKILL) at random moments of importing twelve files one after another:
// the register is sound and holds exactly what importing the first files whole gives.
TEST_F(RegisterFaultsTest, AnImportKilledAtRandomLeavesEveryFileWholeOrAbsent)
{
    const QStringList files = downloads(12, 1000, 700, QDate(1990, 1, 1));
    // What the register holds after the first k files, k = 0 to 12.
    QList<Contents> afterFiles;
    const QString reference = dir.filePath(QStringLiteral("reference.sqlite"));
    afterFiles << Contents();
    for (const QString &file : files) {
        ASSERT_EQ(import(reference, {file}), 0);
        afterFiles << contentsOf(reference);
    }
    // The kills fall within the time importing them all takes here (400 ms at least): several
    // times longer with the sanitizers or when the machine is busy.
    QElapsedTimer whole;
    whole.start();
    ASSERT_EQ(import(dir.filePath(QStringLiteral("timed.sqlite")), files), 0);
    const qint64 killWithinMs = std::max<qint64>(400, whole.elapsed());
    int killedHalfWay = 0;
    for (int round = 0; round < 16; ++round) {
        const QString registerPath = dir.filePath(QStringLiteral("killed-%1.sqlite").arg(round));
        QProcess importer;
        importer.start(Cli, QStringList {QStringLiteral("register"), QStringLiteral("import"),
                                         QStringLiteral("--register"), registerPath}
                                + files);
        ASSERT_TRUE(importer.waitForStarted());
        QThread::msleep(QRandomGenerator::global()->bounded(qint64(10), killWithinMs));
        ::kill(pid_t(importer.processId()), SIGKILL);
        importer.waitForFinished();
        if (!QFile::exists(registerPath))
            continue;
        EXPECT_EQ(integrity(registerPath), QStringLiteral("ok")) << round;
        const Contents found = contentsOf(registerPath);
        const qsizetype k = found.files.size();
        ASSERT_LE(k, files.size());
        EXPECT_EQ(found, afterFiles[k]) << "round " << round << ": " << k << " files in";
        if (k > 0 && k < files.size())
            ++killedHalfWay;
        // Importing them all again finishes the work, adding each file once.
        EXPECT_EQ(import(registerPath, files), 0);
        EXPECT_EQ(contentsOf(registerPath), afterFiles.last()) << round;
    }
    EXPECT_GT(killedHalfWay, 0) << "no kill came in the middle of the files";
}

// Two programs importing overlapping files at once: they take turns, every reading is in the
// register once, and the one reading the two give different values for is one conflict.
TEST_F(RegisterFaultsTest, TwoProgramsImportingAtOnceKeepEveryReadingOnce)
{
    const QStringList files = downloads(6);
    // A seventh file repeats the first one's readings but one, with another value.
    ProbeBlock changed = block(QStringLiteral("TANK-01"), QDate(2026, 1, 1), 40);
    changed.value
        = [](int day) { return day == 5 ? QStringLiteral("7.777") : QString::number(0.1 + day * 0.001, 'f', 3); };
    const QString rival = writeDataFile(dir.filePath(QStringLiteral("rival.txt")), {changed});
    const QString registerPath = dir.filePath(QStringLiteral("shared.sqlite"));
    const QString sequential = dir.filePath(QStringLiteral("sequential.sqlite"));
    ASSERT_EQ(import(sequential, files + QStringList {rival}), 0);

    QProcess first;
    QProcess second;
    first.start(Cli, QStringList {QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"),
                                  registerPath, files[0], files[2], files[4], files[1]});
    second.start(Cli, QStringList {QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"),
                                   registerPath, rival, files[1], files[3], files[5], files[2]});
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(integrity(registerPath), QStringLiteral("ok"));
    const Contents together = contentsOf(registerPath);
    const Contents alone = contentsOf(sequential);
    // Which file a reading came from depends on who was first; the readings do not.
    const auto withoutFiles = [](QStringList lines) {
        for (QString &line : lines)
            line = line.section(u'|', 0, 1);
        return lines;
    };
    const QStringList readings = withoutFiles(together.readings);
    EXPECT_EQ(readings, withoutFiles(alone.readings));
    EXPECT_EQ(QSet<QString>(readings.begin(), readings.end()).size(), readings.size());
    ASSERT_EQ(together.conflicts.size(), 1);
    EXPECT_EQ(together.conflicts[0].section(u'|', 0, 1), QStringLiteral("TANK-01|2026-01-06 08:00"));
}

// A disk that fills up in the middle of an import: the import fails with a clear cause, and
// the register is sound and as it was; with room again the import goes in.
TEST_F(RegisterFaultsTest, AFullDiskLeavesTheRegisterAsItWas)
{
    SmallDisk disk(1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString registerPath = disk.filePath(QStringLiteral("register.sqlite"));
    const QStringList files = downloads(2);
    {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(registerPath));
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE((*opened)->importFile(files[0]).ok());
    }
    const Contents before = contentsOf(registerPath);
    const QString big = writeDataFile(dir.filePath(QStringLiteral("big.txt")),
                                      {block(QStringLiteral("TANK-03"), QDate(2000, 1, 1), 4900),
                                       block(QStringLiteral("TANK-04"), QDate(2000, 1, 1), 4900)});
    {
        // The register is open (a window shows it) when the disk fills up.
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(registerPath));
        ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
        disk.fill(4096);
        const Result<ImportReport> report = (*opened)->importFile(big);
        ASSERT_FALSE(report.ok());
        EXPECT_EQ(report.failure().cause, RegisterProblem::DiskFull) << report.failure().causeText().toStdString();
    }
    disk.empty();
    EXPECT_EQ(integrity(registerPath), QStringLiteral("ok"));
    EXPECT_EQ(contentsOf(registerPath), before);
    EXPECT_EQ(import(registerPath, {big}), 0);
}

// A register on a read-only file system opens for reading: its list and histories are there,
// and an import is refused saying why, the file untouched.
TEST_F(RegisterFaultsTest, ARegisterOnAReadOnlyDiskIsReadAndNeverWritten)
{
    const QString made = dir.filePath(QStringLiteral("made.sqlite"));
    ASSERT_EQ(import(made, downloads(2)), 0);
    const QByteArray bytes = readAll(made);
    const QString folder = dir.filePath(QStringLiteral("readonly"));
    const ReadOnlyFolder readOnly(folder, {{QStringLiteral("register.sqlite"), bytes}});
    ASSERT_TRUE(readOnly.failure().isEmpty()) << readOnly.failure().toStdString();
    const QString registerPath = folder + QStringLiteral("/register.sqlite");

    const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(registerPath));
    ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
    EXPECT_TRUE((*opened)->readOnly());
    EXPECT_EQ((*opened)->history(QStringLiteral("TANK-01"))->size(), 70);
    const Result<ImportReport> refused = (*opened)->importFile(downloads(3)[2]);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().cause, RegisterProblem::ReadOnly);
    EXPECT_TRUE(refused.failure().causeText().contains(QLatin1String("read-only file system")))
        << refused.failure().causeText().toStdString();
    EXPECT_EQ(readAll(registerPath), bytes);
}
