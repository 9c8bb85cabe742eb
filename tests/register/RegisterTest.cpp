// The probe register on real SQLite files and on a real PostgreSQL server of the test's own:
// successive overlapping downloads kept as one history, conflicts, refused probe types,
// undated readings, exclusions, events and the audit log, values that look like SQL, a
// register of a newer schema, and zerith-cli over it.

#include "cli/CliRunner.h"
#include "register/ProbeRegister.h"
#include "register/RegisterFiles.h"
#include "register/RegisterLocation.h"
#include "register/RegisterProblem.h"
#include "support/PostgresServer.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zerith;
using namespace zerith::test;

namespace {

RegisterLocation registerAt(const QString &name)
{
    const Result<RegisterLocation> location = parseRegisterLocation(name);
    EXPECT_TRUE(location.ok()) << name.toStdString();
    return location.ok() ? *location : RegisterLocation();
}

std::unique_ptr<ProbeRegister> openRegister(const QString &name)
{
    Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(registerAt(name));
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? std::string() : opened.failure().causeText().toStdString());
    return opened.ok() ? std::move(opened).value() : nullptr;
}

struct Cli
{
    int code;
    std::string out;
    std::string err;
};

Cli cli(const QStringList &arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int code = runCli(arguments, out, err);
    return {code, out.str(), err.str()};
}

QJsonArray jsonArray(const Cli &run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    return document.array();
}

enum class Backend { Sqlite, Postgres };

void PrintTo(Backend backend, std::ostream *out)
{
    *out << (backend == Backend::Sqlite ? "an SQLite file" : "a PostgreSQL server");
}

// Each case on an SQLite file and on a PostgreSQL server.
class RegisterTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres) {
            server = std::make_unique<PostgresServer>();
            ASSERT_TRUE(server->failure().isEmpty()) << server->failure().toStdString();
            registerPath = server->uri();
        }
    }

    // Sets the schema version the register says it has, behind the program's back.
    void setSchemaVersion(int version)
    {
        const QString sql
            = QStringLiteral("UPDATE register_info SET value = '%1' WHERE name = 'schema_version'").arg(version);
        if (server) {
            ASSERT_EQ(server->sql(sql), QString());
            return;
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(registerPath);
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    }

    // All the register holds: the file's bytes, or every table's rows on the server.
    QByteArray everything() const
    {
        if (!server)
            return readAll(registerPath);
        QString tables;
        for (const char *table : {"register_info", "probes", "sources", "readings", "exclusions", "events", "conflicts",
                                  "downloads", "audit"})
            tables += server->sql(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table))) + u'\n';
        return (tables
                + server->sql(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY 1")))
            .toUtf8();
    }

    QString file(const QString &name) const { return dir.filePath(name); }

    // Three downloads of TANK-01: days 0-39, 20-69 and 50-99 of 2026, the third with one
    // reading (day 60) written anew with another value.
    QStringList threeDownloads()
    {
        const QDate start(2026, 1, 1);
        ProbeBlock third = block(QStringLiteral("TANK-01"), start.addDays(50), 50);
        third.value
            = [](int day) { return day == 60 ? QStringLiteral("9.999") : QString::number(0.1 + day * 0.001, 'f', 3); };
        return {
            writeDataFile(file(QStringLiteral("jan.txt")), {block(QStringLiteral("TANK-01"), start, 40)}),
            writeDataFile(file(QStringLiteral("feb.txt")), {block(QStringLiteral("TANK-01"), start.addDays(20), 50)}),
            writeDataFile(file(QStringLiteral("mar.txt")), {third})};
    }

    QTemporaryDir dir;
    std::unique_ptr<PostgresServer> server;
    // The register's file, or the server's address.
    QString registerPath = dir.filePath(QStringLiteral("register.sqlite"));
};

INSTANTIATE_TEST_SUITE_P(Backends, RegisterTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend> &info) {
                             return std::string(info.param == Backend::Sqlite ? "Sqlite" : "Postgres");
                         });

} // namespace

TEST_P(RegisterTest, OverlappingDownloadsMakeOneHistoryWithTheirConflictsKeptAside)
{
    const QStringList downloads = threeDownloads();
    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    const struct
    {
        int added, alreadyThere, conflicts;
    } expected[] = {{40, 0, 0}, {30, 20, 0}, {30, 19, 1}};
    for (int i = 0; i < 3; ++i) {
        const Result<ImportReport> report = reg->importFile(downloads[i]);
        ASSERT_TRUE(report.ok()) << report.failure().causeText().toStdString();
        EXPECT_EQ(report->added, expected[i].added) << i;
        EXPECT_EQ(report->alreadyThere, expected[i].alreadyThere) << i;
        EXPECT_EQ(report->conflicts, expected[i].conflicts) << i;
        EXPECT_EQ(report->undated, 0);
    }
    const Result<QList<HistoryReading>> history = reg->history(QStringLiteral("TANK-01"));
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history->size(), 100);
    QSet<QDateTime> moments;
    for (qsizetype i = 0; i < history->size(); ++i) {
        moments.insert(history->at(i).takenAt);
        if (i > 0) {
            EXPECT_LT(history->at(i - 1).takenAt, history->at(i).takenAt);
        }
    }
    EXPECT_EQ(moments.size(), 100);
    // The register keeps what it had: day 60's first value, from February's file.
    const HistoryReading &day60 = history->at(60);
    EXPECT_EQ(day60.takenAt, QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(day60.valueText, QStringLiteral("0.160"));
    EXPECT_EQ(day60.sourceFile, QStringLiteral("feb.txt"));
    const Result<QList<ConflictEntry>> conflicts = reg->conflicts();
    ASSERT_TRUE(conflicts.ok());
    ASSERT_EQ(conflicts->size(), 1);
    EXPECT_EQ(conflicts->at(0).keptValue, QStringLiteral("0.160"));
    EXPECT_EQ(conflicts->at(0).keptSource, QStringLiteral("feb.txt"));
    EXPECT_EQ(conflicts->at(0).offeredValue, QStringLiteral("9.999"));
    EXPECT_EQ(conflicts->at(0).offeredSource, QStringLiteral("mar.txt"));
    EXPECT_EQ(*reg->downloads(QStringLiteral("TANK-01")), 3);

    // The same file again adds nothing and says so.
    const Result<ImportReport> again = reg->importFile(downloads[1]);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->alreadyImported);
    EXPECT_TRUE(again->summary().startsWith(QStringLiteral("feb.txt: already imported on ")))
        << again->summary().toStdString();
    EXPECT_EQ(reg->history(QStringLiteral("TANK-01"))->size(), 100);
    EXPECT_EQ(reg->conflicts()->size(), 1);
}

