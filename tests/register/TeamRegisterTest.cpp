// A team's register on a real PostgreSQL server of the test's own: its roles made by
// zerith-cli register init, ten programs importing overlapping files at once, a user who may
// only read, the server stopped in the middle of an import, and registers copied between an
// SQLite file and the server.

#include "register/ProbeRegister.h"
#include "register/RegisterFiles.h"
#include "register/RegisterLocation.h"
#include "register/RegisterProblem.h"
#include "support/PostgresServer.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <list>

#include <unistd.h>

using namespace zerith;
using namespace zerith::test;

namespace {

const QString Cli = QStringLiteral(ZERITH_CLI);

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

// zerith-cli run in a session of its own, without a terminal it could ask a password at.
CliRun cli(const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(), int waitMs = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(Cli, arguments);
    CliRun run;
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("zerith-cli did not finish");
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

CliRun registerCli(const QString &registerName, const QStringList &arguments,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return cli(QStringList {QStringLiteral("register")} + arguments
                   + QStringList {QStringLiteral("--register"), registerName},
               environment);
}

// What a register holds, as lines that do not depend on its kind: the probes, each reading
// (probe, moment, value, file, exclusion), the conflicts, events and audit entries.
struct Contents
{
    QStringList probes;
    QStringList readings;
    QStringList conflicts;
    QStringList events;
    QStringList audit;
    bool operator==(const Contents &other) const = default;
};

Contents contentsOf(const QString &registerName)
{
    Contents contents;
    const Result<RegisterLocation> location = parseRegisterLocation(registerName);
    Result<std::unique_ptr<ProbeRegister>> opened
        = ProbeRegister::open(*location, ProbeRegister::Opening::ExistingOnly);
    EXPECT_TRUE(opened.ok()) << (opened ? std::string() : opened.failure().causeText().toStdString());
    if (!opened)
        return contents;
    ProbeRegister &reg = **opened;
    const Result<QList<ProbeSummary>> probes = reg.probes(QDate(2030, 1, 1));
    EXPECT_TRUE(probes.ok());
    for (const ProbeSummary &probe : probes ? *probes : QList<ProbeSummary>()) {
        contents.probes
            << QStringList {probe.probeId, probe.probeType, probe.location, QString::number(probe.readings)}.join(u'|');
        const Result<QList<HistoryReading>> history = reg.history(probe.probeId);
        for (const HistoryReading &r : history ? *history : QList<HistoryReading>())
            contents.readings << QStringList {probe.probeId, registerTimeText(r.takenAt, r.timeKnown), r.valueText,
                                              r.sourceFile, r.excluded ? r.reason : QString()}
                                     .join(u'|');
        const Result<QList<RegisterEvent>> events = reg.events(probe.probeId);
        for (const RegisterEvent &e : events ? *events : QList<RegisterEvent>())
            contents.events << QStringList {probe.probeId, e.date.toString(Qt::ISODate), e.text, e.enteredBy}.join(
                u'|');
    }
    const Result<QList<ConflictEntry>> conflicts = reg.conflicts();
    for (const ConflictEntry &c : conflicts ? *conflicts : QList<ConflictEntry>())
        contents.conflicts << QStringList {c.probeId,      registerTimeText(c.takenAt),
                                           c.keptValue,    c.keptSource,
                                           c.offeredValue, c.offeredSource}
                                  .join(u'|');
    const Result<QList<AuditEntry>> audit = reg.audit();
    for (const AuditEntry &a : audit ? *audit : QList<AuditEntry>())
        contents.audit << QStringList {a.what, a.probeId, a.oldValue, a.newValue, a.reason}.join(u'|');
    return contents;
}

class TeamRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString(); }

    // Downloads of two probes, `days` days of each from `start` on, each starting `step` days
    // after the last: successive downloads overlap. Every odd one gives its first day's reading
    // of TANK-01 another value than the one before it: a conflict only those two files make.
    // (Long histories start early enough to end before today: later readings are held aside.)
    QStringList downloads(int count, int days = 40, int step = 30, QDate start = QDate(2026, 1, 1))
    {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            const QDate first = start.addDays(step * i);
            ProbeBlock tank1 = block(QStringLiteral("TANK-01"), first, days);
            if (i % 2 == 1) {
                const int changedDay = int(QDate(2026, 1, 1).daysTo(first));
                tank1.value = [changedDay](int day) {
                    return day == changedDay ? QStringLiteral("9.%1").arg(day)
                                             : QString::number(0.1 + day * 0.001, 'f', 3);
                };
            }
            files << writeDataFile(dir.filePath(QStringLiteral("d%1.txt").arg(i, 2, 10, QLatin1Char('0'))),
                                   {tank1, block(QStringLiteral("TANK-02"), first, days)});
        }
        return files;
    }

    PostgresServer server;
    QTemporaryDir dir;
};

} // namespace

