#include "register/PostgresRegister.h"

#include "files/DurableFile.h"
#include "register/RegisterBackupFile.h"
#include "register/RegisterProblem.h"
#include "register/RegisterSchema.h"
#include "register/SessionPassword.h"
#include "register/SqliteRegister.h"

#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <unistd.h>

namespace zerith {

namespace {

const QString Driver = QStringLiteral("QPSQL");

// How often an import that met another program's import of the same new probe or file (or a
// deadlock between the two) is tried again before its failure is reported.
constexpr int ImportAttempts = 8;

// The key of the lock writers queue on while a register's tables are made: any number of the
// program's own, the same on every server.
constexpr qint64 SchemaLockKey = 0x7a65726974680001; // "zerith" and 1

// What Qt's driver is handed beside the server, port, user and database (which it puts in
// libpq's connection string itself, each quoted): the service and the address's further
// parameters as libpq's key='value' pairs, separated by ';'. The driver turns every ';' of
// this text into a space, inside quotes or not, so no value may hold one; a value is always
// quoted, with its quotes and backslashes escaped, so that nothing in it can start another
// parameter.
Result<QString> connectOptions(const RegisterLocation &location)
{
    QList<std::pair<QString, QString>> parameters = location.parameters;
    if (!location.service.isEmpty())
        parameters.prepend({QStringLiteral("service"), location.service});
    QStringList pairs;
    bool named = false;
    for (const auto &[key, value] : parameters) {
        const bool control = std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x20; });
        if ((key != QLatin1String("service") && !isPassedParameter(key)) || value.contains(u';') || control)
            return failureOf(RegisterProblem::BadLocation, location.displayName(),
                             QStringLiteral("the setting %1 is not passed on to the server: it is no setting the "
                                            "program passes on, or its value holds a ';' or a control character")
                                 .arg(key));
        QString quoted = value;
        quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
        pairs << key + QStringLiteral("='") + quoted + u'\'';
        named = named || key == QLatin1String("application_name");
    }
    if (!named)
        pairs << QStringLiteral("fallback_application_name='zerith'");
    return pairs.join(u';');
}

// A list of texts as PostgreSQL writes an array of them: {"a","b \"c\""}, NULL for none.
class ArrayText
{
public:
    void add(QStringView text)
    {
        start();
        m_text += u'"';
        for (const QChar c : text) {
            if (c == u'"' || c == u'\\')
                m_text += u'\\';
            m_text += c;
        }
        m_text += u'"';
    }
    void add(QLatin1String text)
    {
        start();
        m_text += u'"';
        m_text += text;
        m_text += u'"';
    }
    void addNumber(qint64 number)
    {
        start();
        m_text += QString::number(number);
    }
    void addNumber(const std::optional<double> &number)
    {
        start();
        // As few digits as read back as the same double.
        m_text += number && std::isfinite(*number) ? QString::number(*number, 'g', QLocale::FloatingPointShortest)
                                                   : QStringLiteral("NULL");
    }
    QString text() const { return m_text + u'}'; }

private:
    void start() { m_text += m_text.isEmpty() ? u'{' : u','; }
    QString m_text;
};

// SQLSTATEs: another program added the same key at the same moment, or the server broke a
// deadlock between two writers, or could not serialize them.
bool raceWithAnotherWriter(const QString &state)
{
    return state == QLatin1String("23505") || state == QLatin1String("40P01") || state == QLatin1String("40001");
}

// What the server (or libpq) said, as a cause's detail: its first line, without the
// severity before it ("ERROR:  ") or libpq's advice and the error code after it.
QString serverWords(const QSqlError &error)
{
    QString text = error.databaseText().trimmed().isEmpty() ? error.driverText() : error.databaseText();
    text = text.trimmed().section(u'\n', 0, 0).trimmed();
    for (const QLatin1String severity : {QLatin1String("ERROR:"), QLatin1String("FATAL:"), QLatin1String("PANIC:")})
        if (text.startsWith(severity))
            text = text.mid(severity.size()).trimmed();
    return text;
}