// A file that gives a probe's moment twice: the first reading is added, the second meets it
// (already there, or a conflict when its value differs), as it would in a later download.
TEST_P(RegisterTest, AFileRepeatingAMomentMeetsItsOwnFirstReading)
{
    const QDate start(2026, 1, 1);
    ProbeBlock again = block(QStringLiteral("TANK-02"), start.addDays(5), 10);
    again.value
        = [](int day) { return day == 7 ? QStringLiteral("9.999") : QString::number(0.1 + day * 0.001, 'f', 3); };
    const QString twice
        = writeDataFile(file(QStringLiteral("twice.txt")), {block(QStringLiteral("TANK-02"), start, 10), again});
    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    const Result<ImportReport> report = reg->importFile(twice);
    ASSERT_TRUE(report.ok()) << report.failure().causeText().toStdString();
    EXPECT_EQ(report->added, 15);
    EXPECT_EQ(report->alreadyThere, 4);
    EXPECT_EQ(report->conflicts, 1);
    EXPECT_EQ(reg->history(QStringLiteral("TANK-02"))->size(), 15);
    const Result<QList<ConflictEntry>> conflicts = reg->conflicts();
    ASSERT_TRUE(conflicts.ok());
    ASSERT_EQ(conflicts->size(), 1);
    EXPECT_EQ(conflicts->at(0).keptValue, QStringLiteral("0.107"));
    EXPECT_EQ(conflicts->at(0).offeredValue, QStringLiteral("9.999"));
}

TEST_P(RegisterTest, AProbeOfAnotherTypeIsRefusedAndUndatedReadingsAreCounted)
{
    const QDate start(2026, 1, 1);
    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    ASSERT_TRUE(
        reg->importFile(writeDataFile(file(QStringLiteral("a.txt")), {block(QStringLiteral("P1"), start, 5)})).ok());
    // P1 again, now as a galvanic probe, beside a new probe P2 with two readings of no date.
    const QString mixed = file(QStringLiteral("b.txt"));
    writeAll(mixed, "Veldrin Company\r\nKT2200 Corrosion Data Logger  Rev 2.10\r\nMemory Download\r\n"
                    "Probe Type: Galvanic\r\nProbe ID: P1\r\nReading#,Value,Date,Time\r\n1,0.5,01/01/2026,08:00\r\n"
                    "Veldrin Company\r\nKT2200 Corrosion Data Logger  Rev 2.10\r\nMemory Download\r\n"
                    "Probe Type: Galvanic\r\nProbe ID: P2\r\nReading#,Value,Date,Time\r\n1,0.5,01/01/2026,08:00\r\n"
                    "2,0.6,31/02/2026,08:00\r\n3,0.7,xx/01/2026,08:00\r\n4,0.8,04/01/2026,08:00\r\n");
    const Result<ImportReport> report = reg->importFile(mixed);
    ASSERT_TRUE(report.ok()) << report.failure().causeText().toStdString();
    ASSERT_EQ(report->refusedProbes.size(), 1);
    EXPECT_EQ(report->refusedProbes[0],
              QStringLiteral("Probe P1 is a Metal Loss probe in the register, but a Galvanic probe "
                             "in this file: its readings were not added."));
    EXPECT_EQ(report->added, 2);
    EXPECT_EQ(report->undated, 2);
    EXPECT_EQ(reg->history(QStringLiteral("P1"))->size(), 5);
    EXPECT_EQ(reg->history(QStringLiteral("P2"))->size(), 2);
}