// register init makes the register and its two roles, and again changes nothing. A user in
// the editor role adds and changes; a user in the reader role reads, and every change it
// tries is refused with a message, the register as it was.
TEST_F(TeamRegisterTest, TheReaderRoleReadsAndTheEditorRoleWrites)
{
    const QString admin = server.uri();
    for (int time = 0; time < 2; ++time) {
        const CliRun init = registerCli(admin, {QStringLiteral("init")});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
        EXPECT_TRUE(init.out.contains(QLatin1String("zerith_reader"))) << init.out.toStdString();
    }
    EXPECT_EQ(server.sql(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname LIKE 'zerith%' ORDER BY 1")),
              QStringLiteral("zerith_editor\nzerith_reader"));
    EXPECT_EQ(server.sql(QStringLiteral("SELECT value FROM register_info WHERE name = 'schema_version'")),
              QString::number(ProbeRegister::SchemaVersion));
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE carol LOGIN IN ROLE zerith_reader; CREATE ROLE dave LOGIN IN ROLE "
                                        "zerith_editor")),
              QString());

    // Dave edits: imports, excludes and takes it back, notes an event.
    const QString asDave = server.uri(QStringLiteral("dave"));
    const QStringList files = downloads(3);
    const CliRun imported = registerCli(asDave, {QStringLiteral("import"), files[0], files[1]});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    const QStringList at {QStringLiteral("TANK-01"), QStringLiteral("--at"), QStringLiteral("2026-01-05 08:00"),
                          QStringLiteral("--reason"), QStringLiteral("cable loose")};
    EXPECT_EQ(registerCli(asDave, QStringList {QStringLiteral("exclude")} + at).code, 0);
    EXPECT_EQ(registerCli(asDave, QStringList {QStringLiteral("include")} + at).code, 0);
    EXPECT_EQ(registerCli(asDave, QStringList {QStringLiteral("exclude")} + at).code, 0);
    EXPECT_EQ(registerCli(asDave,
                          {QStringLiteral("event"), QStringLiteral("TANK-01"), QStringLiteral("--date"),
                           QStringLiteral("2026-01-20"), QStringLiteral("--text"), QStringLiteral("inhibitor doubled")})
                  .code,
              0);
    {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(*parseRegisterLocation(asDave));
        ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
        EXPECT_FALSE((*opened)->readOnly()) << (*opened)->readOnlyReason().toStdString();
        EXPECT_TRUE((*opened)
                        ->setDetail(QStringLiteral("TANK-01"), ProbeDetail::Location, QStringLiteral("Tank 1, north"),
                                    QStringLiteral("surveyed"))
                        .ok());
    }
    const Contents before = contentsOf(admin);
    ASSERT_EQ(before.readings.size(), 140);
    EXPECT_TRUE(before.probes.contains(QStringLiteral("TANK-01|Metal Loss|Tank 1, north|70")));
    EXPECT_EQ(before.events.size(), 1);

    // Carol reads: the list, a history, the audit log.
    const QString asCarol = server.uri(QStringLiteral("carol"));
    const CliRun list = registerCli(asCarol, {QStringLiteral("list"), QStringLiteral("--json")});
    EXPECT_EQ(list.code, 0) << list.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(list.out.toUtf8()).array().size(), 2);
    EXPECT_EQ(registerCli(asCarol, {QStringLiteral("history"), QStringLiteral("TANK-01")}).out.count(u'\n'), 70);
    EXPECT_EQ(registerCli(asCarol, {QStringLiteral("audit")}).code, 0);
    // And may change nothing.
    const QList<QStringList> changes {
        {QStringLiteral("import"), files[2]},
        QStringList {QStringLiteral("include")} + at,
        {QStringLiteral("exclude"), QStringLiteral("TANK-02"), QStringLiteral("--at"),
         QStringLiteral("2026-01-05 08:00"), QStringLiteral("--reason"), QStringLiteral("x")},
        {QStringLiteral("event"), QStringLiteral("TANK-01"), QStringLiteral("--date"), QStringLiteral("2026-01-21"),
         QStringLiteral("--text"), QStringLiteral("x")},
        {QStringLiteral("init")},
    };
    for (const QStringList &change : changes) {
        const CliRun refused = registerCli(asCarol, change);
        EXPECT_EQ(refused.code, 1) << change.join(u' ').toStdString() << "\n" << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QLatin1String("the register may only be read"))
                    || refused.err.contains(QLatin1String("permission denied")))
            << change.join(u' ').toStdString() << "\n"
            << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(QLatin1String("DETAIL")));
    }
    const CliRun refusedImport = registerCli(asCarol, {QStringLiteral("import"), files[2]});
    EXPECT_TRUE(refusedImport.err.contains(QLatin1String("carol may only read the register")))
        << refusedImport.err.toStdString();
    {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(*parseRegisterLocation(asCarol));
        ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
        EXPECT_TRUE((*opened)->readOnly());
        EXPECT_EQ(
            (*opened)->setDetail(QStringLiteral("TANK-01"), ProbeDetail::Notes, QStringLiteral("x")).failure().cause,
            RegisterProblem::ReadOnly);
    }
    EXPECT_EQ(contentsOf(admin), before);

    // Dave's grant taken away while his program has the register open: the server refuses
    // each change, which says so, and nothing is written.
    {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(*parseRegisterLocation(asDave));
        ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
        ASSERT_EQ(server.sql(QStringLiteral("REVOKE zerith_editor FROM dave; GRANT zerith_reader TO dave")), QString());
        const Result<void> event
            = (*opened)->addEvent(QStringLiteral("TANK-01"), QDate(2026, 1, 22), QStringLiteral("late"));
        ASSERT_FALSE(event.ok());
        EXPECT_EQ(event.failure().cause, RegisterProblem::ReadOnly);
        EXPECT_EQ(event.failure().causeText(),
                  QStringLiteral("the register may only be read: permission denied for table events"));
        const Result<ImportReport> import = (*opened)->importFile(files[2]);
        ASSERT_FALSE(import.ok());
        EXPECT_EQ(import.failure().cause, RegisterProblem::ReadOnly) << import.failure().causeText().toStdString();
        EXPECT_TRUE((*opened)->history(QStringLiteral("TANK-01")).ok()) << "the connection goes on";
    }
    EXPECT_EQ(contentsOf(admin), before);

    // Should the program's own check miss it, the server refuses: Carol's writes through SQL.
    EXPECT_TRUE(
        server.sql(QStringLiteral("SET ROLE carol; INSERT INTO audit (at, by_user, what) VALUES ('x', 'carol', 'x')"))
            .contains(QLatin1String("permission denied")));
    // A user in neither role cannot even read.
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE eve LOGIN")), QString());
    const CliRun eve = registerCli(server.uri(QStringLiteral("eve")), {QStringLiteral("list")});
    EXPECT_EQ(eve.code, 1);
    EXPECT_TRUE(eve.err.contains(QLatin1String("the role eve may not read the register"))) << eve.err.toStdString();
}