// Why a connection could not be made. Qt's driver gives no SQLSTATE when a connection fails,
// so libpq's words tell: "connection to server on socket ... failed: FATAL:  password
// authentication failed for user "dora"". The server's own words (after "FATAL:") are the
// detail of a refusal, which name the role; libpq's whole line is the detail of a server not
// reached, which names where it was looked for.
Failure connectFailure(const QSqlError &error, const QString &subject)
{
    const QString said = serverWords(error);
    const QString state = error.nativeErrorCode();
    const qsizetype fatal = said.indexOf(QLatin1String("FATAL:"));
    const QString serverSaid = fatal < 0 ? said : said.mid(fatal + 6).trimmed();
    const auto saidAny = [&](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char *word) { return serverSaid.contains(QLatin1String(word)); });
    };
    // libpq's words when the server asked for a password and none was found.
    if (said.contains(QLatin1String("no password supplied")))
        return failureOf(RegisterProblem::PasswordNeeded, subject);
    if (state == QLatin1String("28P01") || saidAny({"password authentication failed"}))
        return failureOf(RegisterProblem::PasswordRefused, subject, serverSaid);
    if (state == QLatin1String("3D000")
        || (serverSaid.startsWith(QLatin1String("database ")) && saidAny({"does not exist"})))
        return failureOf(RegisterProblem::NoSuchRegister, subject, serverSaid);
    if (state == QLatin1String("28000") || state == QLatin1String("42501")
        || saidAny({"authentication failed", "no pg_hba.conf entry", "pg_hba.conf rejects",
                    "is not permitted to log in", "permission denied for database"})
        || (serverSaid.startsWith(QLatin1String("role ")) && saidAny({"does not exist"})))
        return failureOf(RegisterProblem::LoginRefused, subject, serverSaid);
    return failureOf(RegisterProblem::CannotConnect, subject, said);
}

} // namespace

PostgresRegister::PostgresRegister(RegisterLocation location)
    : SqlRegister(std::move(location), Driver)
{
}

Result<std::unique_ptr<ProbeRegister>> PostgresRegister::open(const RegisterLocation &location, Opening opening)
{
    if (!QSqlDatabase::isDriverAvailable(Driver))
        return failureOf(RegisterProblem::NoDriver, location.displayName(),
                         QStringLiteral("Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql)"));
    auto opened = std::unique_ptr<PostgresRegister>(new PostgresRegister(location));
    PostgresRegister &reg = *opened;
    if (Result<void> connected = reg.connectToServer(); !connected)
        return connected.failure();
    const Result<std::optional<int>> version = reg.schemaVersion();
    if (!version)
        return version.failure();
    if (!*version && opening == Opening::ExistingOnly)
        return failureOf(RegisterProblem::NoSuchRegister, reg.m_location.displayName(),
                         QStringLiteral("the database holds no register yet (zerith-cli register init makes one)"));
    if (*version && **version <= SchemaVersion)
        if (Result<void> asked = reg.askWhetherWritable(); !asked)
            return asked.failure();
    if (opening == Opening::SetUpForTeam)
        if (Result<void> may = reg.checkTeamRoleRights(); !may)
            return may.failure();
    reg.m_makingSchema = true;
    const Result<void> schema = reg.prepareSchema(!reg.readOnly());
    reg.m_makingSchema = false;
    if (!schema)
        return schema.failure();
    if (!*version)
        if (Result<void> asked = reg.askWhetherWritable(); !asked)
            return asked.failure();
    return std::unique_ptr<ProbeRegister>(std::move(opened));
}