TEST_P(RegisterTest, ExclusionsEventsAndDetailsAreKeptWithTheirReasonsInTheAuditLog)
{
    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    ASSERT_TRUE(reg->importFile(threeDownloads()[0]).ok());
    const QDateTime day3(QDate(2026, 1, 4), QTime(8, 0), Qt::UTC);
    EXPECT_EQ(reg->exclude(QStringLiteral("TANK-01"), day3, {}).failure().cause, RegisterProblem::MissingReason);
    ASSERT_TRUE(reg->exclude(QStringLiteral("TANK-01"), day3, QStringLiteral("probe cable loose")).ok());
    EXPECT_EQ(reg->exclude(QStringLiteral("TANK-01"), day3, QStringLiteral("again")).failure().cause,
              RegisterProblem::AlreadyExcluded);
    EXPECT_EQ(reg->exclude(QStringLiteral("TANK-01"), day3.addYears(1), QStringLiteral("x")).failure().cause,
              RegisterProblem::NoSuchReading);
    EXPECT_EQ(reg->exclude(QStringLiteral("NOPE"), day3, QStringLiteral("x")).failure().cause,
              RegisterProblem::NoSuchProbe);
    const HistoryReading excluded = reg->history(QStringLiteral("TANK-01"))->at(3);
    EXPECT_TRUE(excluded.excluded);
    EXPECT_EQ(excluded.reason, QStringLiteral("probe cable loose"));
    ASSERT_TRUE(reg->include(QStringLiteral("TANK-01"), day3, QStringLiteral("cable checked, reading sound")).ok());
    EXPECT_FALSE(reg->history(QStringLiteral("TANK-01"))->at(3).excluded);

    ASSERT_TRUE(
        reg->addEvent(QStringLiteral("TANK-01"), QDate(2026, 1, 20), QStringLiteral("inhibitor dose doubled")).ok());
    ASSERT_EQ(reg->events(QStringLiteral("TANK-01"))->size(), 1);
    ASSERT_TRUE(
        reg->setDetail(QStringLiteral("TANK-01"), ProbeDetail::Location, QStringLiteral("Tank 1, north wall")).ok());
    ASSERT_TRUE(reg->setDetail(QStringLiteral("TANK-01"), ProbeDetail::Location, QStringLiteral("Tank 1, east wall"),
                               QStringLiteral("moved"))
                    .ok());
    EXPECT_EQ(reg->probe(QStringLiteral("TANK-01"))->location, QStringLiteral("Tank 1, east wall"));

    const Result<QList<AuditEntry>> audit = reg->audit(QStringLiteral("TANK-01"));
    ASSERT_TRUE(audit.ok());
    QStringList what;
    for (const AuditEntry &entry : *audit)
        what << entry.what;
    EXPECT_EQ(what, (QStringList {QStringLiteral("probe added"), QStringLiteral("exclude"), QStringLiteral("include"),
                                  QStringLiteral("event"), QStringLiteral("location"), QStringLiteral("location")}));
    EXPECT_EQ(audit->at(1).reason, QStringLiteral("probe cable loose"));
    EXPECT_EQ(audit->last().oldValue, QStringLiteral("Tank 1, north wall"));
    EXPECT_EQ(audit->last().newValue, QStringLiteral("Tank 1, east wall"));
    EXPECT_EQ(audit->last().reason, QStringLiteral("moved"));
    // On a server the entry names the role the server let in, and the login the program ran
    // for beside it.
    EXPECT_EQ(audit->last().user, server ? QStringLiteral("postgres") : registerUserName());
    EXPECT_EQ(audit->last().clientUser, registerUserName());
}

// Values reach the database bound, never pasted into SQL: a probe ID of quotes and SQL is
// stored and found as typed.
TEST_P(RegisterTest, AProbeIdHoldingSqlIsStoredAsTyped)
{
    const QString evil = QStringLiteral("x'); DROP TABLE readings;--");
    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    ASSERT_TRUE(
        reg->importFile(writeDataFile(file(QStringLiteral("evil.txt")), {block(evil, QDate(2026, 1, 1), 3)})).ok());
    ASSERT_TRUE(reg->addEvent(evil, QDate(2026, 1, 2), QStringLiteral("it's \"quoted\"; --")).ok());
    const Result<QList<ProbeSummary>> probes = reg->probes(QDate(2026, 2, 1));
    ASSERT_TRUE(probes.ok());
    ASSERT_EQ(probes->size(), 1);
    EXPECT_EQ(probes->at(0).probeId, evil);
    EXPECT_EQ(reg->history(evil)->size(), 3);
    EXPECT_EQ(reg->events(evil)->at(0).text, QStringLiteral("it's \"quoted\"; --"));
}

// A register a newer program made is refused, and not a byte of it changes.
TEST_P(RegisterTest, ARegisterOfANewerSchemaIsRefusedUnchanged)
{
    openRegister(registerPath).reset();
    setSchemaVersion(99);
    const QByteArray before = everything();
    for (const auto opening : {ProbeRegister::Opening::CreateWhenMissing, ProbeRegister::Opening::ExistingOnly}) {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(registerAt(registerPath), opening);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.failure().cause, RegisterProblem::NewerSchema);
        EXPECT_TRUE(opened.failure().causeText().contains(QLatin1String("schema 99")))
            << opened.failure().causeText().toStdString();
    }
    const Cli refused = cli({QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"),
                             registerPath, threeDownloads()[0]});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("newer version of Zerith (schema 99"), std::string::npos) << refused.err;
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(QFile::exists(registerPath + QStringLiteral("-wal"))
                 && QFileInfo(registerPath + QStringLiteral("-wal")).size() > 0);
}