// A role whose login needs a password: zerith-cli takes it from libpq's password file (or
// asks at a terminal, below); without either it says where the password goes. The password
// never reaches the program's output.
TEST_F(TeamRegisterTest, APasswordComesFromThePasswordFileOrTheTerminal)
{
    ASSERT_EQ(registerCli(server.uri(), {QStringLiteral("init")}).code, 0);
    ASSERT_EQ(registerCli(server.uri(), {QStringLiteral("import"), downloads(1)[0]}).code, 0);
    const QString password = QStringLiteral("pass word's: \\x");
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE dora LOGIN PASSWORD 'pass word''s: \\x' IN ROLE zerith_editor")),
              QString());
    ASSERT_TRUE(server.requirePasswordOf(QStringLiteral("dora")));
    const QString uri = server.uri(QStringLiteral("dora"));

    const auto withPasswordFile = [&](const QString &line) {
        const QString path = dir.filePath(QStringLiteral("pgpass"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(line.toUtf8() + '\n');
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // libpq reads no other
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"), path);
        environment.remove(QStringLiteral("PGPASSWORD"));
        return environment;
    };
    // In libpq's password file a colon and a backslash are escaped with a backslash.
    QString escaped = password;
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u':', QLatin1String("\\:"));
    const CliRun fromFile
        = registerCli(uri, {QStringLiteral("list")}, withPasswordFile(QStringLiteral("*:*:*:dora:") + escaped));
    EXPECT_EQ(fromFile.code, 0) << fromFile.err.toStdString();
    EXPECT_TRUE(fromFile.out.startsWith(QLatin1String("TANK-01"))) << fromFile.out.toStdString();

    const CliRun none = registerCli(uri, {QStringLiteral("list")}, withPasswordFile(QStringLiteral("*:*:*:eve:x")));
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains(QLatin1String("asks for a password (put it in ~/.pgpass"))) << none.err.toStdString();
    const CliRun wrong
        = registerCli(uri, {QStringLiteral("list")}, withPasswordFile(QStringLiteral("*:*:*:dora:nope")));
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("password authentication failed for user \"dora\"")))
        << wrong.err.toStdString();

    // At a terminal (a pseudo-terminal that script(1) gives it) the password is asked for and
    // not echoed.
    QProcess terminal;
    terminal.setProcessEnvironment(withPasswordFile(QStringLiteral("*:*:*:eve:x")));
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    terminal.start(QStringLiteral("script"),
                   {QStringLiteral("-qec"), QStringLiteral("%1 register list --register '%2'").arg(Cli, uri),
                    QStringLiteral("/dev/null")});
    ASSERT_TRUE(terminal.waitForStarted());
    QByteArray seen;
    const QDeadlineTimer deadline(60000);
    while (!seen.contains("Password of ") && !deadline.hasExpired())
        if (terminal.waitForReadyRead(1000))
            seen += terminal.readAll();
    ASSERT_TRUE(seen.contains("Password of PostgreSQL zerith")) << seen.toStdString();
    terminal.write(password.toUtf8() + '\n');
    ASSERT_TRUE(terminal.waitForFinished(60000));
    seen += terminal.readAll();
    EXPECT_EQ(terminal.exitCode(), 0) << seen.toStdString();
    EXPECT_TRUE(seen.contains("TANK-01")) << seen.toStdString();
    EXPECT_FALSE(seen.contains("pass word")) << seen.toStdString();
}

// Over the network the connection is encrypted as the address's sslmode says: a server that
// takes TCP connections only with TLS refuses sslmode=disable; require connects; verify-full
// connects when the certificate the address names vouches for the server, and refuses to when
// it does not.
TEST_F(TeamRegisterTest, TlsIsUsedAsTheAddressSslmodeSays)
{
    ASSERT_TRUE(server.serveTls()) << server.failure().toStdString();
    ASSERT_EQ(registerCli(server.uri(), {QStringLiteral("init")}).code, 0);
    ASSERT_EQ(registerCli(server.uri(), {QStringLiteral("import"), downloads(1)[0]}).code, 0);

    const CliRun plain = registerCli(server.tcpUri(QStringLiteral("sslmode=disable")), {QStringLiteral("list")});
    EXPECT_EQ(plain.code, 1);
    EXPECT_TRUE(plain.err.contains(QLatin1String("no encryption"))) << plain.err.toStdString();

    const CliRun required = registerCli(server.tcpUri(QStringLiteral("sslmode=require")), {QStringLiteral("list")});
    EXPECT_EQ(required.code, 0) << required.err.toStdString();
    EXPECT_TRUE(required.out.startsWith(QLatin1String("TANK-01"))) << required.out.toStdString();
    const CliRun verified
        = registerCli(server.tcpUri(QStringLiteral("sslmode=verify-full&sslrootcert=") + server.tlsCertificate()),
                      {QStringLiteral("import"), downloads(2)[1]});
    EXPECT_EQ(verified.code, 0) << verified.err.toStdString();

    // A certificate of another server vouches for nothing here.
    const QString stranger = dir.filePath(QStringLiteral("stranger.crt"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"),
                   dir.filePath(QStringLiteral("stranger.key")), QStringLiteral("-out"), stranger});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0);
    const CliRun refused = registerCli(server.tcpUri(QStringLiteral("sslmode=verify-full&sslrootcert=") + stranger),
                                       {QStringLiteral("list")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QLatin1String("certificate verify failed"))) << refused.err.toStdString();
}