Result<void> PostgresRegister::connectToServer()
{
    QSqlDatabase db = database();
    db.close();
    m_location.connection.reset();
    const Result<QString> options = connectOptions(m_location);
    if (!options)
        return options.failure();
    // The server, port, user and database the address names; what it leaves out comes from
    // the service file, the environment (PGHOST, ...) or libpq's defaults.
    db.setHostName(m_location.host);
    db.setPort(m_location.port > 0 ? m_location.port : -1);
    db.setUserName(m_location.user);
    db.setDatabaseName(m_location.database);
    db.setConnectOptions(*options);
    // A password the user typed is lent to the driver for the moment it connects (shared, not
    // copied) and taken back at once; without one, libpq finds it in ~/.pgpass, PGPASSWORD or
    // the service file.
    if (m_location.password)
        db.setPassword(m_location.password->text());
    const bool opened = db.open();
    db.setPassword(QString());
    if (!opened)
        return connectFailure(db.lastError(), m_location.displayName());
    QSqlQuery query(db);
    // The server's notices ("there is no transaction in progress") are not the user's.
    if (!query.exec(QStringLiteral("SET client_min_messages TO error")))
        return databaseFailure(query.lastError());
    // Where the register really is, as the server says: what the user is shown, whatever the
    // address, the service file or the environment asked for.
    if (!query.exec(QStringLiteral(
            "SELECT current_database(), session_user, current_user, host(inet_server_addr()), "
            "COALESCE(inet_server_port(), CAST(current_setting('port') AS integer)), COALESCE(s.ssl, false), "
            "COALESCE(s.version, '') FROM (SELECT pg_backend_pid() AS pid) b LEFT JOIN pg_stat_ssl s ON s.pid = "
            "b.pid")))
        return databaseFailure(query.lastError());
    if (!query.next())
        return failureOf(RegisterProblem::DatabaseError, m_location.displayName(),
                         QStringLiteral("the server did not say what it is connected to"));
    ServerConnection connection;
    connection.database = query.value(0).toString();
    connection.sessionRole = query.value(1).toString();
    connection.currentRole = query.value(2).toString();
    connection.serverAddress = query.value(3).toString();
    connection.port = query.value(4).toInt();
    connection.tls = query.value(5).toBool();
    connection.tlsVersion = connection.tls ? query.value(6).toString() : QString();
    m_location.connection = connection;
    return {};
}

bool PostgresRegister::reconnect()
{
    // (Another server of a service's list may answer now: what the register is named after
    // is asked again.)
    return connectToServer().ok();
}

Result<void> PostgresRegister::askWhetherWritable()
{
    bool serverWrites = true;
    bool roleWrites = true;
    QString role;
    // Every table an import or an edit adds to.
    if (Result<void> asked
        = run(QStringLiteral(
                  "SELECT current_setting('transaction_read_only') = 'off', "
                  "has_any_column_privilege('readings', 'INSERT') AND has_any_column_privilege('sources', "
                  "'INSERT') AND has_any_column_privilege('probes', 'INSERT') AND "
                  "has_any_column_privilege('exclusions', 'INSERT') AND has_any_column_privilege('events', "
                  "'INSERT') AND has_any_column_privilege('audit', 'INSERT') AND CASE WHEN to_regclass('downloads') "
                  "IS NULL THEN true ELSE has_any_column_privilege('downloads', 'INSERT') END, current_user"),
              {},
              [&](const QSqlQuery &q) {
                  serverWrites = q.value(0).toBool();
                  roleWrites = q.value(1).toBool();
                  role = q.value(2).toString();
              });
        !asked)
        return asked;
    if (!serverWrites)
        m_readOnlyReason = QStringLiteral("the server takes no changes (a standby, or read-only transactions)");
    else if (!roleWrites)
        m_readOnlyReason
            = QStringLiteral("the role %1 may only read the register (an administrator grants %2 to let it "
                             "add and change)")
                  .arg(role, QLatin1String(EditorRole));
    return {};
}