// A file that is no register (another program's database, or a damaged one) is reported and
// left exactly as it was.
TEST_P(RegisterTest, AFileThatIsNoRegisterIsLeftAsItIs)
{
    if (server) {
        // On a server: a database holding another program's tables.
        ASSERT_EQ(server->sql(QStringLiteral("CREATE TABLE invoices (n INTEGER); INSERT INTO invoices VALUES (7)")),
                  QString());
        const QByteArray before = everything();
        const Result<std::unique_ptr<ProbeRegister>> notOurs = ProbeRegister::open(registerAt(registerPath));
        ASSERT_FALSE(notOurs.ok());
        EXPECT_EQ(notOurs.failure().cause, RegisterProblem::NotARegister);
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(server->sql(QStringLiteral("SELECT n FROM invoices")), QStringLiteral("7"));
        return;
    }
    openRegister(registerPath)->importFile(threeDownloads()[0]).ok();
    QFile damaged(registerPath);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.write("This is not SQLite");
    damaged.close();
    const QByteArray before = readAll(registerPath);
    const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(registerAt(registerPath));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.failure().cause, RegisterProblem::NotADatabase);
    EXPECT_EQ(readAll(registerPath), before);

    const QString other = file(QStringLiteral("other.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE invoices (n INTEGER)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    const QByteArray otherBefore = readAll(other);
    const Result<std::unique_ptr<ProbeRegister>> notOurs = ProbeRegister::open(registerAt(other));
    ASSERT_FALSE(notOurs.ok());
    EXPECT_EQ(notOurs.failure().cause, RegisterProblem::NotARegister);
    EXPECT_EQ(readAll(other), otherBefore);
}

TEST_P(RegisterTest, TheCommandLineImportsListsAndShowsHistoriesAsJson)
{
    const QStringList downloads = threeDownloads();
    const Cli imported = cli(
        QStringList {QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"), registerPath}
        + downloads);
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "jan.txt: 40 new readings, 0 already there, 0 conflicts, 0 undated\n"
                            "feb.txt: 30 new readings, 20 already there, 0 conflicts, 0 undated\n"
                            "mar.txt: 30 new readings, 19 already there, 1 conflict, 0 undated\n");
    const Cli again = cli({QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"),
                           registerPath, downloads[0], file(QStringLiteral("missing.txt"))});
    EXPECT_EQ(again.code, 1) << "a file that is not in";
    EXPECT_NE(again.out.find("jan.txt: already imported on "), std::string::npos) << again.out;
    EXPECT_NE(again.err.find("missing.txt: no such file or folder"), std::string::npos) << again.err;

    const QJsonArray list = jsonArray(cli({QStringLiteral("register"), QStringLiteral("list"), QStringLiteral("--json"),
                                           QStringLiteral("--register"), registerPath}));
    ASSERT_EQ(list.size(), 1);
    const QJsonObject tank = list[0].toObject();
    EXPECT_EQ(tank.value(QStringLiteral("probe")).toString(), QStringLiteral("TANK-01"));
    EXPECT_EQ(tank.value(QStringLiteral("readings")).toInt(), 100);
    EXPECT_EQ(tank.value(QStringLiteral("firstReading")).toString(), QStringLiteral("2026-01-01"));
    EXPECT_EQ(tank.value(QStringLiteral("lastReading")).toString(), QStringLiteral("2026-04-10"));
    // 0.001 mils a day over the last 90 days: 0.365 mpy, Low.
    EXPECT_NEAR(tank.value(QStringLiteral("rateMpy")).toDouble(), 0.365, 0.0001);
    EXPECT_EQ(tank.value(QStringLiteral("severity")).toString(), QStringLiteral("Low"));
    EXPECT_NEAR(tank.value(QStringLiteral("lifeUsed")).toDouble(), 2.0, 0.05);

    const QJsonArray history = jsonArray(
        cli({QStringLiteral("register"), QStringLiteral("history"), QStringLiteral("TANK-01"), QStringLiteral("--from"),
             QStringLiteral("2026-03-01"), QStringLiteral("--to"), QStringLiteral("2026-03-02"),
             QStringLiteral("--json"), QStringLiteral("--register"), registerPath}));
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1].toObject().value(QStringLiteral("takenAt")).toString(), QStringLiteral("2026-03-02 08:00"));
    EXPECT_EQ(history[1].toObject().value(QStringLiteral("value")).toDouble(), 0.16);
    EXPECT_EQ(history[1].toObject().value(QStringLiteral("source")).toString(), QStringLiteral("feb.txt"));

    const Cli excluded = cli({QStringLiteral("register"), QStringLiteral("exclude"), QStringLiteral("TANK-01"),
                              QStringLiteral("--at"), QStringLiteral("2026-03-02 08:00"), QStringLiteral("--reason"),
                              QStringLiteral("spike"), QStringLiteral("--register"), registerPath});
    EXPECT_EQ(excluded.code, 0) << excluded.err;
    const Cli lines = cli({QStringLiteral("register"), QStringLiteral("history"), QStringLiteral("TANK-01"),
                           QStringLiteral("--from"), QStringLiteral("2026-03-02"), QStringLiteral("--to"),
                           QStringLiteral("2026-03-02"), QStringLiteral("--register"), registerPath});
    EXPECT_EQ(lines.out, "2026-03-02 08:00\t0.160\tfeb.txt\texcluded\tspike\n");
    const Cli conflicts
        = cli({QStringLiteral("register"), QStringLiteral("conflicts"), QStringLiteral("--register"), registerPath});
    EXPECT_EQ(conflicts.out, "TANK-01\t2026-03-02 08:00\t0.160\tfeb.txt\t9.999\tmar.txt\n");

    // The chart commands read a register's probe as they read a data file's.
    const Cli stats
        = cli({QStringLiteral("stats"), QStringLiteral("--register"), registerPath, QStringLiteral("TANK-01")});
    EXPECT_EQ(stats.code, 0) << stats.err;
    EXPECT_EQ(stats.out.substr(0, 11), "points: 99\n") << "the excluded reading is left out";

    // A backup is a register of its own.
    const QString copy = file(QStringLiteral("backup.sqlite"));
    EXPECT_EQ(
        cli({QStringLiteral("register"), QStringLiteral("backup"), copy, QStringLiteral("--register"), registerPath})
            .code,
        0);
    const std::unique_ptr<ProbeRegister> backup = openRegister(copy);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->history(QStringLiteral("TANK-01"))->size(), 100);

    // Usage: a subcommand, its arguments and its options.
    for (const QStringList &wrong :
         {QStringList {QStringLiteral("register")},
          QStringList {QStringLiteral("register"), QStringLiteral("frobnicate")},
          QStringList {QStringLiteral("register"), QStringLiteral("exclude"), QStringLiteral("TANK-01"),
                       QStringLiteral("--reason"), QStringLiteral("x")},
          QStringList {QStringLiteral("register"), QStringLiteral("history"), QStringLiteral("TANK-01"),
                       QStringLiteral("--from"), QStringLiteral("March")}})
        EXPECT_EQ(cli(wrong + QStringList {QStringLiteral("--register"), registerPath}).code, 2)
            << wrong.join(u' ').toStdString();
}