// Ten programs importing overlapping files into a new register at the same moment: every
// reading is in it once, every conflict once, and it holds what importing them one after the
// other into an SQLite file gives.
TEST_F(TeamRegisterTest, TenProgramsImportingAtOnceKeepEveryReadingAndConflictOnce)
{
    const QStringList files = downloads(10, 200, 150);
    const QString sequential = dir.filePath(QStringLiteral("sequential.sqlite"));
    ASSERT_EQ(registerCli(sequential, QStringList {QStringLiteral("import")} + files).code, 0);

    std::list<QProcess> importers;
    for (int i = 0; i < 10; ++i) {
        // Each program its own file first, then its neighbours' (already in, or being added).
        QStringList mine {files[i], files[(i + 1) % 10], files[(i + 9) % 10]};
        QProcess &importer = importers.emplace_back();
        importer.start(Cli, QStringList {QStringLiteral("register"), QStringLiteral("import"),
                                         QStringLiteral("--register"), server.uri()}
                                + mine);
    }
    for (QProcess &importer : importers) {
        ASSERT_TRUE(importer.waitForFinished(180000));
        EXPECT_EQ(importer.exitCode(), 0);
        // Meeting another program's rows is no error, and says nothing.
        EXPECT_EQ(importer.readAllStandardError(), QByteArray());
    }
    const Contents together = contentsOf(server.uri());
    const Contents alone = contentsOf(sequential);
    // Which file a reading came from depends on who was first; the readings do not.
    const auto withoutFiles = [](QStringList lines) {
        for (QString &line : lines)
            line = line.section(u'|', 0, 1);
        return lines;
    };
    ASSERT_EQ(alone.readings.size(), 2 * (9 * 150 + 200));
    EXPECT_EQ(withoutFiles(together.readings), withoutFiles(alone.readings));
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM readings")), QString::number(alone.readings.size()));
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM sources")), QStringLiteral("10"));
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM probes")), QStringLiteral("2"));
    // The five changed readings, each one conflict whichever of its two files came first.
    ASSERT_EQ(together.conflicts.size(), 5) << together.conflicts.join(u'\n').toStdString();
    EXPECT_EQ(withoutFiles(together.conflicts), withoutFiles(alone.conflicts));
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM audit WHERE what = 'register made'")),
              QStringLiteral("1"));
}

// The server stopped as by a power cut while an import is half done (its file and probes
// written, not committed): zerith-cli fails saying the connection was lost, and after the restart the
// register holds nothing of that file; importing it again then adds it whole.
TEST_F(TeamRegisterTest, AServerStoppedInTheMiddleOfAnImportKeepsNothingOfIt)
{
    const QStringList files = downloads(2, 2000, 1000, QDate(2016, 1, 1));
    ASSERT_EQ(registerCli(server.uri(), {QStringLiteral("import"), files[0]}).code, 0);
    const Contents before = contentsOf(server.uri());

    // A session of the test's holds the conflicts table, so the import waits there: after
    // its file and its probes went in, at the statement that adds its readings.
    struct Holder
    {
        ~Holder()
        {
            QSqlDatabase::database(QStringLiteral("holder"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        }
    } removed;
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("holder"));
        holder.setHostName(server.socketFolder());
        holder.setPort(server.port());
        holder.setUserName(QStringLiteral("postgres"));
        holder.setDatabaseName(QStringLiteral("zerith"));
        ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
        ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("LOCK TABLE conflicts IN SHARE MODE")));
    }

    QProcess importer;
    importer.start(Cli, {QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"),
                         server.uri(), files[1]});
    ASSERT_TRUE(importer.waitForStarted());
    const QDeadlineTimer deadline(60000);
    QString waiting;
    while (!deadline.hasExpired()) {
        waiting
            = server.sql(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = 'zerith' AND "
                                        "wait_event_type = 'Lock'"));
        if (waiting == QLatin1String("1"))
            break;
        QThread::msleep(20);
    }
    ASSERT_EQ(waiting, QStringLiteral("1")) << "the import never reached the conflicts";
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM readings")), QStringLiteral("4000"))
        << "the import's readings are not seen before it commits";
    // Stopped with the table still held: the import never gets past it.
    ASSERT_TRUE(server.stopAtOnce());

    ASSERT_TRUE(importer.waitForFinished(60000));
    EXPECT_EQ(importer.exitCode(), 1);
    const QString err = QString::fromUtf8(importer.readAllStandardError());
    EXPECT_TRUE(err.endsWith(QLatin1String("d01.txt: the connection to the database server was lost: server closed the "
                                           "connection unexpectedly\n")))
        << err.toStdString();
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();

    ASSERT_TRUE(server.start()) << server.failure().toStdString();
    EXPECT_EQ(contentsOf(server.uri()), before);
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM sources")), QStringLiteral("1"));
    const CliRun again = registerCli(server.uri(), {QStringLiteral("import"), files[1]});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, QStringLiteral("d01.txt: 2000 new readings, 1999 already there, 1 conflict, 0 undated\n"));
}

// The server stopped as by a power cut while zerith-cli imports several files, over a local
// socket and over TLS: the import stops at the file that was going in, says the connection
// was lost (never OpenSSL's "SSL SYSCALL error") and names in one line the files it did not
// try; it exits 1, and its error output holds only its own lines, none of the database
// driver's.
TEST_F(TeamRegisterTest, AnImportOfSeveralFilesStopsAtTheLostConnectionAndNamesTheFilesLeft)
{
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "over TLS" : "over a local socket");
        if (tls) {
            ASSERT_TRUE(server.serveTls()) << server.failure().toStdString();
        }
        const QString address = tls ? server.tcpUri(QStringLiteral("sslmode=require")) : server.uri();
        QTemporaryDir folder;
        QStringList files;
        for (int i = 0; i < 4; ++i)
            files << writeDataFile(
                folder.filePath(QStringLiteral("f%1.txt").arg(i)),
                {block(QStringLiteral("TANK-%1").arg(tls ? 9 : 1), QDate(2016, 1, 1).addDays(300 * i), 300)});
        const CliRun first = registerCli(address, {QStringLiteral("import"), files[0]});
        ASSERT_EQ(first.code, 0) << first.err.toStdString();

        // A session of the test's holds the conflicts table: the import of the second file waits
        // there (the first was imported before and adds nothing).
        struct Holder
        {
            ~Holder()
            {
                QSqlDatabase::database(QStringLiteral("holder"), false).close();
                QSqlDatabase::removeDatabase(QStringLiteral("holder"));
            }
        } removed;
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("holder"));
            holder.setHostName(server.socketFolder());
            holder.setPort(server.port());
            holder.setUserName(QStringLiteral("postgres"));
            holder.setDatabaseName(QStringLiteral("zerith"));
            ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
            ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("BEGIN")));
            ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("LOCK TABLE conflicts IN SHARE MODE")));
        }
        QProcess importer;
        importer.start(Cli, QStringList {QStringLiteral("register"), QStringLiteral("import"),
                                         QStringLiteral("--register"), address}
                                + files);
        ASSERT_TRUE(importer.waitForStarted());
        const QDeadlineTimer deadline(60000);
        QString waiting;
        while (!deadline.hasExpired()) {
            waiting = server.sql(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = "
                                                "'zerith' AND wait_event_type = 'Lock'"));
            if (waiting == QLatin1String("1"))
                break;
            QThread::msleep(20);
        }
        ASSERT_EQ(waiting, QStringLiteral("1")) << "the import never reached the conflicts";
        ASSERT_TRUE(server.stopAtOnce());

        ASSERT_TRUE(importer.waitForFinished(60000));
        EXPECT_EQ(importer.exitCode(), 1);
        const QString out = QString::fromUtf8(importer.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QLatin1String("f0.txt: already imported"))) << out.toStdString();
        EXPECT_EQ(out.count(u'\n'), 1) << out.toStdString();
        const QStringList err = QString::fromUtf8(importer.readAllStandardError()).split(u'\n');
        EXPECT_EQ(err.size(), 3) << err.join(u'\n').toStdString();
        EXPECT_TRUE(
            err.value(0).startsWith(files[1] + QStringLiteral(": the connection to the database server was lost")))
            << err.value(0).toStdString();
        EXPECT_FALSE(err.value(0).contains(QLatin1String("SSL"))) << err.value(0).toStdString();
        EXPECT_EQ(err.value(1), QStringLiteral("Not imported, the connection to the database server being lost: %1, %2")
                                    .arg(files[2], files[3]));
        EXPECT_EQ(err.value(2), QString());

        ASSERT_TRUE(server.start()) << server.failure().toStdString();
        EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM sources")), QString::number(tls ? 2 : 1));
    }
}