QStringList PostgresRegister::schemaStatements() const
{
    // Moments stay the register's texts ("2026-03-25 08:00", or the day alone when the file
    // gave no time), compared and sorted byte by byte as in the SQLite register, whatever the
    // database's language.
    return schema::createStatements(schema::Dialect::Postgres);
}

// The table as schema 2 made it, for the step from schema 1 (a step keeps the statements of
// its own version, whatever the schema became since).
QString PostgresRegister::downloadsTable()
{
    return QStringLiteral(
        "CREATE TABLE downloads (probe BIGINT NOT NULL REFERENCES probes (id), source BIGINT NOT NULL REFERENCES "
        "sources (id), span TEXT NOT NULL, instrument TEXT NOT NULL, first_taken_at TEXT COLLATE \"C\" NOT NULL, "
        "last_taken_at TEXT COLLATE \"C\" NOT NULL, PRIMARY KEY (probe, source))");
}

QStringList PostgresRegister::migrationStatements(int fromVersion) const
{
    switch (fromVersion) {
    case 1:
        // A conflict for each value a file offers (not only its first), and what each
        // download said of each probe, its span above all; the team's roles read and add to
        // the new table as to the others.
        return {
            QStringLiteral("ALTER TABLE conflicts DROP CONSTRAINT conflicts_pkey, ADD PRIMARY KEY (probe, taken_at, "
                           "offered_source, offered_value)"),
            downloadsTable(),
            downloadsOfVersion1(),
            QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1') THEN "
                           "GRANT SELECT ON downloads TO %1; END IF; IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles "
                           "WHERE rolname = '%2') THEN GRANT INSERT ON downloads TO %2; END IF; END $$")
                .arg(QLatin1String(ReaderRole), QLatin1String(EditorRole)),
        };
    case 2: {
        // Numbers only the server gives, conditions on what a column may hold, and an audit
        // log the server writes itself. (The conditions hold for every row from now on;
        // older rows are not read again: NOT VALID.)
        QStringList statements {
            QStringLiteral("UPDATE readings SET value = NULL WHERE NOT (value BETWEEN -1.7976931348623157e308 AND "
                           "1.7976931348623157e308)")};
        for (const schema::Table &table : schema::tables()) {
            for (const schema::Column &column : table.columns) {
                const QString check = schema::columnCheck(column, schema::Dialect::Postgres);
                if (!check.isEmpty())
                    statements << QStringLiteral("ALTER TABLE %1 ADD CHECK (%2) NOT VALID")
                                      .arg(QLatin1String(table.name), check);
                if (column.kind == schema::Kind::RowId)
                    statements << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET GENERATED ALWAYS")
                                      .arg(QLatin1String(table.name), QLatin1String(column.name));
            }
            for (const schema::Check &check : table.checks)
                statements << QStringLiteral("ALTER TABLE %1 ADD CHECK (%2) NOT VALID")
                                  .arg(QLatin1String(table.name), QLatin1String(check.postgres));
        }
        const schema::Table &audit = schema::table("audit");
        statements << QStringLiteral("ALTER TABLE audit ADD COLUMN client_user TEXT NOT NULL DEFAULT '', ALTER "
                                     "COLUMN at SET DEFAULT %1, ALTER COLUMN by_user SET DEFAULT %2")
                          .arg(QLatin1String(audit.column(QStringLiteral("at"))->serverWrites),
                               QLatin1String(audit.column(QStringLiteral("by_user"))->serverWrites));
        statements << schema::serverAuditStatements();
        return statements;
    }
    default:
        return {};
    }
}

Result<bool> PostgresRegister::keepsAuditAuthors()
{
    bool owner = false;
    if (Result<void> asked = run(QStringLiteral("SELECT pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE "
                                                "oid = 'audit'::regclass), 'MEMBER')"),
                                 {}, [&](const QSqlQuery &q) { owner = q.value(0).toBool(); });
        !asked)
        return asked.failure();
    return owner;
}

