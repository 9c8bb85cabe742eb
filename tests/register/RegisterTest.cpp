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
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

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
    EXPECT_EQ(audit->last().user, registerUserName());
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