// A register copied from an SQLite file onto the server, and from the server into a new file:
// every table comes across, and copying again adds nothing.
TEST_F(TeamRegisterTest, ARegisterIsCopiedBetweenAFileAndTheServerWhole)
{
    const QString file = dir.filePath(QStringLiteral("mine.sqlite"));
    const QStringList files = downloads(3);
    ASSERT_EQ(registerCli(file, QStringList {QStringLiteral("import")} + files).code, 0);
    ASSERT_EQ(registerCli(file, {QStringLiteral("exclude"), QStringLiteral("TANK-02"), QStringLiteral("--at"),
                                 QStringLiteral("2026-01-05 08:00"), QStringLiteral("--reason"),
                                 QStringLiteral("it's \"odd\"")})
                  .code,
              0);
    ASSERT_EQ(
        registerCli(file, {QStringLiteral("event"), QStringLiteral("TANK-01"), QStringLiteral("--date"),
                           QStringLiteral("2026-02-01"), QStringLiteral("--text"), QStringLiteral("coupon pulled")})
            .code,
        0);
    const Contents original = contentsOf(file);
    ASSERT_EQ(original.conflicts.size(), 1);

    const CliRun copied = cli({QStringLiteral("register"), QStringLiteral("copy"), QStringLiteral("--from"), file,
                               QStringLiteral("--to"), server.uri()});
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
    EXPECT_TRUE(
        copied.out.contains(QLatin1String("2 probes, 3 files, 200 readings, 1 exclusion, 1 conflict, 1 event, ")))
        << copied.out.toStdString();
    Contents onServer = contentsOf(server.uri());
    // The server's register was made by the copy (its own first entry) and says where the
    // copy came from. (Entries alike to the second are one: a register made in the same
    // second as the other is not told apart from it.)
    const auto withoutMade = [](QStringList audit) {
        audit.removeIf([](const QString &entry) { return entry.startsWith(QLatin1String("register made|")); });
        return audit;
    };
    ASSERT_GE(onServer.audit.size(), 2);
    EXPECT_TRUE(onServer.audit.first().startsWith(QLatin1String("register made|")));
    EXPECT_TRUE(onServer.audit.last().startsWith(QLatin1String("copy|"))) << onServer.audit.last().toStdString();
    // The server noted the copy's changes in its own entries (the probes added, the exclusion,
    // the event and the conflicts, saying they were copied), then took the file's entries.
    const QString from = QStringLiteral("copied from ") + file;
    const QStringList serverOwn {
        QStringLiteral("probe added|TANK-01||Metal Loss|") + from,
        QStringLiteral("probe added|TANK-02||Metal Loss|") + from,
        QStringLiteral("copy|TANK-02|included|excluded 2026-01-05 08:00|it's \"odd\""),
        QStringLiteral("conflicts noted|||1 conflict|") + from,
        QStringLiteral("event|TANK-01||2026-02-01: coupon pulled|") + from,
    };
    EXPECT_EQ(withoutMade(onServer.audit),
              serverOwn + withoutMade(original.audit) + QStringList {onServer.audit.last()});
    Contents expected = original;
    expected.audit = onServer.audit;
    EXPECT_EQ(onServer, expected);

    const CliRun twice = cli({QStringLiteral("register"), QStringLiteral("copy"), QStringLiteral("--from"), file,
                              QStringLiteral("--to"), server.uri()});
    EXPECT_EQ(twice.code, 0) << twice.err.toStdString();
    EXPECT_TRUE(twice.out.startsWith(QLatin1String("Nothing to copy"))) << twice.out.toStdString();
    EXPECT_EQ(contentsOf(server.uri()), onServer);

    // And back into a new file.
    const QString back = dir.filePath(QStringLiteral("back.sqlite"));
    for (int time = 0; time < 2; ++time) {
        const CliRun run = cli({QStringLiteral("register"), QStringLiteral("copy"), QStringLiteral("--from"),
                                server.uri(), QStringLiteral("--to"), back});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
    }
    Contents inFile = contentsOf(back);
    ASSERT_FALSE(inFile.audit.isEmpty());
    EXPECT_TRUE(inFile.audit.last().startsWith(QLatin1String("copy|")));
    EXPECT_EQ(inFile.readings, original.readings);
    EXPECT_EQ(inFile.conflicts, original.conflicts);
    EXPECT_EQ(inFile.events, original.events);
    EXPECT_EQ(inFile.probes, original.probes);
    inFile.audit.removeLast();
    EXPECT_EQ(withoutMade(inFile.audit), withoutMade(onServer.audit));
}