Result<void> PostgresRegister::finishMigration()
{
    // The team's roles (where they are made) get what the description gives them, and no
    // more: an editor's INSERT on whole tables (with row numbers and audit authors) goes.
    bool roles = false;
    if (Result<void> asked = run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?)"),
                                 {QLatin1String(EditorRole)}, [&](const QSqlQuery &q) { roles = q.value(0).toBool(); });
        !asked)
        return asked;
    if (!roles)
        return {};
    QStringList statements {
        QStringLiteral("DO $$ BEGIN EXECUTE format('REVOKE INSERT ON ALL TABLES IN SCHEMA %I FROM %1', "
                       "current_schema()); END $$")
            .arg(QLatin1String(EditorRole))};
    statements << schema::grantStatements(QLatin1String(ReaderRole), QLatin1String(EditorRole));
    for (const QString &statement : statements)
        if (Result<void> done = run(statement); !done)
            return done;
    return {};
}

Result<std::optional<int>> PostgresRegister::schemaVersion()
{
    // Asked of the catalogue first: a query of a missing table would end the transaction the
    // schema is made in.
    bool hasInfo = false;
    bool hasOthers = false;
    bool mayRead = false;
    QString role;
    if (Result<void> asked
        = run(QStringLiteral(
                  "SELECT to_regclass('register_info') IS NOT NULL, EXISTS (SELECT 1 FROM pg_catalog.pg_tables WHERE "
                  "schemaname = current_schema()), to_regclass('register_info') IS NOT NULL AND "
                  "has_table_privilege('register_info', 'SELECT'), current_user"),
              {},
              [&](const QSqlQuery &q) {
                  hasInfo = q.value(0).toBool();
                  hasOthers = q.value(1).toBool();
                  mayRead = q.value(2).toBool();
                  role = q.value(3).toString();
              });
        !asked)
        return asked.failure();
    if (!hasInfo) {
        if (hasOthers)
            return failureOf(RegisterProblem::NotARegister, m_location.displayName(),
                             QStringLiteral("it holds tables of another program"));
        return std::optional<int>();
    }
    if (!mayRead)
        return failureOf(RegisterProblem::DatabaseError, m_location.displayName(),
                         QStringLiteral("the role %1 may not read the register (an administrator grants it %2 or %3)")
                             .arg(role, QLatin1String(ReaderRole), QLatin1String(EditorRole)));
    std::optional<int> version;
    if (Result<void> asked = run(QStringLiteral("SELECT value FROM register_info WHERE name = 'schema_version'"), {},
                                 [&](const QSqlQuery &q) { version = q.value(0).toInt(); });
        !asked)
        return asked.failure();
    if (!version)
        return failureOf(RegisterProblem::NotARegister, m_location.displayName(),
                         QStringLiteral("it gives no schema version"));
    return version;
}

QString PostgresRegister::beginStatement(Access access) const
{
    return access == Access::Writing ? QStringLiteral("BEGIN")
                                     : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
}

Result<void> PostgresRegister::afterBegin(Access access)
{
    if (access != Access::Writing || !m_makingSchema)
        return {};
    // Held to the end of the transaction; a second program making the same register waits
    // here, then finds it made.
    return run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {SchemaLockKey});
}

QString PostgresRegister::dayNumberSql(const QString &text) const
{
    // (A text of no moment's form, which a register of an older version may hold, gives none
    // rather than failing every probe's list. A value bound is the program's own.)
    if (text == QLatin1String("?"))
        return QStringLiteral("(CAST(EXTRACT(EPOCH FROM CAST(? AS timestamp)) AS double precision) / 86400.0)");
    return QStringLiteral(
               "(CASE WHEN %1 ~ '^[0-9]{4}-[01][0-9]-[0-3][0-9]( [0-2][0-9]:[0-5][0-9](:[0-5][0-9])?)?$' THEN "
               "CAST(EXTRACT(EPOCH FROM CAST(%1 AS timestamp)) AS double precision) / 86400.0 END)")
        .arg(text);
}

