/*
 * Implements a ProbeRegister over a Qt SQL connection of its own. Every statement goes through
 * run, which refuses texts holding a NUL character, reopens a dropped connection when no
 * transaction is open, and notes when one begins. prepareSchema makes an empty database a
 * register, or brings an older schema up one version at a time, inside one write transaction; a
 * newer schema is left as it is. Each change (exclusion, inclusion, event, probe detail) goes
 * through change, which refuses a read-only register, begins writing, and then rolls back or
 * commits; changeAudited adds the audit entry, either itself or through settings the server's
 * triggers read. The reading methods map a probe's public id to its row and turn rows into
 * summaries, histories, events, audit and conflict entries; summaries also fits each probe's
 * recent included readings with a least-squares line to get its latest rate.
 */
#include "register/SqlRegister.h"

#include "corrosion/CorrosionSeverity.h"
#include "corrosion/ProbeMeasure.h"
#include "datafile/DataFileLoader.h"
#include "files/DurableFile.h"
#include "register/RegisterProblem.h"
#include "text/NumberText.h"
#include "text/TypedText.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>

#include <cmath>

namespace zerith {

namespace {

// The latest rate is worked out over the readings of this many days up to the last one.
constexpr int RateWindowDays = 90;
// Millimetres in one mil: a rate of 10 mpy is 0.254 mm a year.
constexpr double MmPerMil = 0.0254;

} // namespace

// Turns a null text into an empty one, so what is bound for an optional field is an empty text and
// not a null one.
QString SqlRegister::notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QString SqlRegister::nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Parses a stored ISO time and marks it as UTC without shifting it: the stored wall time is taken
// to be UTC already.
QDateTime SqlRegister::utcMoment(const QString &text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    moment.setTimeSpec(Qt::UTC);
    return moment;
}

SqlRegister::SqlRegister(RegisterLocation location, const QString &driver)
    : ProbeRegister(std::move(location))
    , m_connection(QStringLiteral("zerith-register-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase::addDatabase(driver, m_connection);
}

// The database handle is held only inside the inner block, so no handle is alive when the
// connection is removed; Qt warns about a connection removed while still in use.
SqlRegister::~SqlRegister()
{
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// The driver's own message is preferred, and the combined text is used only when the driver gave
// none.
Failure SqlRegister::databaseFailure(const QSqlError &error) const
{
    return failureOf(RegisterProblem::DatabaseError, m_location.displayName(),
                     error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

Result<void> SqlRegister::run(const QString &sql, const QVariantList &values,
                              const std::function<void(const QSqlQuery &)> &rows)
{
    // A NUL character would be kept by SQLite and cut the statement on a server: refused in
    // both alike.
    for (const QVariant &value : values)
        if (value.metaType().id() == QMetaType::QString && value.toString().contains(QChar(0)))
            return failureOf(RegisterProblem::NulCharacter, m_location.displayName());
    // (A connection that could not be made again is tried again at the next statement.)
    if (!m_inTransaction && !database().isOpen() && !reconnect())
        return failureOf(RegisterProblem::ConnectionLost, m_location.displayName(),
                         database().lastError().text().section(u'\n', 0, 0).trimmed());
    // A lost connection is made again and the statement retried only once, and only outside a
    // transaction: a new connection is a new session, so the statements the transaction had
    // already run would be gone.
    Result<void> done = runOnce(sql, values, rows);
    if (!done && !m_inTransaction && done.failure().cause == RegisterProblem::ConnectionLost && reconnect())
        done = runOnce(sql, values, rows);
    // The flag is set only once a statement beginning with BEGIN has succeeded; commit and
    // rollback clear it. While it is set, run neither reconnects nor retries.
    if (done && sql.startsWith(QLatin1String("BEGIN")))
        m_inTransaction = true;
    return done;
}

// Runs one statement on the current connection. When rows is set, it is called once for each
// result row, with the query positioned on that row. A forward-only query needs no buffered rows,
// since the rows are read once and in order.
Result<void> SqlRegister::runOnce(const QString &sql, const QVariantList &values,
                                  const std::function<void(const QSqlQuery &)> &rows)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // A statement without values is run as it is: a server may not prepare every kind of
    // statement (PostgreSQL prepares no BEGIN, CREATE or GRANT).
    if (values.isEmpty()) {
        if (!query.exec(sql))
            return databaseFailure(query.lastError());
    } else {
        if (!query.prepare(sql))
            return databaseFailure(query.lastError());
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            return databaseFailure(query.lastError());
    }
    if (rows)
        while (query.next())
            rows(query);
    return {};
}

// The SQL that turns a stored time text into a fractional day number, here SQLite's julianday.
// summaries subtracts two of these to get a reading's day within the rate window.
QString SqlRegister::dayNumberSql(const QString &text) const
{
    return QStringLiteral("julianday(%1)").arg(text);
}

// Goes through run, so the transaction flag is set and reads that follow see one consistent state
// until commit or rollback.
Result<void> SqlRegister::beginReading()
{
    return run(QStringLiteral("BEGIN"));
}

Result<void> SqlRegister::commit()
{
    // Cleared before the commit is tried, so even after a failed commit the next statement may
    // reconnect.
    m_inTransaction = false;
    QSqlDatabase db = database();
    if (!db.commit())
        return databaseFailure(db.lastError());
    committed();
    return {};
}

void SqlRegister::rollback()
{
    m_inTransaction = false;
    // (A connection the server dropped has nothing to roll back.)
    if (QSqlDatabase db = database(); db.isOpen())
        db.rollback();
}

// Reads the schema version. Any failure of the query is taken to mean the info table is missing,
// and the database's other tables decide between an empty database and another program's. When
// several rows match, the last one read wins.
Result<std::optional<int>> SqlRegister::schemaVersion()
{
    // The version a register was made with; none in a database without the program's tables.
    std::optional<int> version;
    if (Result<void> asked = run(QStringLiteral("SELECT value FROM register_info WHERE name = 'schema_version'"), {},
                                 [&](const QSqlQuery &row) { version = row.value(0).toInt(); });
        !asked) {
        // No such table: an empty database is made a register; anything else is not one.
        if (!database().tables().isEmpty())
            return failureOf(RegisterProblem::NotARegister, m_location.displayName(),
                             QStringLiteral("it holds tables of another program"));
        return std::optional<int>();
    }
    if (!version)
        return failureOf(RegisterProblem::NotARegister, m_location.displayName(),
                         QStringLiteral("it gives no schema version"));
    return version;
}

// Leaves the register at this program's schema or fails. A database already at this version
// returns at once with no transaction; a read-only register, or a call with mayCreate false, is
// refused before anything is written.
Result<void> SqlRegister::prepareSchema(bool mayCreate)
{
    Result<std::optional<int>> found = schemaVersion();
    if (!found)
        return found.failure();
    std::optional<int> version = *found;
    if (version && *version > SchemaVersion)
        return failureOf(RegisterProblem::NewerSchema, m_location.displayName(),
                         QStringLiteral("it was made by a newer version of Zerith (schema %1; this one knows schema "
                                        "%2). It is left as it is: open it with that version.")
                             .arg(*version)
                             .arg(SchemaVersion));
    if (version && *version == SchemaVersion)
        return {};
    if (!mayCreate || readOnly())
        return failureOf(RegisterProblem::ReadOnly, m_location.displayName(),
                         version ? QStringLiteral("it needs its schema brought up to date, which a read-only "
                                                  "register cannot have")
                                 : QStringLiteral("it is empty and cannot be made a register here"));
    // Made (or brought up to date) in one transaction: a failure leaves it as it was. Another
    // program may have done it meanwhile: the version is read again under the write lock.
    if (Result<void> begun = beginWriting(); !begun)
        return begun;
    // Read again now that the write lock is held, since the first read took no lock.
    found = schemaVersion();
    if (!found) {
        rollback();
        return found.failure();
    }
    version = *found;
    // Another program finished first. At the same version there is nothing to do, and the empty
    // transaction is rolled back. At a newer version, the call again with mayCreate false reaches
    // the NewerSchema failure before it could begin writing again.
    if (version && *version >= SchemaVersion) {
        rollback();
        return *version > SchemaVersion ? prepareSchema(false) : Result<void>();
    }
    // Every statement of the making or migration runs in the transaction begun above; the first
    // failure returns, and the caller rolls the whole of it back.
    const auto work = [&]() -> Result<void> {
        if (!version) {
            for (const QString &statement : schemaStatements())
                if (Result<void> made = run(statement); !made)
                    return made;
            if (Result<void> noted = run(QStringLiteral("INSERT INTO register_info (name, value) VALUES (?, ?)"),
                                         {QStringLiteral("schema_version"), QString::number(SchemaVersion)});
                !noted)
                return noted;
            // The first audit entry of a new register, with no old value.
            return audited(QStringLiteral("register made"), {}, {}, QStringLiteral("schema %1").arg(SchemaVersion), {});
        }
        // Older schemas are brought up one version at a time, each step audited (once the
        // audit log has the shape this program writes).
        for (int from = *version; from < SchemaVersion; ++from) {
            for (const QString &statement : migrationStatements(from))
                if (Result<void> done = run(statement); !done) {
                    // Only a ReadOnly failure is reworded, with the driver's detail appended, to
                    // say that the owner must migrate; any other failure is returned as it came.
                    if (done.failure().cause != RegisterProblem::ReadOnly)
                        return done;
                    return failureOf(RegisterProblem::ReadOnly, m_location.displayName(),
                                     QStringLiteral("it needs its schema brought up to date (schema %1 to %2), which "
                                                    "only its owner may do: the owner opens it once with this version "
                                                    "(%3)")
                                         .arg(from)
                                         .arg(SchemaVersion)
                                         .arg(done.failure().detail));
                }
        }
        if (Result<void> shaped = finishMigration(); !shaped)
            return shaped;
        if (Result<void> noted = run(QStringLiteral("UPDATE register_info SET value = ? WHERE name = 'schema_version'"),
                                     {QString::number(SchemaVersion)});
            !noted)
            return noted;
        for (int from = *version; from < SchemaVersion; ++from)
            if (Result<void> noted
                = audited(QStringLiteral("schema updated"), {}, QStringLiteral("schema %1").arg(from),
                          QStringLiteral("schema %1").arg(from + 1), {});
                !noted)
                return noted;
        return {};
    };
    if (Result<void> done = work(); !done) {
        rollback();
        return done;
    }
    return commit();
}

// Fills the downloads table from existing readings: one row for each probe and source pair, with
// the probe's span and instrument and the earliest and latest reading time of that pair.
QString SqlRegister::downloadsOfVersion1()
{
    return QStringLiteral(
        "INSERT INTO downloads (probe, source, span, instrument, first_taken_at, last_taken_at) SELECT r.probe, "
        "r.source, p.span, p.instrument, MIN(r.taken_at), MAX(r.taken_at) FROM readings r JOIN probes p ON p.id = "
        "r.probe GROUP BY r.probe, r.source, p.span, p.instrument");
}

// Writes one audit entry in the caller's transaction. When the client writes the entry itself, it
// stamps the current UTC time and gives the register's user name as both by_user and client_user.
Result<void> SqlRegister::audited(const QString &what, const QString &probeId, const QString &oldValue,
                                  const QString &newValue, const QString &reason)
{
    // Where the server writes who made an entry and when, it is left to it.
    if (serverWritesAudit())
        return run(QStringLiteral("INSERT INTO audit (what, probe_id, old_value, new_value, reason, client_user) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {what, notNull(probeId), notNull(oldValue), notNull(newValue), notNull(reason), registerUserName()});
    return run(QStringLiteral("INSERT INTO audit (at, by_user, what, probe_id, old_value, new_value, reason, "
                              "client_user) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {nowText(), registerUserName(), what, notNull(probeId), notNull(oldValue), notNull(newValue),
                notNull(reason), registerUserName()});
}

// When the server writes the audit, its settings must come before the change, so they are in place
// when the change's statements run, and no entry is inserted here. Otherwise the change runs first
// and the entry is added only when it succeeded. Both happen inside the transaction that change
// holds, so a failed audit entry rolls back the change too.
Result<void> SqlRegister::changeAudited(const QString &what, const QString &probeId, const QString &oldValue,
                                        const QString &newValue, const QString &reason,
                                        const std::function<Result<void>()> &change)
{
    if (serverWritesAudit()) {
        if (Result<void> told = tellServerOfChange(what, reason); !told)
            return told;
        return change();
    }
    if (Result<void> done = change(); !done)
        return done;
    return audited(what, probeId, oldValue, newValue, reason);
}

// A local set_config lasts until the current transaction ends, so this is called inside the
// transaction that holds the change.
Result<void> SqlRegister::tellServerOfChange(const QString &what, const QString &reason)
{
    // The server's triggers write the entry of the change; they are told what it is and why,
    // for this transaction only.
    return run(QStringLiteral("SELECT set_config('zerith.what', ?, true), set_config('zerith.reason', ?, true), "
                              "set_config('zerith.client_user', ?, true)"),
               {what, notNull(reason), registerUserName()});
}

// The failure carries m_readOnlyReason, the reason the register is read-only.
Result<void> SqlRegister::refuseWhenReadOnly() const
{
    if (readOnly())
        return failureOf(RegisterProblem::ReadOnly, m_location.displayName(), m_readOnlyReason);
    return {};
}

// Every write goes through here: a read-only register is refused before any transaction begins,
// and a failure of work rolls back all it did, so a change is made wholly or not at all.
Result<void> SqlRegister::change(const std::function<Result<void>()> &work)
{
    if (Result<void> allowed = refuseWhenReadOnly(); !allowed)
        return allowed;
    if (Result<void> begun = beginWriting(); !begun)
        return begun;
    if (Result<void> done = work(); !done) {
        rollback();
        return done;
    }
    return commit();
}

// Maps a probe's public id to the row id that readings, downloads and events refer to; an unknown
// id is a NoSuchProbe failure.
Result<qint64> SqlRegister::probeRow(const QString &probeId)
{
    std::optional<qint64> row;
    if (Result<void> asked = run(QStringLiteral("SELECT id FROM probes WHERE probe_id = ?"), {probeId},
                                 [&](const QSqlQuery &q) { row = q.value(0).toLongLong(); });
        !asked)
        return asked.failure();
    if (!row)
        return failureOf(RegisterProblem::NoSuchProbe, m_location.displayName(),
                         QStringLiteral("the register holds no probe %1").arg(probeId));
    return *row;
}

namespace {

// The sums a least-squares line is drawn from: values against days.
struct LineSums
{
    double n = 0, x = 0, y = 0, xy = 0, xx = 0;
};

// The line's slope; none without two different days.
std::optional<double> slope(const LineSums &sums)
{
    const double denominator = sums.n * sums.xx - sums.x * sums.x;
    if (sums.n < 2 || denominator <= 0)
        return std::nullopt;
    const double s = (sums.n * sums.xy - sums.x * sums.y) / denominator;
    return std::isfinite(s) ? std::optional<double>(s) : std::nullopt;
}

} // namespace

Result<QList<ProbeSummary>> SqlRegister::probes(const QDate &today)
{
    return summaries(today, std::nullopt);
}

// Looks the probe up first, so an unknown id fails as NoSuchProbe. An empty summary list is still
// checked, and is reported the same way.
Result<ProbeSummary> SqlRegister::probe(const QString &probeId)
{
    const Result<qint64> row = probeRow(probeId);
    if (!row)
        return row.failure();
    const Result<QList<ProbeSummary>> one = summaries(QDate::currentDate(), *row);
    if (!one)
        return one.failure();
    if (one->isEmpty())
        return failureOf(RegisterProblem::NoSuchProbe, m_location.displayName(),
                         QStringLiteral("the register holds no probe %1").arg(probeId));
    return one->first();
}

// Builds one summary for each probe in probe-id order, or for the one probe at row onlyProbe. The
// first pass reads the probes' details and reading dates; a second pass fills in the rate, life
// used and severity of each probe that has a last included reading.
Result<QList<ProbeSummary>> SqlRegister::summaries(const QDate &today, std::optional<qint64> onlyProbe)
{
    QList<ProbeSummary> list;
    QList<qint64> rows;
    // Each probe's count, first and last reading asked of its own readings (a range of the
    // readings' key): a grouping of the whole table would read every reading's row. The last
    // reading is the last included one (a reading dated wrongly far ahead is excluded, and
    // must not end the history); the span and instrument are those of the download whose
    // readings come last, as a probe's element and logger change.
    const QString latestDownload
        = QStringLiteral("(SELECT d.%1 FROM downloads d WHERE d.probe = p.id ORDER BY d.last_taken_at DESC, d.source "
                         "DESC LIMIT 1)");
    // Columns 0 to 10 are read by position below. COALESCE falls back to the probe's own
    // instrument and span when it has no downloads. The first reading counts excluded readings
    // too; only the last one skips them.
    QString sql = QStringLiteral(
                      "SELECT p.id, p.probe_id, p.probe_type, COALESCE(%1, p.instrument), COALESCE(%2, p.span), "
                      "p.location, p.alloy, p.notes, (SELECT COUNT(*) FROM readings r WHERE r.probe = p.id), (SELECT "
                      "MIN(r.taken_at) FROM readings r WHERE r.probe = p.id), (SELECT r.taken_at FROM readings r WHERE "
                      "r.probe = p.id AND NOT EXISTS (SELECT 1 FROM exclusions e WHERE e.probe = r.probe AND "
                      "e.taken_at = r.taken_at) ORDER BY r.taken_at DESC LIMIT 1) FROM probes p")
                      .arg(latestDownload.arg(QLatin1String("instrument")), latestDownload.arg(QLatin1String("span")));
    QVariantList values;
    if (onlyProbe) {
        sql += QStringLiteral(" WHERE p.id = ?");
        values << *onlyProbe;
    }
    sql += QStringLiteral(" ORDER BY p.probe_id");
    if (Result<void> asked = run(sql, values,
                                 [&](const QSqlQuery &q) {
                                     ProbeSummary probe;
                                     probe.probeId = q.value(1).toString();
                                     probe.probeType = q.value(2).toString();
                                     probe.instrument = q.value(3).toString();
                                     probe.span = q.value(4).toString();
                                     probe.location = q.value(5).toString();
                                     probe.alloy = q.value(6).toString();
                                     probe.notes = q.value(7).toString();
                                     probe.readings = q.value(8).toInt();
                                     if (const auto first = parseRegisterTime(q.value(9).toString()))
                                         probe.firstReading = *first;
                                     if (const auto last = parseRegisterTime(q.value(10).toString())) {
                                         probe.lastReading = *last;
                                         // Counted in whole calendar days, from the last reading's
                                         // date to today.
                                         probe.daysSinceLast = last->date().daysTo(today);
                                     }
                                     // rows is kept parallel to list, so rows[i] is the row id of
                                     // list[i] in the second pass.
                                     rows.append(q.value(0).toLongLong());
                                     list.append(probe);
                                 });
        !asked)
        return asked.failure();

    // The included readings of each probe's last 90 days give its latest rate and life used.
    // The database sums them (a probe's 90 days are hundreds of rows, its whole list of
    // probes hundreds of thousands): one statement, prepared once, asked for each probe.
    const QString included = QStringLiteral(
        "FROM readings r WHERE r.probe = ? AND r.taken_at >= ? AND r.value IS NOT NULL AND NOT EXISTS (SELECT 1 "
        "FROM exclusions e WHERE e.probe = r.probe AND e.taken_at = r.taken_at)");
    // The placeholders bind in this order: the window start inside the day number, then the probe,
    // then the window start again in included. So x counts days from the window's start. The slope
    // is the same whatever day x counts from, and the sums of x·x stay small.
    QSqlQuery sumsQuery(database());
    sumsQuery.setForwardOnly(true);
    if (!sumsQuery.prepare(
            QStringLiteral("SELECT COUNT(*), SUM(x), SUM(v), SUM(x * v), SUM(x * x) FROM (SELECT %1 - %2 "
                           "AS x, r.value AS v %3) recent")
                .arg(dayNumberSql(QStringLiteral("r.taken_at")), dayNumberSql(QStringLiteral("?")), included)))
        return databaseFailure(sumsQuery.lastError());
    QSqlQuery lastQuery(database());
    lastQuery.setForwardOnly(true);
    if (!lastQuery.prepare(QStringLiteral("SELECT r.value %1 ORDER BY r.taken_at DESC LIMIT 1").arg(included)))
        return databaseFailure(lastQuery.lastError());
    for (qsizetype i = 0; i < list.size(); ++i) {
        ProbeSummary &probe = list[i];
        if (!probe.lastReading.isValid())
            continue;
        // The window is the 90 days up to the last included reading, bound as a date alone. A
        // reading on that first day, whose text sorts after the bare date, is therefore inside the
        // window.
        const QString from = probe.lastReading.date().addDays(-RateWindowDays).toString(Qt::ISODate);
        sumsQuery.bindValue(0, from);
        sumsQuery.bindValue(1, rows[i]);
        sumsQuery.bindValue(2, from);
        if (!sumsQuery.exec())
            return databaseFailure(sumsQuery.lastError());
        LineSums sums;
        if (sumsQuery.next()) {
            sums.n = sumsQuery.value(0).toDouble();
            sums.x = sumsQuery.value(1).toDouble();
            sums.y = sumsQuery.value(2).toDouble();
            sums.xy = sumsQuery.value(3).toDouble();
            sums.xx = sumsQuery.value(4).toDouble();
        }
        // Releases the result, so the prepared statement can be run again for the next probe.
        sumsQuery.finish();
        // No included reading with a value in the window: the probe keeps no rate and no life
        // used.
        if (sums.n == 0)
            continue;
        switch (probeMeasure(probe.probeType, probe.instrument)) {
        // The slope per day times 365 gives a rate per year; 0.2 a day gives 73. Life used is set
        // even when the readings span a single day, since it needs only the last value and the
        // span.
        case ProbeMeasure::MetalLoss: {
            if (const std::optional<double> perDay = slope(sums))
                probe.rateMpy = *perDay * 365;
            // The span is a text and may use a decimal comma, so "12,5" is read as 12.5; a span
            // that is missing, not a number, or not positive gives no life used.
            const std::optional<double> span = numericValue(commaToPoint(probe.span.trimmed()));
            if (!span || *span <= 0)
                break;
            lastQuery.bindValue(0, rows[i]);
            lastQuery.bindValue(1, from);
            if (!lastQuery.exec())
                return databaseFailure(lastQuery.lastError());
            if (lastQuery.next())
                if (const double used = lastQuery.value(0).toDouble() / *span * 100; std::isfinite(used))
                    probe.lifeUsedPercent = used;
            lastQuery.finish();
            break;
        }
        case ProbeMeasure::CorrosionRate:
            // The probe reports rates itself, so its latest rate is the mean of the window's
            // values.
            probe.rateMpy = sums.y / sums.n;
            break;
        case ProbeMeasure::Current:
        case ProbeMeasure::Potential:
            break;
        }
        // Severity and the millimetre rate follow only from a rate; a probe that measures current
        // or potential has neither.
        if (probe.rateMpy) {
            probe.rateMmPerYear = *probe.rateMpy * MmPerMil;
            if (const std::optional<CorrosionSeverity> severity = severityOfRate(*probe.rateMpy, false))
                probe.severity = severityText(*severity);
        }
    }
    return list;
}

// Returns the probe's readings in time order, excluded ones too, each marked with its exclusion
// reason. The inner join keeps only readings whose source row exists.
Result<QList<HistoryReading>> SqlRegister::history(const QString &probeId, const std::optional<QDateTime> &from,
                                                   const std::optional<QDateTime> &to)
{
    const Result<qint64> row = probeRow(probeId);
    if (!row)
        return row.failure();
    QString sql
        = QStringLiteral("SELECT r.taken_at, r.reading_number, r.value_text, r.value, s.file_name, e.reason FROM "
                         "readings r JOIN sources s ON s.id = r.source LEFT JOIN exclusions e ON e.probe = r.probe "
                         "AND e.taken_at = r.taken_at WHERE r.probe = ?");
    QVariantList values {*row};
    // A day alone takes in the whole day: "2026-03-25" sorts before "2026-03-25 08:00".
    if (from) {
        sql += QStringLiteral(" AND r.taken_at >= ?");
        values << (from->time() == QTime(0, 0) ? from->date().toString(Qt::ISODate) : registerTimeText(*from));
    }
    if (to) {
        sql += QStringLiteral(" AND r.taken_at <= ?");
        // A date alone as the end covers the whole day, up to 23:59:59 of that date.
        values << (to->time() == QTime(0, 0) ? to->date().toString(Qt::ISODate) + QStringLiteral(" 23:59:59")
                                             : registerTimeText(*to));
    }
    sql += QStringLiteral(" ORDER BY r.taken_at");
    QList<HistoryReading> readings;
    if (Result<void> asked = run(sql, values,
                                 [&](const QSqlQuery &q) {
                                     HistoryReading reading;
                                     bool timeKnown = true;
                                     if (const auto moment = parseRegisterTime(q.value(0).toString(), &timeKnown))
                                         reading.takenAt = *moment;
                                     reading.timeKnown = timeKnown;
                                     reading.readingNumber = q.value(1).toString();
                                     reading.valueText = q.value(2).toString();
                                     // A reading with no numeric value keeps value unset, while
                                     // its text is still kept.
                                     if (!q.value(3).isNull())
                                         reading.value = q.value(3).toDouble();
                                     reading.sourceFile = q.value(4).toString();
                                     reading.excluded = !q.value(5).isNull();
                                     reading.reason = q.value(5).toString();
                                     readings.append(std::move(reading));
                                 });
        !asked)
        return asked.failure();
    return readings;
}

// Counts the distinct sources among the probe's readings, not the rows of the downloads table.
Result<int> SqlRegister::downloads(const QString &probeId)
{
    const Result<qint64> row = probeRow(probeId);
    if (!row)
        return row.failure();
    int count = 0;
    if (Result<void> asked = run(QStringLiteral("SELECT COUNT(DISTINCT source) FROM readings WHERE probe = ?"), {*row},
                                 [&](const QSqlQuery &q) { count = q.value(0).toInt(); });
        !asked)
        return asked.failure();
    return count;
}

namespace {

// The reading's key as the register keeps it, whether or not its file gave the time.
QVariantList readingKeys(qint64 probe, const QDateTime &takenAt)
{
    return {probe, registerTimeText(takenAt, true), registerTimeText(takenAt, false)};
}

} // namespace

Result<void> SqlRegister::exclude(const QString &probeId, const QDateTime &takenAt, const QString &reason)
{
    // Checked before any transaction begins, so a missing reason writes nothing.
    if (reason.trimmed().isEmpty())
        return failureOf(RegisterProblem::MissingReason, m_location.displayName(),
                         QStringLiteral("an exclusion says why"));
    return change([&]() -> Result<void> {
        const Result<qint64> row = probeRow(probeId);
        if (!row)
            return row.failure();
        std::optional<QString> key;
        bool excluded = false;
        if (Result<void> asked
            = run(QStringLiteral("SELECT r.taken_at, e.reason FROM readings r LEFT JOIN exclusions e ON "
                                 "e.probe = r.probe AND e.taken_at = r.taken_at WHERE r.probe = ? AND "
                                 "(r.taken_at = ? OR r.taken_at = ?)"),
                  readingKeys(*row, takenAt),
                  [&](const QSqlQuery &q) {
                      // The stored text is kept as the key, so the exclusion row matches the
                      // reading's exact text whichever form matched.
                      key = q.value(0).toString();
                      excluded = !q.value(1).isNull();
                  });
            !asked)
            return asked;
        if (!key)
            return failureOf(RegisterProblem::NoSuchReading, m_location.displayName(),
                             QStringLiteral("%1 has no reading at %2").arg(probeId, registerTimeText(takenAt)));
        // Excluding a reading a second time is refused, not recorded again.
        if (excluded)
            return failureOf(RegisterProblem::AlreadyExcluded, m_location.displayName(),
                             QStringLiteral("the reading of %1 at %2 is excluded already").arg(probeId, *key));
        // The audit records old and new states, with the reading's stored time in the new value.
        return changeAudited(QStringLiteral("exclude"), probeId, QStringLiteral("included"),
                             QStringLiteral("excluded ") + *key, reason, [&] {
                                 return run(QStringLiteral("INSERT INTO exclusions (probe, taken_at, reason, "
                                                           "excluded_by, excluded_at) VALUES (?, ?, ?, ?, ?)"),
                                            {*row, *key, reason, registerUserName(), nowText()});
                             });
    });
}

Result<void> SqlRegister::include(const QString &probeId, const QDateTime &takenAt, const QString &reason)
{
    if (reason.trimmed().isEmpty())
        return failureOf(RegisterProblem::MissingReason, m_location.displayName(),
                         QStringLiteral("including a reading again says why"));
    return change([&]() -> Result<void> {
        const Result<qint64> row = probeRow(probeId);
        if (!row)
            return row.failure();
        std::optional<std::pair<QString, QString>> excluded;
        if (Result<void> asked
            = run(QStringLiteral("SELECT taken_at, reason FROM exclusions WHERE probe = ? AND (taken_at "
                                 "= ? OR taken_at = ?)"),
                  readingKeys(*row, takenAt),
                  [&](const QSqlQuery &q) {
                      // The stored key and the reason it was excluded with; the reason becomes the
                      // audit entry's old value.
                      excluded = std::pair {q.value(0).toString(), q.value(1).toString()};
                  });
            !asked)
            return asked;
        if (!excluded)
            return failureOf(
                RegisterProblem::NotExcluded, m_location.displayName(),
                QStringLiteral("%1 has no excluded reading at %2").arg(probeId, registerTimeText(takenAt)));
        return changeAudited(QStringLiteral("include"), probeId, QStringLiteral("excluded: ") + excluded->second,
                             QStringLiteral("included ") + excluded->first, reason, [&] {
                                 // Deleted by the exact stored key that was found, not by the
                                 // caller's moment.
                                 return run(QStringLiteral("DELETE FROM exclusions WHERE probe = ? AND taken_at = ?"),
                                            {*row, excluded->first});
                             });
    });
}

Result<void> SqlRegister::addEvent(const QString &probeId, const QDate &date, const QString &text)
{
    if (text.trimmed().isEmpty())
        return failureOf(RegisterProblem::MissingReason, m_location.displayName(),
                         QStringLiteral("an event needs its text"));
    return change([&]() -> Result<void> {
        const Result<qint64> row = probeRow(probeId);
        if (!row)
            return row.failure();
        // An event has no old value and no reason; the new value is its date and text.
        return changeAudited(QStringLiteral("event"), probeId, {},
                             date.toString(Qt::ISODate) + QStringLiteral(": ") + text, {}, [&] {
                                 return run(QStringLiteral("INSERT INTO events (probe, event_date, text, entered_by, "
                                                           "entered_at) VALUES (?, ?, ?, ?, ?)"),
                                            {*row, date.toString(Qt::ISODate), text, registerUserName(), nowText()});
                             });
    });
}

// Same-day events come in order of their id after the date ordering; entered_at is read as a UTC
// moment.
Result<QList<RegisterEvent>> SqlRegister::events(const QString &probeId)
{
    const Result<qint64> row = probeRow(probeId);
    if (!row)
        return row.failure();
    QList<RegisterEvent> list;
    if (Result<void> asked
        = run(QStringLiteral("SELECT event_date, text, entered_by, entered_at FROM events WHERE probe = ? "
                             "ORDER BY event_date, id"),
              {*row},
              [&](const QSqlQuery &q) {
                  list.append({QDate::fromString(q.value(0).toString(), Qt::ISODate), q.value(1).toString(),
                               q.value(2).toString(), utcMoment(q.value(3).toString())});
              });
        !asked)
        return asked.failure();
    return list;
}

Result<void> SqlRegister::setDetail(const QString &probeId, ProbeDetail detail, const QString &value,
                                    const QString &reason)
{
    // Any detail other than Location or Alloy writes the notes column.
    const QString column = detail == ProbeDetail::Location ? QStringLiteral("location")
                           : detail == ProbeDetail::Alloy  ? QStringLiteral("alloy")
                                                           : QStringLiteral("notes");
    return change([&]() -> Result<void> {
        const Result<qint64> row = probeRow(probeId);
        if (!row)
            return row.failure();
        QString old;
        // (The column is one of three names of the program's own; the values are bound.)
        if (Result<void> asked = run(QStringLiteral("SELECT %1 FROM probes WHERE id = ?").arg(column), {*row},
                                     [&](const QSqlQuery &q) { old = q.value(0).toString(); });
            !asked)
            return asked;
        // An unchanged value writes nothing and adds no audit entry; a stored NULL reads as an
        // empty text, so it equals an empty value. The empty transaction still commits.
        if (old == value)
            return {};
        return changeAudited(column, probeId, old, value, reason, [&] {
            // An empty value is stored as an empty text.
            return run(QStringLiteral("UPDATE probes SET %1 = ? WHERE id = ?").arg(column), {notNull(value), *row});
        });
    });
}

// An empty probe id lists the whole register's audit; fields are read by column name, in order of
// entry id.
Result<QList<AuditEntry>> SqlRegister::audit(const QString &probeId)
{
    QList<AuditEntry> list;
    const QString sql
        = QStringLiteral("SELECT at, by_user, client_user, what, probe_id, old_value, new_value, reason FROM audit")
          + (probeId.isEmpty() ? QString() : QStringLiteral(" WHERE probe_id = ?")) + QStringLiteral(" ORDER BY id");
    if (Result<void> asked = run(sql, probeId.isEmpty() ? QVariantList() : QVariantList {probeId},
                                 [&](const QSqlQuery &q) {
                                     AuditEntry entry;
                                     entry.at = utcMoment(q.value(QStringLiteral("at")).toString());
                                     entry.user = q.value(QStringLiteral("by_user")).toString();
                                     entry.clientUser = q.value(QStringLiteral("client_user")).toString();
                                     entry.what = q.value(QStringLiteral("what")).toString();
                                     entry.probeId = q.value(QStringLiteral("probe_id")).toString();
                                     entry.oldValue = q.value(QStringLiteral("old_value")).toString();
                                     entry.newValue = q.value(QStringLiteral("new_value")).toString();
                                     entry.reason = q.value(QStringLiteral("reason")).toString();
                                     list.append(std::move(entry));
                                 });
        !asked)
        return asked.failure();
    return list;
}

// Each entry pairs the value kept with the one offered for the same reading, with both sources'
// file names; an empty probe id lists every probe's conflicts, ordered by probe, time and offered
// source.
Result<QList<ConflictEntry>> SqlRegister::conflicts(const QString &probeId)
{
    QList<ConflictEntry> list;
    const QString sql = QStringLiteral("SELECT p.probe_id, c.taken_at, c.kept_value, k.file_name, c.offered_value, "
                                       "o.file_name FROM conflicts c JOIN probes p ON p.id = c.probe JOIN sources k ON "
                                       "k.id = c.kept_source JOIN sources o ON o.id = c.offered_source")
                        + (probeId.isEmpty() ? QString() : QStringLiteral(" WHERE p.probe_id = ?"))
                        + QStringLiteral(" ORDER BY p.probe_id, c.taken_at, o.id");
    if (Result<void> asked = run(sql, probeId.isEmpty() ? QVariantList() : QVariantList {probeId},
                                 [&](const QSqlQuery &q) {
                                     ConflictEntry entry;
                                     entry.probeId = q.value(0).toString();
                                     if (const auto moment = parseRegisterTime(q.value(1).toString()))
                                         entry.takenAt = *moment;
                                     entry.keptValue = q.value(2).toString();
                                     entry.keptSource = q.value(3).toString();
                                     entry.offeredValue = q.value(4).toString();
                                     entry.offeredSource = q.value(5).toString();
                                     list.append(entry);
                                 });
        !asked)
        return asked.failure();
    return list;
}

} // namespace zerith
