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

// Data files hold at most 10,000 readings; nothing near this size is one.
constexpr qint64 MaxImportBytes = 64 * 1024 * 1024;
// The latest rate is worked out over the readings of this many days up to the last one.
constexpr int RateWindowDays = 90;
constexpr double MmPerMil = 0.0254;

// A text bound as a value: an empty text, never SQL's NULL (which a null QString binds as).
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QDateTime utcMoment(const QString &text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    moment.setTimeSpec(Qt::UTC);
    return moment;
}

} // namespace

QString ImportReport::summary() const
{
    const QString name = QFileInfo(file).fileName();
    if (alreadyImported)
        return QStringLiteral("%1: already imported %2; nothing added").arg(name, importedBefore);
    const auto count = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    return QStringLiteral("%1: %2, %3 already there, %4, %5 undated")
        .arg(name, count(added, "new reading", "new readings"), QString::number(alreadyThere),
             count(conflicts, "conflict", "conflicts"), QString::number(undated));
}

QString registerTimeText(const QDateTime &moment, bool timeKnown)
{
    return moment.toString(timeKnown ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"));
}

namespace {

// Writes a reading's moment as the register keeps it into `text` (16 characters at most);
// gives its length.
qsizetype writeReadingMoment(QDate date, QStringView timeOfDay, char *text)
{
    // Made by hand: an import makes one for each of its readings, and Qt's date formatting
    // costs some microseconds a text.
    const auto number = [](QStringView digits) {
        int value = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    };
    const QStringView time = timeOfDay.trimmed();
    const qsizetype colon = time.indexOf(u':');
    const int hours = colon == 1 || colon == 2 ? number(time.left(colon)) : -1;
    const int minutes = colon > 0 && time.size() == colon + 3 ? number(time.sliced(colon + 1)) : -1;
    const bool timeKnown = hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
    const auto put = [text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    if (!timeKnown)
        return 10;
    text[10] = ' ';
    put(11, hours, 2);
    text[13] = ':';
    put(14, minutes, 2);
    return 16;
}

} // namespace

QString readingMomentText(QDate date, QStringView timeOfDay)
{
    char text[16];
    const qsizetype size = writeReadingMoment(date, timeOfDay, text);
    return QString::fromLatin1(text, size);
}

std::optional<RegisterMoment> readRegisterMoment(QStringView text)
{
    text = text.trimmed();
    // yyyy-MM-dd, then " HH:mm" or "THH:mm" when the time of day is known.
    if (text.size() != 10 && text.size() != 16)
        return std::nullopt;
    const auto digits = [&](qsizetype from, qsizetype count) -> int {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    RegisterMoment moment;
    moment.date = QDate(year, month, day);
    if (year < 0 || month < 0 || day < 0 || !moment.date.isValid())
        return std::nullopt;
    if (text.size() == 10)
        return moment;
    if ((text[10] != u' ' && text[10] != u'T') || text[13] != u':')
        return std::nullopt;
    const int hours = digits(11, 2), minutes = digits(14, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return std::nullopt;
    moment.minutes = hours * 60 + minutes;
    moment.timeKnown = true;
    return moment;
}

std::optional<QDateTime> parseRegisterTime(const QString &text, bool *timeKnown)
{
    const std::optional<RegisterMoment> moment = readRegisterMoment(text);
    if (!moment)
        return std::nullopt;
    if (timeKnown)
        *timeKnown = moment->timeKnown;
    return QDateTime(moment->date, QTime(moment->minutes / 60, moment->minutes % 60), Qt::UTC);
}

SqlRegister::SqlRegister(RegisterLocation location, const QString &driver)
    : ProbeRegister(std::move(location))
    , m_connection(QStringLiteral("zerith-register-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase::addDatabase(driver, m_connection);
}

SqlRegister::~SqlRegister()
{
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

Failure SqlRegister::databaseFailure(const QSqlError &error) const
{
    return failureOf(RegisterProblem::DatabaseError, m_location.displayName(),
                     error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

Result<void> SqlRegister::run(const QString &sql, const QVariantList &values,
                              const std::function<void(const QSqlQuery &)> &rows)
{
    // (A connection that could not be made again is tried again at the next statement.)
    if (!m_inTransaction && !database().isOpen() && !reconnect())
        return failureOf(RegisterProblem::ConnectionLost, m_location.displayName(),
                         database().lastError().text().section(u'\n', 0, 0).trimmed());
    Result<void> done = runOnce(sql, values, rows);
    if (!done && !m_inTransaction && done.failure().cause == RegisterProblem::ConnectionLost && reconnect())
        done = runOnce(sql, values, rows);
    if (done && sql.startsWith(QLatin1String("BEGIN")))
        m_inTransaction = true;
    return done;
}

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

QString SqlRegister::dayNumberSql(const QString &text) const
{
    return QStringLiteral("julianday(%1)").arg(text);
}

Result<void> SqlRegister::beginReading()
{
    return run(QStringLiteral("BEGIN"));
}

Result<void> SqlRegister::commit()
{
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
    found = schemaVersion();
    if (!found) {
        rollback();
        return found.failure();
    }
    version = *found;
    if (version && *version >= SchemaVersion) {
        rollback();
        return *version > SchemaVersion ? prepareSchema(false) : Result<void>();
    }
    const auto work = [&]() -> Result<void> {
        if (!version) {
            for (const QString &statement : schemaStatements())
                if (Result<void> made = run(statement); !made)
                    return made;
            if (Result<void> noted = run(QStringLiteral("INSERT INTO register_info (name, value) VALUES (?, ?)"),
                                         {QStringLiteral("schema_version"), QString::number(SchemaVersion)});
                !noted)
                return noted;
            return audited(QStringLiteral("register made"), {}, {}, QStringLiteral("schema %1").arg(SchemaVersion), {});
        }
        // Older schemas are brought up one version at a time here, as newer versions come.
        return {};
    };
    if (Result<void> done = work(); !done) {
        rollback();
        return done;
    }
    return commit();
}

Result<void> SqlRegister::audited(const QString &what, const QString &probeId, const QString &oldValue,
                                  const QString &newValue, const QString &reason)
{
    return run(
        QStringLiteral("INSERT INTO audit (at, by_user, what, probe_id, old_value, new_value, reason) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {nowText(), registerUserName(), what, notNull(probeId), notNull(oldValue), notNull(newValue), notNull(reason)});
}

Result<void> SqlRegister::refuseWhenReadOnly() const
{
    if (readOnly())
        return failureOf(RegisterProblem::ReadOnly, m_location.displayName(), m_readOnlyReason);
    return {};
}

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

Result<ImportReport> SqlRegister::importFile(const QString &path)
{
    ImportReport report;
    report.file = path;
    if (Result<void> allowed = refuseWhenReadOnly(); !allowed)
        return allowed.failure();
    QByteArray bytes;
    if (const std::error_code error = durable::readSmallFile(path, MaxImportBytes, bytes))
        return failureOf(error, path);
    DataFileLoader loader;
    loader.setKeepsRecordDetails(true);
    if (const Result<void> loaded = loader.loadBytes(bytes); !loaded)
        return failureOf(loaded.failure().cause, path, loaded.failure().detail);
    const DataFileContents &contents = loader.contents();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());

    if (Result<void> begun = beginWriting(); !begun)
        return begun.failure();
    const auto work = [&]() -> Result<void> {
        // The same file again adds nothing.
        if (Result<void> asked
            = run(QStringLiteral("SELECT imported_at, imported_by FROM sources WHERE content_hash = ?"), {hash},
                  [&](const QSqlQuery &q) {
                      report.alreadyImported = true;
                      report.importedBefore = QStringLiteral("on %1 by %2")
                                                  .arg(utcMoment(q.value(0).toString())
                                                           .toLocalTime()
                                                           .toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                                       q.value(1).toString());
                  });
            !asked)
            return asked;
        if (report.alreadyImported)
            return {};

        // The file's probes: new ones are added; one the register holds with another probe
        // type is refused, with its readings.
        QHash<QString, qint64> rowOf;
        QHash<QString, QString> typeOf;
        for (const ReadingRow &row : contents.rows)
            typeOf.insert(row[3], row[4]);
        for (const QString &probeId : contents.probeIds) {
            const QString type = typeOf.value(probeId);
            const DataFileContents::ProbeHeader header = contents.probeHeaders.value(probeId);
            std::optional<std::pair<qint64, QString>> known;
            if (Result<void> asked
                = run(QStringLiteral("SELECT id, probe_type FROM probes WHERE probe_id = ?"), {probeId},
                      [&](const QSqlQuery &q) {
                          known = std::pair {q.value(0).toLongLong(), q.value(1).toString()};
                      });
                !asked)
                return asked;
            if (known && known->second != type) {
                report.refusedProbes << QStringLiteral("Probe %1 is a %2 probe in the register, but a %3 probe in this "
                                                       "file: its readings were not added.")
                                            .arg(probeId, known->second, type);
                continue;
            }
            if (!known) {
                if (Result<void> added
                    = run(QStringLiteral("INSERT INTO probes (probe_id, probe_type, instrument, span) "
                                         "VALUES (?, ?, ?, ?) RETURNING id"),
                          {probeId, notNull(type), notNull(header.instrument), notNull(header.probeLife)},
                          [&](const QSqlQuery &q) {
                              known = std::pair {q.value(0).toLongLong(), type};
                          });
                    !added)
                    return added;
                if (Result<void> noted
                    = audited(QStringLiteral("probe added"), probeId, {}, type, QFileInfo(path).fileName());
                    !noted)
                    return noted;
            }
            if (known)
                rowOf.insert(probeId, known->first);
        }

        qint64 source = 0;
        if (Result<void> added
            = run(QStringLiteral("INSERT INTO sources (file_name, file_path, content_hash, imported_at, "
                                 "imported_by) VALUES (?, ?, ?, ?, ?) RETURNING id"),
                  {QFileInfo(path).fileName(), QFileInfo(path).absoluteFilePath(), hash, nowText(), registerUserName()},
                  [&](const QSqlQuery &q) { source = q.value(0).toLongLong(); });
            !added)
            return added;

        // The readings, known by their probe and their date and time; those without a date
        // are counted and left out.
        QList<StagedReading> staged;
        staged.reserve(contents.rows.size());
        for (qsizetype i = 0; i < contents.rows.size(); ++i) {
            const ReadingRow &row = contents.rows[i];
            const auto probe = rowOf.constFind(row[3]);
            if (probe == rowOf.cend())
                continue;
            const std::optional<QDate> date = tryConvertDataFileDate(row[2]);
            if (!date) {
                ++report.undated;
                continue;
            }
            StagedReading &reading = staged.emplace_back();
            reading.probe = *probe;
            reading.takenAtSize = writeReadingMoment(
                *date, i < contents.readingTimes.size() ? QStringView(contents.readingTimes[i]) : u"", reading.takenAt);
            reading.readingNumber = row[0];
            const QStringView value = QStringView(row[1]).trimmed();
            reading.value = value.contains(u',') ? numericValue(commaToPoint(value.toString())) : numericValue(value);
            reading.valueText = row[1];
        }
        if (Result<void> added = addReadings(staged, source, report); !added)
            return added;
        report.alreadyThere = int(staged.size()) - report.added - report.conflicts;
        return audited(QStringLiteral("import"), {}, {}, report.summary(), QFileInfo(path).absoluteFilePath());
    };
    if (Result<void> done = work(); !done) {
        rollback();
        return done.failure();
    }
    if (report.alreadyImported) {
        rollback();
        return report;
    }
    if (Result<void> committed = commit(); !committed)
        return committed.failure();
    return report;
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

Result<QList<ProbeSummary>> SqlRegister::summaries(const QDate &today, std::optional<qint64> onlyProbe)
{
    QList<ProbeSummary> list;
    QList<qint64> rows;
    // Each probe's count, first and last reading asked of its own readings (a range of the
    // readings' key): a grouping of the whole table would read every reading's row.
    QString sql = QStringLiteral(
        "SELECT p.id, p.probe_id, p.probe_type, p.instrument, p.span, p.location, p.alloy, p.notes, "
        "(SELECT COUNT(*) FROM readings r WHERE r.probe = p.id), (SELECT MIN(r.taken_at) FROM readings r WHERE "
        "r.probe = p.id), (SELECT MAX(r.taken_at) FROM readings r WHERE r.probe = p.id) FROM probes p");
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
                                         probe.daysSinceLast = last->date().daysTo(today);
                                     }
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
        sumsQuery.finish();
        if (sums.n == 0)
            continue;
        switch (probeMeasure(probe.probeType, probe.instrument)) {
        case ProbeMeasure::MetalLoss: {
            if (const std::optional<double> perDay = slope(sums))
                probe.rateMpy = *perDay * 365;
            const std::optional<double> span = numericValue(commaToPoint(probe.span.trimmed()));
            if (!span || *span <= 0)
                break;
            lastQuery.bindValue(0, rows[i]);
            lastQuery.bindValue(1, from);
            if (!lastQuery.exec())
                return databaseFailure(lastQuery.lastError());
            if (lastQuery.next())
                probe.lifeUsedPercent = lastQuery.value(0).toDouble() / *span * 100;
            lastQuery.finish();
            break;
        }
        case ProbeMeasure::CorrosionRate:
            probe.rateMpy = sums.y / sums.n;
            break;
        case ProbeMeasure::Current:
        case ProbeMeasure::Potential:
            break;
        }
        if (probe.rateMpy) {
            probe.rateMmPerYear = *probe.rateMpy * MmPerMil;
            if (const std::optional<CorrosionSeverity> severity = severityOfRate(*probe.rateMpy, false))
                probe.severity = severityText(*severity);
        }
    }
    return list;
}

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
        values << (to->time() == QTime(0, 0) ? to->date().toString(Qt::ISODate) + QStringLiteral(" 23:59")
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
                      key = q.value(0).toString();
                      excluded = !q.value(1).isNull();
                  });
            !asked)
            return asked;
        if (!key)
            return failureOf(RegisterProblem::NoSuchReading, m_location.displayName(),
                             QStringLiteral("%1 has no reading at %2").arg(probeId, registerTimeText(takenAt)));
        if (excluded)
            return failureOf(RegisterProblem::AlreadyExcluded, m_location.displayName(),
                             QStringLiteral("the reading of %1 at %2 is excluded already").arg(probeId, *key));
        if (Result<void> done = run(QStringLiteral("INSERT INTO exclusions (probe, taken_at, reason, excluded_by, "
                                                   "excluded_at) VALUES (?, ?, ?, ?, ?)"),
                                    {*row, *key, reason, registerUserName(), nowText()});
            !done)
            return done;
        return audited(QStringLiteral("exclude"), probeId, QStringLiteral("included"),
                       QStringLiteral("excluded ") + *key, reason);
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
                      excluded = std::pair {q.value(0).toString(), q.value(1).toString()};
                  });
            !asked)
            return asked;
        if (!excluded)
            return failureOf(
                RegisterProblem::NotExcluded, m_location.displayName(),
                QStringLiteral("%1 has no excluded reading at %2").arg(probeId, registerTimeText(takenAt)));
        if (Result<void> done
            = run(QStringLiteral("DELETE FROM exclusions WHERE probe = ? AND taken_at = ?"), {*row, excluded->first});
            !done)
            return done;
        return audited(QStringLiteral("include"), probeId, QStringLiteral("excluded: ") + excluded->second,
                       QStringLiteral("included ") + excluded->first, reason);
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
        if (Result<void> done
            = run(QStringLiteral("INSERT INTO events (probe, event_date, text, entered_by, entered_at) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {*row, date.toString(Qt::ISODate), text, registerUserName(), nowText()});
            !done)
            return done;
        return audited(QStringLiteral("event"), probeId, {}, date.toString(Qt::ISODate) + QStringLiteral(": ") + text,
                       {});
    });
}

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
        if (old == value)
            return {};
        if (Result<void> done
            = run(QStringLiteral("UPDATE probes SET %1 = ? WHERE id = ?").arg(column), {notNull(value), *row});
            !done)
            return done;
        return audited(column, probeId, old, value, reason);
    });
}

Result<QList<AuditEntry>> SqlRegister::audit(const QString &probeId)
{
    QList<AuditEntry> list;
    const QString sql = QStringLiteral("SELECT at, by_user, what, probe_id, old_value, new_value, reason FROM audit")
                        + (probeId.isEmpty() ? QString() : QStringLiteral(" WHERE probe_id = ?"))
                        + QStringLiteral(" ORDER BY id");
    if (Result<void> asked = run(sql, probeId.isEmpty() ? QVariantList() : QVariantList {probeId},
                                 [&](const QSqlQuery &q) {
                                     list.append({utcMoment(q.value(0).toString()), q.value(1).toString(),
                                                  q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                                                  q.value(5).toString(), q.value(6).toString()});
                                 });
        !asked)
        return asked.failure();
    return list;
}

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