Failure PostgresRegister::databaseFailure(const QSqlError &error) const
{
    const QString said = serverWords(error);
    const QString state = error.nativeErrorCode();
    m_lastState = state;
    const auto failure = [&](RegisterProblem problem) { return failureOf(problem, m_location.displayName(), said); };
    // The connection gone: libpq's words, or the server saying it shuts down.
    const QString words = error.text().toLower();
    // A TLS connection the server (or the network) ended: OpenSSL's words, which say nothing
    // to the user but that the connection is gone.
    if (words.contains(QLatin1String("ssl syscall error")) || words.contains(QLatin1String("ssl error: unexpected eof"))
        || words.contains(QLatin1String("ssl connection has been closed unexpectedly")))
        return failureOf(RegisterProblem::ConnectionLost, m_location.displayName(),
                         QStringLiteral("the server closed the TLS connection unexpectedly"));
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))
        || words.contains(QLatin1String("server closed the connection"))
        || words.contains(QLatin1String("no connection to the server"))
        || words.contains(QLatin1String("could not send data"))
        || words.contains(QLatin1String("could not receive data"))
        || words.contains(QLatin1String("connection to server"))
        || words.contains(QLatin1String("terminating connection")))
        return failure(RegisterProblem::ConnectionLost);
    if (state == QLatin1String("42501") || state == QLatin1String("25006"))
        return failure(RegisterProblem::ReadOnly);
    if (state == QLatin1String("53100"))
        return failure(RegisterProblem::DiskFull);
    if (raceWithAnotherWriter(state) || state == QLatin1String("55P03"))
        return failure(RegisterProblem::Busy);
    if (state == QLatin1String("3D000"))
        return failure(RegisterProblem::NoSuchRegister);
    return failure(RegisterProblem::DatabaseError);
}

Result<ImportReport> PostgresRegister::importFile(const QString &path)
{
    for (int attempt = 1;; ++attempt) {
        m_lastState.clear();
        Result<ImportReport> report = SqlRegister::importFile(path);
        if (report || attempt == ImportAttempts || !raceWithAnotherWriter(m_lastState))
            return report;
        // Another program added the same probe or the same file meanwhile: its import is in
        // (it was waited for), and the next attempt finds what it added.
        ::usleep(useconds_t(1000 * attempt));
    }
}