// The register named as the user's libpq names a connection: a service of a pg_service.conf,
// and an address with further parameters (a value with a space among them), passed on to
// libpq as they are.
TEST_F(TeamRegisterTest, AServiceAndAnAddressWithParametersReachTheServer)
{
    const QString services = dir.filePath(QStringLiteral("pg_service.conf"));
    writeAll(services, QStringLiteral("[plant-register]\nhost=%1\nport=%2\ndbname=zerith\nuser=postgres\n")
                           .arg(server.socketFolder())
                           .arg(server.port())
                           .toUtf8());
    QProcess init;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGSERVICEFILE"), services);
    init.setProcessEnvironment(environment);
    init.start(Cli, {QStringLiteral("register"), QStringLiteral("init"), QStringLiteral("--register"),
                     QStringLiteral("service=plant-register")});
    ASSERT_TRUE(init.waitForFinished(60000));
    EXPECT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
    EXPECT_EQ(server.sql(QStringLiteral("SELECT value FROM register_info WHERE name = 'schema_version'")),
              QString::number(ProbeRegister::SchemaVersion));

    const QString address
        = server.uri() + QStringLiteral("&sslmode=disable&application_name=field%20laptop&connect_timeout=10");
    const CliRun listed = registerCli(address, {QStringLiteral("list")});
    EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
    const Result<RegisterLocation> location = parseRegisterLocation(address);
    ASSERT_TRUE(location.ok());
    const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(*location);
    ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
    EXPECT_EQ(
        server.sql(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = 'field laptop'")),
        QStringLiteral("1"));

    // A server that is not there is said, with libpq's words.
    const CliRun nowhere = registerCli(QStringLiteral("postgresql://postgres@/zerith?host=%1&port=1").arg(dir.path()),
                                       {QStringLiteral("list")});
    EXPECT_EQ(nowhere.code, 1);
    EXPECT_TRUE(
        nowhere.err.contains(QLatin1String("the database server could not be reached: connection to server on socket")))
        << nowhere.err.toStdString();
}

// A reading the target holds with another value stays as it is there, and the value the copy
// brings is noted beside it as a conflict, once.
TEST_F(TeamRegisterTest, ACopyMeetingAReadingWithAnotherValueNotesItAsAConflict)
{
    const QString file = dir.filePath(QStringLiteral("mine.sqlite"));
    ProbeBlock theirs = block(QStringLiteral("TANK-01"), QDate(2026, 1, 6), 10);
    theirs.value
        = [](int day) { return day == 7 ? QStringLiteral("5.555") : QString::number(0.1 + day * 0.001, 'f', 3); };
    ASSERT_EQ(registerCli(file, {QStringLiteral("import"),
                                 writeDataFile(dir.filePath(QStringLiteral("mine.txt")),
                                               {block(QStringLiteral("TANK-01"), QDate(2026, 1, 1), 10)})})
                  .code,
              0);
    ASSERT_EQ(registerCli(server.uri(), {QStringLiteral("import"),
                                         writeDataFile(dir.filePath(QStringLiteral("theirs.txt")), {theirs})})
                  .code,
              0);
    for (int time = 0; time < 2; ++time) {
        const CliRun copied = cli({QStringLiteral("register"), QStringLiteral("copy"), QStringLiteral("--from"), file,
                                   QStringLiteral("--to"), server.uri()});
        EXPECT_EQ(copied.code, 0) << copied.err.toStdString();
        EXPECT_TRUE(copied.out.contains(
            time == 0 ? QLatin1String("0 probes, 1 file, 5 readings, 0 exclusions, 1 conflict, 0 events, ")
                      : QLatin1String("Nothing to copy")))
            << copied.out.toStdString();
    }
    const Contents onServer = contentsOf(server.uri());
    EXPECT_EQ(onServer.readings.size(), 15);
    EXPECT_TRUE(onServer.readings.contains(QStringLiteral("TANK-01|2026-01-08 08:00|5.555|theirs.txt|")));
    EXPECT_EQ(onServer.conflicts,
              QStringList {QStringLiteral("TANK-01|2026-01-08 08:00|5.555|theirs.txt|0.107|mine.txt")});
}

// What an editor can do through plain SQL (psql, as its own role): every change it makes is in
// the audit log under its role, written by the server; it can neither write an entry in
// another's name, nor change or remove one, nor take row numbers ahead of the server's counter,
// nor store a moment or a schema version the program could not read.
TEST_F(TeamRegisterTest, AnEditorThroughPlainSqlIsAuditedAndCannotForgeOrJam)
{
    ASSERT_EQ(registerCli(server.uri(), {QStringLiteral("init")}).code, 0);
    ASSERT_EQ(registerCli(server.uri(), {QStringLiteral("import"), downloads(1)[0]}).code, 0);
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE eve LOGIN IN ROLE zerith_editor")), QString());
    const QString entries = QStringLiteral("SELECT COUNT(*) FROM audit");
    const QString before = server.sql(entries);

    // Refused, each leaving the audit log as it was.
    const QString tank = QStringLiteral("(SELECT id FROM probes WHERE probe_id = 'TANK-01')");
    const QStringList refused {
        QStringLiteral("INSERT INTO audit (at, by_user, what) VALUES ('2020-01-01T00:00:00Z', 'alice', 'forged')"),
        QStringLiteral("INSERT INTO audit (by_user, what) VALUES ('alice', 'forged')"),
        QStringLiteral("UPDATE audit SET reason = 'nothing' WHERE what = 'import'"),
        QStringLiteral("DELETE FROM audit"),
        QStringLiteral("TRUNCATE audit"),
        QStringLiteral("INSERT INTO audit (id, what) SELECT g, 'x' FROM generate_series(5, 2000) g"),
        QStringLiteral("INSERT INTO audit (id, what) OVERRIDING SYSTEM VALUE SELECT g, 'x' FROM generate_series(5, "
                       "2000) g"),
        QStringLiteral("INSERT INTO sources (id, file_name, file_path, content_hash, imported_at, imported_by) "
                       "OVERRIDING SYSTEM VALUE VALUES (900, 'x', 'x', 'x', 'x', 'x')"),
        QStringLiteral("ALTER TABLE exclusions DISABLE TRIGGER exclusions_audited"),
        QStringLiteral("INSERT INTO readings (probe, taken_at, reading_number, value, value_text, source) SELECT %1, "
                       "'2020-01-05 8h', '1', 1, '1', (SELECT MIN(id) FROM sources)")
            .arg(tank),
        QStringLiteral("INSERT INTO readings (probe, taken_at, reading_number, value, value_text, source) SELECT %1, "
                       "'2020-02-31', '1', 1, '1', (SELECT MIN(id) FROM sources)")
            .arg(tank),
        QStringLiteral("INSERT INTO readings (probe, taken_at, reading_number, value, value_text, source) SELECT %1, "
                       "'2020-01-05', '1', 'NaN', '1', (SELECT MIN(id) FROM sources)")
            .arg(tank),
    };
    for (const QString &statement : refused) {
        const QString said = server.sqlAs(QStringLiteral("eve"), statement);
        EXPECT_TRUE(said.startsWith(QLatin1String("ERROR")))
            << statement.toStdString() << " gave " << said.toStdString();
    }
    for (const QString &version : {QStringLiteral("2.0"), QStringLiteral("abc"), QStringLiteral("-1")})
        EXPECT_TRUE(
            server
                .sql(QStringLiteral("UPDATE register_info SET value = '%1' WHERE name = 'schema_version'").arg(version))
                .startsWith(QLatin1String("ERROR")))
            << version.toStdString();
    EXPECT_EQ(server.sql(entries), before);

    // Done, each with its entry under eve's name, written by the server (a temporary table of
    // eve's named "audit" takes none of them).
    const QStringList done {
        QStringLiteral("CREATE TEMP TABLE audit (what text, probe_id text, old_value text, new_value text, reason "
                       "text, client_user text); INSERT INTO exclusions (probe, taken_at, reason, excluded_by, "
                       "excluded_at) SELECT %1, '2026-01-05 08:00', 'by hand', 'someone', 'now'")
            .arg(tank),
        QStringLiteral("DELETE FROM exclusions"),
        QStringLiteral("UPDATE probes SET location = 'roof' WHERE probe_id = 'TANK-01'"),
        QStringLiteral("INSERT INTO events (probe, event_date, text, entered_by, entered_at) SELECT %1, '2026-01-09', "
                       "'valve shut', 'someone', 'now'")
            .arg(tank),
        QStringLiteral("INSERT INTO audit (what, reason) VALUES ('note', 'mine')"),
    };
    for (const QString &statement : done)
        EXPECT_FALSE(server.sqlAs(QStringLiteral("eve"), statement).startsWith(QLatin1String("ERROR")))
            << statement.toStdString();
    EXPECT_EQ(server.sql(QStringLiteral("SELECT what || '|' || probe_id || '|' || old_value || '|' || new_value FROM "
                                        "audit WHERE by_user = 'eve' ORDER BY id")),
              QStringLiteral("exclude|TANK-01|included|excluded 2026-01-05 08:00\n"
                             "include|TANK-01|excluded: by hand|included 2026-01-05 08:00\n"
                             "location|TANK-01||roof\n"
                             "event|TANK-01||2026-01-09: valve shut\n"
                             "note|||"));

    // The counters are the server's alone: the next import and event by anyone go in.
    EXPECT_EQ(registerCli(server.uri(), {QStringLiteral("import"), downloads(2)[1]}).code, 0);
    EXPECT_EQ(registerCli(server.uri(), {QStringLiteral("event"), QStringLiteral("TANK-01"), QStringLiteral("--date"),
                                         QStringLiteral("2026-02-01"), QStringLiteral("--text"), QStringLiteral("ok")})
                  .code,
              0);
    const CliRun list = registerCli(server.uri(), {QStringLiteral("list")});
    EXPECT_EQ(list.code, 0) << list.err.toStdString();
}

// A register file someone made by hand with a moment the program never writes is refused by
// `register copy` with what is wrong, and the server takes nothing of it.
TEST_F(TeamRegisterTest, ACopyOfAMomentNoRegisterHoldsIsRefused)
{
    const QString file = dir.filePath(QStringLiteral("crafted.sqlite"));
    ASSERT_EQ(registerCli(file, {QStringLiteral("import"), downloads(1)[0]}).code, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crafted"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON")));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE readings SET taken_at = '2020-01-05 8h' WHERE taken_at = "
                                          "'2026-01-05 08:00'")))
            << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crafted"));
    const CliRun copied = cli({QStringLiteral("register"), QStringLiteral("copy"), QStringLiteral("--from"), file,
                               QStringLiteral("--to"), server.uri()});
    EXPECT_EQ(copied.code, 1);
    EXPECT_TRUE(copied.err.contains(QLatin1String("\"2020-01-05 8h\" as taken_at"))) << copied.err.toStdString();
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM readings")), QStringLiteral("0"));
}