namespace {

// A data file of one block of an instrument without a probe life, from its reading lines.
QByteArray oneBlock(const QString &probeId, const QString &probeType, const QStringList &readingLines)
{
    QString text = QStringLiteral("Veldrin Company\r\nKT2200 Corrosion Data Logger  Rev 2.10\r\nMemory Download\r\n"
                                  "Probe Type: %1\r\nProbe ID: %2\r\nReading#,Value,Date,Time\r\n")
                       .arg(probeType, probeId);
    for (const QString &line : readingLines)
        text += line + QStringLiteral("\r\n");
    return text.toLatin1();
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Loggers write times with seconds, and on a 12-hour clock: every reading keeps a moment of
// its own. Where a file offers a moment again, a value it offered already is a repeat, and
// every other value is a conflict of its own: the counts the import gives are the rows kept.
TEST_P(RegisterTest, TimesWithSecondsKeepEveryReadingAndEveryValueOfferedIsKept)
{
    QStringList lines;
    int number = 0;
    const auto reading = [&](const QString &value, const QString &date, const QString &time) {
        lines << QStringLiteral("%1,%2,%3,%4").arg(++number).arg(value, date, time);
    };
    for (int i = 0; i < 12; ++i) {
        const int hour = 2 * i;
        reading(QString::number(1 + i * 0.01, 'f', 2), QStringLiteral("01/03/2026"),
                QStringLiteral("%1:00:%2").arg(twoDigits(hour), twoDigits(i * 5)));
        reading(QString::number(2 + i * 0.01, 'f', 2), QStringLiteral("02/03/2026"),
                QStringLiteral("%1:%2:00 %3")
                    .arg(hour % 12 == 0 ? 12 : hour % 12)
                    .arg(i % 2 ? QStringLiteral("30") : QStringLiteral("00"), hour < 12 ? "AM" : "PM"));
        reading(QString::number(3 + i * 0.01, 'f', 2), QStringLiteral("03/03/2026"),
                QStringLiteral("%1:00").arg(twoDigits(hour)));
    }
    // A second block repeats the third day: ten readings as they were, 04:00 with another
    // value, 06:00 with two other values, one of them twice.
    QStringList again;
    for (int i = 0; i < 12; ++i) {
        const QString value = i == 2   ? QStringLiteral("7.77")
                              : i == 3 ? QStringLiteral("8.88")
                                       : QString::number(3 + i * 0.01, 'f', 2);
        again << QStringLiteral("%1,%2,03/03/2026,%3:00").arg(i + 1).arg(value, twoDigits(2 * i));
    }
    again << QStringLiteral("13,9.99,03/03/2026,06:00") << QStringLiteral("14,8.88,03/03/2026,06:00");
    const QString path = file(QStringLiteral("seconds.txt"));
    writeAll(path, oneBlock(QStringLiteral("SEC-1"), QStringLiteral("LPR"), lines)
                       + oneBlock(QStringLiteral("SEC-1"), QStringLiteral("LPR"), again));

    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    const Result<ImportReport> report = reg->importFile(path);
    ASSERT_TRUE(report.ok()) << report.failure().causeText().toStdString();
    EXPECT_EQ(report->summary(),
              QStringLiteral("seconds.txt: 36 new readings, 11 already there, 3 conflicts, 0 undated"));
    const Result<QList<HistoryReading>> history = reg->history(QStringLiteral("SEC-1"));
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history->size(), 36);
    QStringList moments;
    for (const HistoryReading &r : *history)
        moments << registerTimeText(r.takenAt, r.timeKnown);
    EXPECT_EQ(QSet<QString>(moments.cbegin(), moments.cend()).size(), 36);
    EXPECT_TRUE(moments.contains(QStringLiteral("2026-03-01 02:00:05"))) << moments.join(u' ').toStdString();
    EXPECT_TRUE(moments.contains(QStringLiteral("2026-03-02 00:00"))) << "12:00:00 AM is midnight";
    EXPECT_TRUE(moments.contains(QStringLiteral("2026-03-02 20:00"))) << "8:00:00 PM";
    EXPECT_TRUE(moments.contains(QStringLiteral("2026-03-02 14:30"))) << "2:30:00 PM";
    const Result<QList<ConflictEntry>> conflicts = reg->conflicts(QStringLiteral("SEC-1"));
    ASSERT_TRUE(conflicts.ok());
    QStringList offered;
    for (const ConflictEntry &c : *conflicts)
        offered << registerTimeText(c.takenAt) + u' ' + c.keptValue + QStringLiteral(" -> ") + c.offeredValue;
    offered.sort();
    EXPECT_EQ(offered, (QStringList {QStringLiteral("2026-03-03 04:00 3.02 -> 7.77"),
                                     QStringLiteral("2026-03-03 06:00 3.03 -> 8.88"),
                                     QStringLiteral("2026-03-03 06:00 3.03 -> 9.99")}));

    // A reading with seconds is named by them.
    ASSERT_TRUE(reg->exclude(QStringLiteral("SEC-1"), QDateTime(QDate(2026, 3, 1), QTime(2, 0, 5), Qt::UTC),
                             QStringLiteral("spike"))
                    .ok());
    const Cli shown = cli({QStringLiteral("register"), QStringLiteral("history"), QStringLiteral("SEC-1"),
                           QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
                           QStringLiteral("2026-03-01"), QStringLiteral("--register"), registerPath});
    EXPECT_NE(shown.out.find("2026-03-01 02:00:05\t1.01\tseconds.txt\texcluded\tspike\n"), std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("2026-03-01 22:00:55\t"), std::string::npos) << "the day's last second is in it";
}

// A logger whose clock ran wrong writes readings dated years ahead: they are kept but held
// aside, and the last reading, the days since and the rate are those of the readings up to
// today, until someone includes them.
TEST_P(RegisterTest, ReadingsDatedAfterTheImportAreHeldAsideUntilIncluded)
{
    const QDate today = QDate::currentDate();
    const QString path
        = writeDataFile(file(QStringLiteral("clock.txt")), {block(QStringLiteral("CLK-1"), today.addDays(-60), 61),
                                                            block(QStringLiteral("CLK-1"), QDate(2031, 1, 1), 3)});
    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    const Result<ImportReport> report = reg->importFile(path);
    ASSERT_TRUE(report.ok()) << report.failure().causeText().toStdString();
    EXPECT_EQ(report->added, 64);
    EXPECT_EQ(report->heldAside, 3);
    EXPECT_TRUE(report->summary().endsWith(QLatin1String(", 3 held aside (dated after the import)")))
        << report->summary().toStdString();

    const auto lastReading = [&]() { return reg->probe(QStringLiteral("CLK-1"))->lastReading.date(); };
    Result<ProbeSummary> probe = reg->probe(QStringLiteral("CLK-1"));
    ASSERT_TRUE(probe.ok());
    EXPECT_EQ(probe->lastReading.date(), today);
    EXPECT_EQ(probe->daysSinceLast, 0);
    ASSERT_TRUE(probe->rateMpy.has_value()) << "the 90 days up to today give the rate";
    EXPECT_NEAR(*probe->rateMpy, 0.365, 0.001);
    EXPECT_EQ(probe->readings, 64);
    const Result<QList<HistoryReading>> history = reg->history(QStringLiteral("CLK-1"));
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history->size(), 64);
    for (qsizetype i = 61; i < 64; ++i) {
        EXPECT_TRUE(history->at(i).excluded) << i;
        EXPECT_TRUE(history->at(i).reason.startsWith(QLatin1String("held aside: dated more than a day after its "
                                                                   "import")))
            << history->at(i).reason.toStdString();
    }
    EXPECT_FALSE(history->at(60).excluded);
    const Result<QList<AuditEntry>> audit = reg->audit();
    ASSERT_TRUE(audit.ok());
    EXPECT_TRUE(std::any_of(audit->cbegin(), audit->cend(),
                            [](const AuditEntry &e) { return e.what == QLatin1String("held aside"); }));