Result<void> PostgresRegister::addReadings(const QList<StagedReading> &rows, qint64 source, ImportReport &report)
{
    if (rows.isEmpty())
        return {};
    // The file's readings reach the server as arrays. One statement looks each reading up in
    // the register by its key (an index look-up, whatever the register's size), adds those it
    // does not hold and notes a conflict for each whose value differs. The readings are added
    // in the order of their key, so that two imports of overlapping files wait for each
    // other's rows in one order (never each for the other).
    ArrayText probes, moments, numbers, values, texts;
    for (const StagedReading &row : rows) {
        probes.addNumber(row.probe);
        moments.add(QLatin1String(row.takenAt, row.takenAtSize));
        numbers.add(row.readingNumber);
        values.addNumber(row.value);
        texts.add(row.valueText);
    }
    const QString staged = QStringLiteral(
        "unnest(CAST(? AS bigint[]), CAST(? AS text[]), CAST(? AS text[]), CAST(? AS double precision[]), CAST(? AS "
        "text[])) WITH ORDINALITY AS s (probe, taken_at, reading_number, value, value_text, n)");
    // Each of the file's readings (`s`) the register holds: both values and whether they
    // differ (as numbers where both are numbers, as texts otherwise). LIMIT keeps the look-up a
    // loop over the index: joined, the planner would read the whole readings table for every
    // file.
    const QLatin1String met(
        "SELECT s.n, s.probe, s.taken_at, s.value_text AS offered_value, r.value_text AS kept_value, r.source AS "
        "kept_source, CASE WHEN s.value IS NOT NULL AND r.value IS NOT NULL THEN s.value <> r.value ELSE "
        "s.value_text <> r.value_text END AS differs FROM %1 CROSS JOIN LATERAL (SELECT r.value, r.value_text, "
        "r.source FROM readings r WHERE r.probe = s.probe AND r.taken_at = s.taken_at LIMIT 1) r");
    // Those that differ (`k`) noted as conflicts of this file (the last value bound), once for
    // each value offered; the rows noted are counted (a value the file offered again is noted
    // already, and counted as already there).
    const QLatin1String noted(
        "noted AS (INSERT INTO conflicts (probe, taken_at, kept_value, kept_source, offered_value, offered_source) "
        "SELECT DISTINCT ON (k.probe, k.taken_at, k.offered_value) k.probe, k.taken_at, k.kept_value, k.kept_source, "
        "k.offered_value, ? FROM k WHERE k.differs ORDER BY k.probe, k.taken_at, k.offered_value, k.n ON CONFLICT DO "
        "NOTHING RETURNING 1)");
    const QVariantList arrays {probes.text(), moments.text(), numbers.text(), values.text(), texts.text()};
    qint64 known = 0;
    int differing = 0;
    {
        QSqlQuery add(database());
        if (!add.prepare(QStringLiteral("WITH s AS MATERIALIZED (SELECT * FROM %1), k AS MATERIALIZED (%2), added AS "
                                        "(INSERT INTO readings (probe, taken_at, reading_number, value, value_text, "
                                        "source) SELECT s.probe, s.taken_at, s.reading_number, s.value, s.value_text, "
                                        "? FROM s WHERE NOT EXISTS (SELECT FROM k WHERE k.n = s.n) ORDER BY s.probe, "
                                        "s.taken_at COLLATE \"C\", s.n ON CONFLICT DO NOTHING RETURNING 1), %3 SELECT "
                                        "(SELECT COUNT(*) FROM added), (SELECT COUNT(*) FROM k), (SELECT COUNT(*) FROM "
                                        "noted)")
                             .arg(staged, QString(met).arg(QLatin1String("s")), noted)))
            return queryFailure(add);
        for (const QVariant &array : arrays)
            add.addBindValue(array);
        add.addBindValue(source);
        add.addBindValue(source);
        if (!add.exec())
            return queryFailure(add);
        if (add.next()) {
            report.added += add.value(0).toInt();
            known = add.value(1).toLongLong();
            differing = add.value(2).toInt();
        }
    }
    // Some readings were neither in the register when the statement began nor added by it:
    // another program added them meanwhile (it was waited for), or the file repeats them. A
    // new statement sees what is there now and notes the conflicts not noted yet.
    if (report.added + known != rows.size()) {
        QSqlQuery again(database());
        if (!again.prepare(QStringLiteral("WITH k AS MATERIALIZED (%1), %2 SELECT COUNT(*) FROM noted")
                               .arg(QString(met).arg(staged), noted)))
            return queryFailure(again);
        for (const QVariant &array : arrays)
            again.addBindValue(array);
        again.addBindValue(source);
        if (!again.exec())
            return queryFailure(again);
        if (again.next())
            differing += again.value(0).toInt();
    }
    report.conflicts += differing;
    return {};
}