namespace {

// The commands of a section of a document: its indented lines, comments left out.
QStringList commandsOf(const QString &document, const QString &section)
{
    const qsizetype start = document.indexOf(QStringLiteral("\n## ") + section + u'\n');
    EXPECT_GE(start, 0) << section.toStdString();
    const qsizetype end = document.indexOf(QStringLiteral("\n## "), start + 4);
    QStringList commands;
    for (const QString &line : document.mid(start, end - start).split(u'\n'))
        if (line.startsWith(QLatin1String("    ")) && !line.trimmed().startsWith(u'#'))
            commands << line.trimmed();
    return commands;
}

} // namespace

// docs/team-register.md followed as written, by a database owner who is no superuser (made
// with createuser --pwprompt): every command succeeds, the register is made with its roles, and
// its users then do what their roles let them.
TEST_F(TeamRegisterTest, TheSetUpOfTheTeamDocumentWorksAsWritten)
{
    const QString document = QString::fromUtf8(readAll(QStringLiteral(ZERITH_DOCS "/team-register.md")));
    // The document's database, on a server of its own: the test's own database goes first.
    ASSERT_EQ(server.sql(QStringLiteral("DROP DATABASE zerith"), QStringLiteral("postgres")), QString());
    const QRegularExpression address(QStringLiteral("^postgresql://([^@/]+)@db\\.plant\\.example/(\\w+)$"));
    const auto runAll = [&](const QStringList &commands) {
        for (const QString &command : commands) {
            SCOPED_TRACE(command.toStdString());
            QStringList words = QProcess::splitCommand(command);
            ASSERT_FALSE(words.isEmpty());
            if (command.startsWith(QLatin1String("sudo -u postgres "))) {
                QString said;
                // (createuser --pwprompt asks for the password twice.)
                EXPECT_TRUE(
                    server.runAsAdministrator(words[3], words.mid(4), "owner-password\nowner-password\n", &said))
                    << said.toStdString();
            } else {
                ASSERT_EQ(words.first(), QStringLiteral("zerith-cli"));
                for (QString &word : words)
                    if (const QRegularExpressionMatch named = address.match(word); named.hasMatch())
                        word = server.uri(named.captured(1), named.captured(2));
                const CliRun run = cli(words.mid(1));
                EXPECT_EQ(run.code, 0) << run.err.toStdString();
                EXPECT_TRUE(run.out.contains(QLatin1String("is ready"))) << run.out.toStdString();
            }
        }
    };
    const QStringList setUp = commandsOf(document, QStringLiteral("Setting up the server"));
    ASSERT_GE(setUp.size(), 3);
    runAll(setUp);
    EXPECT_EQ(server.sql(QStringLiteral("SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = "
                                        "'zerith_admin'"),
                         QStringLiteral("postgres")),
              QStringLiteral("f"))
        << "the owner of the document is no superuser and makes no roles";
    // (The document removes a user it does not make: one made beforehand.)
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE carol LOGIN"), QStringLiteral("postgres")), QString());
    runAll(commandsOf(document, QStringLiteral("Adding users")));

    // Bob, promoted, imports; Alice, demoted, only reads.
    const QString asBob = server.uri(QStringLiteral("bob"), QStringLiteral("zerith"));
    const QString asAlice = server.uri(QStringLiteral("alice"), QStringLiteral("zerith"));
    const CliRun imported = registerCli(asBob, {QStringLiteral("import"), downloads(1)[0]});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    const CliRun refused = registerCli(asAlice, {QStringLiteral("import"), downloads(2)[1]});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QLatin1String("may only read"))) << refused.err.toStdString();
    EXPECT_EQ(registerCli(asAlice, {QStringLiteral("list")}).code, 0);
}