    // Included, a reading counts as any other; excluded again, the history ends before it.
    const QDateTime ahead(QDate(2031, 1, 3), QTime(8, 0), Qt::UTC);
    ASSERT_TRUE(reg->include(QStringLiteral("CLK-1"), ahead, QStringLiteral("the clock was right")).ok());
    EXPECT_EQ(lastReading(), QDate(2031, 1, 3));
    ASSERT_TRUE(reg->exclude(QStringLiteral("CLK-1"), ahead, QStringLiteral("it was not")).ok());
    ASSERT_TRUE(
        reg->exclude(QStringLiteral("CLK-1"), QDateTime(today, QTime(8, 0), Qt::UTC), QStringLiteral("spike")).ok());
    EXPECT_EQ(lastReading(), today.addDays(-1));
}

// A file none of whose readings the register can keep (its probe is of another type there, its
// block names no probe, it has no dated reading) is refused with the reason and not noted as
// imported: once the register is put right it goes in.
TEST_P(RegisterTest, AFileThatAddsNothingIsRefusedAndNotNotedAsImported)
{
    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    ASSERT_TRUE(reg->importFile(writeDataFile(file(QStringLiteral("a.txt")),
                                              {block(QStringLiteral("P1"), QDate(2026, 1, 1), 5)}))
                    .ok());
    const QStringList reading {QStringLiteral("1,0.5,10/01/2026,08:00")};
    const struct
    {
        const char *name;
        QByteArray text;
        QString why;
    } cases[] = {
        {"lpr.txt", oneBlock(QStringLiteral("P1"), QStringLiteral("LPR"), reading),
         QStringLiteral("Probe P1 is a Metal Loss probe in the register, but an LPR probe in this file: its readings "
                        "were not added.")},
        {"galvanic.txt", oneBlock(QStringLiteral("P1"), QStringLiteral("Galvanic"), reading),
         QStringLiteral("but a Galvanic probe")},
        {"no-id.txt", oneBlock(QString(), QStringLiteral("LPR"), reading),
         QStringLiteral("A block of this file gives no probe ID (its \"Probe ID:\" line is empty)")},
        {"undated.txt",
         oneBlock(QStringLiteral("P9"), QStringLiteral("LPR"), {QStringLiteral("1,0.5,31/02/2026,08:00")}),
         QStringLiteral("none of its readings has a date")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QLatin1String(c.name));
        writeAll(path, c.text);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Result<ImportReport> refused = reg->importFile(path);
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.failure().cause, RegisterProblem::FileRefused);
            EXPECT_TRUE(refused.failure().causeText().contains(c.why)) << refused.failure().causeText().toStdString();
        }
        const Cli run = cli(
            {QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"), registerPath, path});
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.why.toStdString()), std::string::npos) << run.err;
    }
    EXPECT_EQ(reg->probes(QDate::currentDate())->size(), 1) << "no probe was added for a refused file";
    const Result<QList<AuditEntry>> audit = reg->audit();
    ASSERT_TRUE(audit.ok());
    EXPECT_EQ(std::count_if(audit->cbegin(), audit->cend(),
                            [](const AuditEntry &e) { return e.what == QLatin1String("import"); }),
              1);
}