Result<void> PostgresRegister::checkTeamRoleRights()
{
    // The roles are made by a role that may make roles, or beforehand by the server's
    // administrator; either way this is found before anything is made.
    bool makesRoles = false, haveRoles = false, joined = false;
    QString role;
    if (Result<void> asked = run(QStringLiteral("SELECT r.rolsuper OR r.rolcreaterole, to_regrole(?) IS NOT NULL AND "
                                                "to_regrole(?) IS NOT NULL, current_user FROM pg_catalog.pg_roles r "
                                                "WHERE r.rolname = current_user"),
                                 {QLatin1String(ReaderRole), QLatin1String(EditorRole)},
                                 [&](const QSqlQuery &q) {
                                     makesRoles = q.value(0).toBool();
                                     haveRoles = q.value(1).toBool();
                                     role = q.value(2).toString();
                                 });
        !asked)
        return asked;
    if (haveRoles)
        if (Result<void> asked = run(QStringLiteral("SELECT pg_has_role(?, ?, 'MEMBER')"),
                                     {QLatin1String(EditorRole), QLatin1String(ReaderRole)},
                                     [&](const QSqlQuery &q) { joined = q.value(0).toBool(); });
            !asked)
            return asked;
    if (makesRoles || (haveRoles && joined))
        return {};
    return failureOf(RegisterProblem::ReadOnly, m_location.displayName(),
                     QStringLiteral("the role %1 may not make roles (CREATEROLE), and the register's roles are not "
                                    "there yet; nothing was made. The server's administrator makes them once: "
                                    "CREATE ROLE %2 NOLOGIN; CREATE ROLE %3 NOLOGIN IN ROLE %2; then register init "
                                    "grants them what they may do")
                         .arg(role, QLatin1String(ReaderRole), QLatin1String(EditorRole)));
}

Result<QStringList> PostgresRegister::prepareTeamRoles()
{
    if (readOnly())
        return failureOf(RegisterProblem::ReadOnly, m_location.displayName(), m_readOnlyReason);
    if (Result<void> may = checkTeamRoleRights(); !may)
        return may.failure();
    const QString reader = QLatin1String(ReaderRole);
    const QString editor = QLatin1String(EditorRole);
    // Roles belong to the whole server: made once, by whoever sets up the first register (or
    // by the administrator beforehand). The grants name this database and its schema.
    QStringList statements {
        QStringLiteral(
            "DO $$ BEGIN IF to_regrole('%1') IS NULL THEN CREATE ROLE %1 NOLOGIN; END IF; IF to_regrole('%2') IS "
            "NULL THEN CREATE ROLE %2 NOLOGIN; END IF; IF NOT pg_has_role('%2', '%1', 'MEMBER') THEN GRANT %1 TO "
            "%2; END IF; EXECUTE format('GRANT CONNECT ON DATABASE %I TO %1', current_database()); EXECUTE "
            "format('GRANT USAGE ON SCHEMA %I TO %1', current_schema()); END $$")
            .arg(reader, editor),
    };
    // What each role may do with each table is the schema's description's.
    statements << schema::grantStatements(reader, editor);
    if (Result<void> done = inTransaction(Access::Writing,
                                          [&]() -> Result<void> {
                                              for (const QString &statement : statements)
                                                  if (Result<void> granted = run(statement); !granted)
                                                      return granted;
                                              return {};
                                          });
        !done)
        return done.failure();
    return QStringList {reader, editor};
}

Result<void> PostgresRegister::backup(const QString &outPath)
{
    // Written whole beside the target, then renamed over it: a failed backup leaves an
    // earlier one as it was. Its mode is what the umask gives a new file. (The copy is a
    // register opened on a name of its own: a killed backup leaves that file, which the next
    // backup removes.)
    Result<std::unique_ptr<RegisterBackupFile>> file
        = RegisterBackupFile::start(outPath, SqliteFiles::umaskedMode(0666), RegisterBackupFile::Naming::Named);
    if (!file)
        return file.failure();
    const auto copied = [&]() -> Result<void> {
        RegisterLocation copy;
        copy.path = QString::fromStdString((*file)->temporaryPath());
        Result<std::unique_ptr<ProbeRegister>> opened = SqliteRegister::open(copy, Opening::CreateWhenMissing);
        if (!opened)
            return opened.failure();
        const Result<CopyReport> report = copyInto(static_cast<SqlRegister &>(**opened));
        if (!report)
            return report.failure();
        return {};
    }();
    if (!copied)
        return copied;
    return (*file)->finish();
}

} // namespace zerith