// A database owner who may not make roles, on a server where they are not made: register init
// says what the administrator does, and makes nothing.
TEST_F(TeamRegisterTest, RegisterInitWithoutTheRightsToItsRolesMakesNothing)
{
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE owner LOGIN"), QStringLiteral("postgres")), QString());
    ASSERT_EQ(server.sql(QStringLiteral("CREATE DATABASE plant OWNER owner"), QStringLiteral("postgres")), QString());
    const CliRun init
        = registerCli(server.uri(QStringLiteral("owner"), QStringLiteral("plant")), {QStringLiteral("init")});
    EXPECT_EQ(init.code, 1);
    EXPECT_TRUE(init.err.contains(QLatin1String("may not make roles (CREATEROLE)"))) << init.err.toStdString();
    EXPECT_TRUE(init.err.contains(QLatin1String("CREATE ROLE zerith_reader NOLOGIN"))) << init.err.toStdString();
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE schemaname = 'public'"),
                         QStringLiteral("plant")),
              QStringLiteral("0"));
}

// A copy into a server that holds a probe already leaves that probe's details (location, alloy,
// notes) as the server has them where the copy's differ, does not copy the audit entries that
// set the copy's, and says so; a probe the server does not hold comes with its details.
TEST_F(TeamRegisterTest, ACopyLeavesTheDetailsOfAProbeHeldAlreadyAndSaysSo)
{
    const QString file = dir.filePath(QStringLiteral("mine.sqlite"));
    const QStringList files = downloads(1);
    for (const QString &where : {file, server.uri()}) {
        ASSERT_EQ(registerCli(where, {QStringLiteral("import"), files[0]}).code, 0);
        const Result<RegisterLocation> location = parseRegisterLocation(where);
        ASSERT_TRUE(location.ok());
        Result<std::unique_ptr<ProbeRegister>> reg = ProbeRegister::open(*location);
        ASSERT_TRUE(reg.ok());
        const bool mine = where == file;
        ASSERT_TRUE((*reg)
                        ->setDetail(QStringLiteral("TANK-01"), ProbeDetail::Location,
                                    mine ? QStringLiteral("north wall") : QStringLiteral("south wall"))
                        .ok());
        if (mine) {
            ASSERT_TRUE((*reg)->setDetail(QStringLiteral("TANK-02"), ProbeDetail::Alloy, QStringLiteral("C1018")).ok());
        }
    }
    // (A probe held already keeps its own details, whichever of them differ.)
    const CliRun copied = cli({QStringLiteral("register"), QStringLiteral("copy"), QStringLiteral("--from"), file,
                               QStringLiteral("--to"), server.uri()});
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
    EXPECT_TRUE(copied.out.contains(QLatin1String("the location, alloy and notes of TANK-01, TANK-02 (held already "
                                                  "with other ones) left as they were, and the audit entries that set "
                                                  "them not copied")))
        << copied.out.toStdString();
    EXPECT_EQ(server.sql(QStringLiteral("SELECT location || '|' || alloy FROM probes ORDER BY probe_id")),
              QStringLiteral("south wall|\n|"));
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM audit WHERE new_value IN ('north wall', 'C1018')")),
              QStringLiteral("0"));
}