// Each download's span (and logger) is the probe's from that download on: a later element's
// span, not the first one's, gives its life used; a download of older readings imported later
// changes nothing. In a file of several blocks each probe's life is worked out from its own.
TEST_P(RegisterTest, AProbesSpanFollowsItsDownloads)
{
    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    ProbeBlock first = block(QStringLiteral("TANK-01"), QDate(2026, 1, 1), 40);
    ProbeBlock second = block(QStringLiteral("TANK-01"), QDate(2026, 2, 10), 40);
    second.probeLife = QStringLiteral("20");
    second.instrument = QStringLiteral("KT4410E");
    ProbeBlock older = block(QStringLiteral("TANK-01"), QDate(2025, 12, 1), 10);
    older.probeLife = QStringLiteral("5");
    for (const auto &[name, b] : {std::pair {"first.txt", first}, std::pair {"second.txt", second}})
        ASSERT_TRUE(reg->importFile(writeDataFile(file(QLatin1String(name)), {b})).ok()) << name;
    Result<ProbeSummary> tank = reg->probe(QStringLiteral("TANK-01"));
    ASSERT_TRUE(tank.ok());
    EXPECT_EQ(tank->span, QStringLiteral("20"));
    EXPECT_EQ(tank->instrument, QStringLiteral("KT4410E"));
    ASSERT_TRUE(tank->lifeUsedPercent.has_value());
    // The last reading, day 79: 0.179 mils of 20.
    EXPECT_NEAR(*tank->lifeUsedPercent, 0.895, 1e-9);
    ASSERT_TRUE(reg->importFile(writeDataFile(file(QStringLiteral("older.txt")), {older})).ok());
    EXPECT_EQ(reg->probe(QStringLiteral("TANK-01"))->span, QStringLiteral("20"));

    ProbeBlock wide = block(QStringLiteral("TANK-02"), QDate(2026, 1, 1), 40);
    wide.probeLife = QStringLiteral("40");
    const QString twoBlocks = writeDataFile(file(QStringLiteral("two-blocks.txt")), {first, wide});
    const Cli life = cli({QStringLiteral("life"), twoBlocks, QStringLiteral("TANK-01")});
    EXPECT_EQ(life.code, 0) << life.err;
    // 0.139 mils of the 10 its own block gives, not of the second block's 40.
    EXPECT_EQ(life.out.substr(0, life.out.find('\n')), "Life used: 1.4 %");
}

// A register that an earlier version made (schema 1, kept as the fixture it made) is brought
// up to date when it is opened: every row comes across, what each download gave is filled in,
// the step is audited, and it takes imports as a new one does.
TEST_P(RegisterTest, ARegisterOfTheFirstSchemaIsBroughtUpToDateWithEveryRow)
{
    if (server) {
        const QString restored
            = server->sql(QString::fromUtf8(readAll(QStringLiteral(ZERITH_FIXTURES "/register-v1.pgsql"))));
        ASSERT_FALSE(restored.startsWith(QLatin1String("ERROR"))) << restored.toStdString();
    } else {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZERITH_FIXTURES "/register-v1.sqlite"), registerPath));
        QFile::setPermissions(registerPath, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QStringList tables {QStringLiteral("probes"),     QStringLiteral("sources"), QStringLiteral("readings"),
                              QStringLiteral("exclusions"), QStringLiteral("events"),  QStringLiteral("conflicts"),
                              QStringLiteral("audit")};
    const auto rowsOf = [&](const QString &table) -> QStringList {
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table);
        if (server)
            return server->sql(sql).split(u'\n', Qt::SkipEmptyParts);
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(registerPath);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            while (q.next()) {
                QStringList values;
                for (int c = 0; c < q.record().count(); ++c)
                    values << q.value(c).toString();
                rows << values.join(u'|');
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        return rows;
    };
    QHash<QString, QStringList> before;
    for (const QString &table : tables)
        before.insert(table, rowsOf(table));
    ASSERT_EQ(before.value(QStringLiteral("readings")).size(), 51);
    ASSERT_EQ(before.value(QStringLiteral("conflicts")).size(), 1);
    ASSERT_FALSE(before.value(QStringLiteral("exclusions")).isEmpty());
    ASSERT_EQ(before.value(QStringLiteral("events")).size(), 1);
    if (server) {
        // On a server only the tables' owner may change them: anyone else is told so, and the
        // register stays as it was.
        ASSERT_EQ(server->sql(QStringLiteral("CREATE ROLE dave LOGIN; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL "
                                             "TABLES IN SCHEMA public TO dave")),
                  QString());
        const Result<std::unique_ptr<ProbeRegister>> refused = ProbeRegister::open(registerAt(server->uri("dave")));
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.failure().cause, RegisterProblem::ReadOnly);
        EXPECT_TRUE(refused.failure().causeText().contains(QLatin1String("which only its owner may do")))
            << refused.failure().causeText().toStdString();
        for (const QString &table : tables)
            EXPECT_EQ(rowsOf(table), before.value(table)) << table.toStdString();
    }

    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    for (const QString &table : tables) {
        QStringList after = rowsOf(table);
        if (table == QLatin1String("audit")) {
            // (Entries gained the client's login, empty for those of schema 1.)
            after = after.mid(0, before.value(table).size());
            for (QString &row : after)
                row = row.section(u'|', 0, -2);
        }
        EXPECT_EQ(after, before.value(table)) << table.toStdString();
    }
    EXPECT_EQ(rowsOf(QStringLiteral("downloads")).size(), 3) << "TANK-01 from one file, GAL-7 and LPR-2 from another";
    const Result<QList<AuditEntry>> audit = reg->audit();
    ASSERT_TRUE(audit.ok());
    QStringList steps;
    for (const AuditEntry &entry : *audit)
        if (entry.what == QLatin1String("schema updated"))
            steps << entry.oldValue + QStringLiteral(" -> ") + entry.newValue;
    QStringList expectedSteps;
    for (int from = 1; from < ProbeRegister::SchemaVersion; ++from)
        expectedSteps << QStringLiteral("schema %1 -> schema %2").arg(from).arg(from + 1);
    EXPECT_EQ(steps, expectedSteps);
    EXPECT_EQ(reg->probe(QStringLiteral("TANK-01"))->span, QStringLiteral("10"));
    EXPECT_EQ(reg->conflicts()->size(), 1);

    // It takes a new download as a new register does, and a second value of a moment.
    ProbeBlock later = block(QStringLiteral("TANK-01"), QDate(2000, 4, 17), 3);
    later.value = [](int) { return QStringLiteral("5.5"); };
    const Result<ImportReport> report = reg->importFile(writeDataFile(file(QStringLiteral("later.txt")), {later}));
    ASSERT_TRUE(report.ok()) << report.failure().causeText().toStdString();
    EXPECT_EQ(report->added, 2);
    EXPECT_EQ(report->conflicts, 1);
    EXPECT_EQ(reg->conflicts()->size(), 2);
}

namespace {

// The readings of a long download: one every 61 seconds from 2020 on, values of 0 to 6
// decimals, some lines padded so that their CR LF ends exactly on a 64 KiB read boundary.
struct LongDownload
{
    QByteArray text;
    QStringList moments;
    QStringList values;
};

LongDownload longDownload(int readings)
{
    LongDownload d;
    d.text = "Veldrin Company\r\nKT2200 Corrosion Data Logger  Rev 2.10\r\nMemory Download\r\nProbe Type: LPR\r\n"
             "Probe ID: LONG-1\r\nReading#,Value,Date,Time\r\n";
    d.moments.reserve(readings);
    d.values.reserve(readings);
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    constexpr qsizetype Boundary = 64 * 1024;
    for (int i = 0; i < readings; ++i) {
        const QDateTime at = start.addSecs(qint64(i) * 61);
        const QString value = QString::number(i % 1000 / 7.0, 'f', i % 7);
        QByteArray line
            = QStringLiteral("%1,%2,%3,%4")
                  .arg(i + 1)
                  .arg(value, at.toString(QStringLiteral("dd/MM/yyyy")), at.toString(QStringLiteral("HH:mm:ss")))
                  .toLatin1();
        // Trailing blanks (which the time's reading passes over) bring the line's end onto
        // the next boundary when it falls within reach.
        const qsizetype end = d.text.size() + line.size();
        const qsizetype next = (end / Boundary + 1) * Boundary - 2;
        if (next - end < 8)
            line += QByteArray(next - end, ' ');
        d.text += line + "\r\n";
        d.moments << registerTimeText(at);
        d.values << value;
    }
    return d;
}

// Runs zerith-cli with the arguments; its exit status and the most memory it held (KiB).
std::pair<int, long> runMeasured(const QStringList &arguments)
{
    std::vector<QByteArray> bytes {QByteArray(ZERITH_CLI)};
    for (const QString &argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage
    {
    };
    ::wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

} // namespace

// A download of 400,000 readings (the data table's limit is 10,000) goes into the register
// whole, read as it goes: importing it takes hardly more memory than importing one of 20,000,
// and every reading is in the history exactly as written, those whose line ends on a read
// boundary too.
TEST(RegisterLongDownload, ADownloadOfAnyLengthGoesInWholeInBoundedMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const LongDownload small = longDownload(20000);
    const LongDownload large = longDownload(400000);
    ASSERT_GT(large.text.size(), 200 * 64 * 1024);
    const QString smallFile = dir.filePath(QStringLiteral("small.txt"));
    const QString largeFile = dir.filePath(QStringLiteral("large.txt"));
    writeAll(smallFile, small.text);
    writeAll(largeFile, large.text);
    const auto [smallCode, smallPeak]
        = runMeasured({QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"),
                       dir.filePath(QStringLiteral("small.sqlite")), smallFile});
    ASSERT_EQ(smallCode, 0);
    const QString registerPath = dir.filePath(QStringLiteral("large.sqlite"));
    const auto [largeCode, largePeak] = runMeasured(
        {QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"), registerPath, largeFile});
    ASSERT_EQ(largeCode, 0);
    // Twenty times the readings: the rows of a file kept whole would take a hundred megabytes
    // more; a batch at a time takes the same.
    EXPECT_LT(largePeak - smallPeak, 24 * 1024) << smallPeak << " KiB for 20,000, " << largePeak << " for 400,000";

    const std::unique_ptr<ProbeRegister> reg = openRegister(registerPath);
    ASSERT_TRUE(reg);
    const Result<QList<HistoryReading>> history = reg->history(QStringLiteral("LONG-1"));
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history->size(), large.moments.size());
    for (qsizetype i = 0; i < history->size(); ++i) {
        const HistoryReading &r = history->at(i);
        ASSERT_EQ(registerTimeText(r.takenAt, r.timeKnown), large.moments[i]) << i;
        ASSERT_EQ(r.valueText, large.values[i]) << i;
    }
}
