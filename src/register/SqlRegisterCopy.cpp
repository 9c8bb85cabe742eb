// A register copied into another one, table by table: an SQLite file onto a team's server, the
// server's register into a file (a backup), or any register into another of either kind. The
// tables and their columns are the schema's description: a table added there is copied too.

#include "register/SqlRegister.h"

#include "register/RegisterProblem.h"
#include "register/RegisterSchema.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <cmath>

namespace zerith {

namespace {

// Rows sent to the target in one statement: few round trips to a server, and far below
// either database's limit of bound values.
constexpr int BatchRows = 200;

// A value read from one register as the other takes it: a text empty rather than missing
// (a null text binds as SQL's NULL), a missing number as NULL.
QVariant copied(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

// A column's value as a statement's placeholder takes it on either database.
QString placeholder(const schema::Column &column)
{
    switch (column.kind) {
    case schema::Kind::RowId:
    case schema::Kind::Reference:
        return QStringLiteral("CAST(? AS bigint)");
    case schema::Kind::Number:
        return QStringLiteral("CAST(? AS double precision)");
    case schema::Kind::Text:
    case schema::Kind::Key:
    case schema::Kind::Moment:
    case schema::Kind::Day:
        break;
    }
    return QStringLiteral("?");
}

// The details of a probe that a user sets (not what its files give).
const QStringList ProbeDetails {QStringLiteral("location"), QStringLiteral("alloy"), QStringLiteral("notes")};

} // namespace

int CopyReport::total() const
{
    int sum = 0;
    for (const auto &[table, rows] : added)
        sum += rows;
    return sum;
}

QString CopyReport::summary() const
{
    QStringList parts;
    for (const auto &[table, rows] : added) {
        // The tables are named in the plural ("audit entries"); one row is said in the singular.
        QString name = table;
        if (rows == 1)
            name = name.endsWith(QLatin1String("ies")) ? name.chopped(3) + u'y' : name.chopped(1);
        parts << QStringLiteral("%1 %2").arg(rows).arg(name);
    }
    QString line = parts.join(QStringLiteral(", "));
    if (!detailsKept.isEmpty())
        line += QStringLiteral("; the location, alloy and notes of %1 (held already with other ones) left as they "
                               "were, and the audit entries that set them not copied")
                    .arg(detailsKept.join(QStringLiteral(", ")));
    return line;
}

// One copy, step by step: the probes and files (matched by probe ID and content), then the
// rows that refer to them (matched by their keys, or where they have none by all they say),
// then the audit log.
class SqlRegister::Copy
{
public:
    Copy(SqlRegister &source, SqlRegister &target)
        : m_source(source)
        , m_target(target)
    {
    }

    Result<CopyReport> run()
    {
        if (Result<bool> kept = m_target.keepsAuditAuthors(); !kept)
            return kept.failure();
        else
            m_authorsKept = *kept;
        // A server notes the changes the copy makes in its own audit log, saying where they
        // came from.
        if (m_target.serverWritesAudit())
            if (Result<void> told = m_target.tellServerOfChange(
                    QStringLiteral("copy"), QStringLiteral("copied from ") + m_source.m_location.displayName());
                !told)
                return told.failure();
        for (const auto step : {&Copy::copyProbes, &Copy::copyFiles})
            if (Result<void> done = (this->*step)(); !done)
                return done.failure();
        for (const char *table : {"readings", "exclusions", "conflicts"})
            if (Result<void> done = copyKeyedRows(schema::table(table)); !done)
                return done.failure();
        if (Result<void> done = copyAlikeRows(schema::table("events")); !done)
            return done.failure();
        if (Result<void> done = copyAlikeRows(schema::table("audit")); !done)
            return done.failure();
        if (Result<void> done = copyKeyedRows(schema::table("downloads")); !done)
            return done.failure();
        if (m_report.total() == 0)
            return m_report;
        if (Result<void> noted = m_target.audited(QStringLiteral("copy"), {}, {}, m_report.summary(),
                                                  QStringLiteral("from ") + m_source.m_location.displayName());
            !noted)
            return noted.failure();
        return m_report;
    }

private:
    // What the report calls a table.
    static QString shownName(const schema::Table &table)
    {
        const QString name = QLatin1String(table.name);
        if (name == QLatin1String("sources"))
            return QStringLiteral("files");
        if (name == QLatin1String("audit"))
            return QStringLiteral("audit entries");
        return name;
    }

    // The rows of a table of the source, in the order of their row numbers (or their key).
    Result<QList<QVariantList>> sourceRows(const schema::Table &table, const QStringList &columns) const
    {
        QStringList order;
        for (const char *key : table.primaryKey)
            order << QLatin1String(key);
        if (order.isEmpty())
            order << QStringLiteral("id");
        QList<QVariantList> rows;
        if (Result<void> read = m_source.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                                 .arg(columns.join(QStringLiteral(", ")), QLatin1String(table.name),
                                                      order.join(QStringLiteral(", "))),
                                             {},
                                             [&](const QSqlQuery &q) {
                                                 QVariantList row;
                                                 for (int c = 0; c < columns.size(); ++c)
                                                     row << copied(q.value(c));
                                                 rows << row;
                                             });
            !read)
            return read.failure();
        return rows;
    }

    // Adds a row to the target; its number there.
    Result<qint64> insertNumbered(const schema::Table &table, const QStringList &columns, const QVariantList &values)
    {
        QStringList marks;
        for (qsizetype c = 0; c < columns.size(); ++c)
            marks << QStringLiteral("?");
        std::optional<qint64> made;
        if (Result<void> inserted = m_target.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING id")
                                                     .arg(QLatin1String(table.name), columns.join(QStringLiteral(", ")),
                                                          marks.join(QStringLiteral(", "))),
                                                 values, [&](const QSqlQuery &q) { made = q.value(0).toLongLong(); });
            !inserted)
            return inserted.failure();
        if (!made)
            return failureOf(RegisterProblem::DatabaseError, m_target.m_location.displayName(),
                             QStringLiteral("a row of %1 was not added").arg(QLatin1String(table.name)));
        return *made;
    }

    // A row of the source refused before anything of it is written: a moment, a day or a
    // number that no register of this program holds (a file made by hand).
    Result<void> checkRow(const schema::Table &table, const QStringList &columns, const QVariantList &row) const
    {
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const schema::Column *column = table.column(columns[c]);
            const QVariant &value = row[c];
            bool sound = true;
            if (column->kind == schema::Kind::Moment)
                sound = readRegisterMoment(value.toString()).has_value();
            else if (column->kind == schema::Kind::Day)
                sound = QDate::fromString(value.toString(), Qt::ISODate).isValid();
            else if (column->kind == schema::Kind::Number)
                sound = value.isNull() || std::isfinite(value.toDouble());
            if (!sound)
                return failureOf(RegisterProblem::NotARegister, m_source.m_location.displayName(),
                                 QStringLiteral("its table %1 holds \"%2\" as %3, which no register holds; nothing was "
                                                "copied")
                                     .arg(QLatin1String(table.name), value.toString(), columns[c]));
        }
        return {};
    }

    // The probes, matched by their probe ID. A probe the target holds keeps its details: where
    // the copy's differ, they are not carried, nor the audit entries that set them.
    Result<void> copyProbes()
    {
        const schema::Table &table = schema::table("probes");
        const QStringList columns = table.columnNames(false);
        QHash<QString, std::pair<qint64, QStringList>> held; // probe ID -> row, details
        if (Result<void> asked = m_target.run(
                QStringLiteral("SELECT id, probe_id, %1 FROM probes").arg(ProbeDetails.join(QStringLiteral(", "))), {},
                [&](const QSqlQuery &q) {
                    held.insert(q.value(1).toString(),
                                {q.value(0).toLongLong(),
                                 {q.value(2).toString(), q.value(3).toString(), q.value(4).toString()}});
                });
            !asked)
            return asked;
        const Result<QList<QVariantList>> rows = sourceRows(table, QStringList {QStringLiteral("id")} + columns);
        if (!rows)
            return rows.failure();
        int added = 0;
        for (const QVariantList &row : *rows) {
            const QString probeId = row[1].toString();
            if (const auto found = held.constFind(probeId); found != held.cend()) {
                m_probeOf.insert(row[0].toLongLong(), found->first);
                QStringList details;
                for (const QString &detail : ProbeDetails)
                    details << row[1 + columns.indexOf(detail)].toString();
                if (details != found->second)
                    m_report.detailsKept << probeId;
                continue;
            }
            const Result<qint64> made = insertNumbered(table, columns, row.mid(1));
            if (!made)
                return made.failure();
            m_probeOf.insert(row[0].toLongLong(), *made);
            ++added;
        }
        m_report.added.append({shownName(table), added});
        return {};
    }

    // The files, matched by their content.
    Result<void> copyFiles()
    {
        const schema::Table &table = schema::table("sources");
        const QStringList columns = table.columnNames(false);
        QHash<QString, qint64> held;
        if (Result<void> asked
            = m_target.run(QStringLiteral("SELECT id, content_hash FROM sources"), {},
                           [&](const QSqlQuery &q) { held.insert(q.value(1).toString(), q.value(0).toLongLong()); });
            !asked)
            return asked;
        const Result<QList<QVariantList>> rows = sourceRows(table, QStringList {QStringLiteral("id")} + columns);
        if (!rows)
            return rows.failure();
        const qsizetype hashColumn = 1 + columns.indexOf(QStringLiteral("content_hash"));
        int added = 0;
        for (const QVariantList &row : *rows) {
            if (const auto found = held.constFind(row[hashColumn].toString()); found != held.cend()) {
                m_sourceOf.insert(row[0].toLongLong(), *found);
                continue;
            }
            const Result<qint64> made = insertNumbered(table, columns, row.mid(1));
            if (!made)
                return made.failure();
            m_sourceOf.insert(row[0].toLongLong(), *made);
            ++added;
        }
        m_report.added.append({shownName(table), added});
        return {};
    }

    // A row of the source as the target numbers its probes and files.
    QVariantList mapped(const schema::Table &table, const QStringList &columns, const QVariantList &row) const
    {
        QVariantList values;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const schema::Column *column = table.column(columns[c]);
            if (column->references && QLatin1String(column->references) == QLatin1String("probes"))
                values << m_probeOf.value(row[c].toLongLong());
            else if (column->references && QLatin1String(column->references) == QLatin1String("sources"))
                values << m_sourceOf.value(row[c].toLongLong());
            else
                values << row[c];
        }
        return values;
    }

    // The rows of a table with a key: sent in batches, those the target holds by their key left
    // out by the target itself. A reading the target holds with another value is kept as it is
    // there, and the value copied noted as a conflict beside it, as an import would.
    Result<void> copyKeyedRows(const schema::Table &table)
    {
        const QStringList columns = table.columnNames(false);
        QStringList marks;
        for (const QString &name : columns)
            marks << placeholder(*table.column(name));
        const QString oneRow = u'(' + marks.join(QStringLiteral(", ")) + u')';
        QStringList order;
        for (const char *key : table.primaryKey)
            order << QLatin1String(key);
        const bool readings = QLatin1String(table.name) == QLatin1String("readings");
        int added = 0;
        QList<QVariantList> batch;
        const auto flush = [&]() -> Result<void> {
            if (batch.isEmpty())
                return {};
            QStringList rows;
            QVariantList values;
            for (const QVariantList &row : batch) {
                rows << oneRow;
                values << row;
            }
            QSqlQuery insert(m_target.database());
            if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT DO NOTHING")
                                    .arg(QLatin1String(table.name), columns.join(QStringLiteral(", ")),
                                         rows.join(QStringLiteral(", ")))))
                return m_target.queryFailure(insert);
            for (const QVariant &value : values)
                insert.addBindValue(value);
            if (!insert.exec())
                return m_target.queryFailure(insert);
            added += qMax(0, insert.numRowsAffected());
            if (readings)
                if (Result<void> noted = noteReadingDifferences(batch); !noted)
                    return noted;
            batch.clear();
            return {};
        };
        Result<void> written;
        if (Result<void> read = m_source.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                                 .arg(columns.join(QStringLiteral(", ")), QLatin1String(table.name),
                                                      order.join(QStringLiteral(", "))),
                                             {},
                                             [&](const QSqlQuery &q) {
                                                 if (!written)
                                                     return;
                                                 QVariantList row;
                                                 for (int c = 0; c < columns.size(); ++c)
                                                     row << copied(q.value(c));
                                                 if (written = checkRow(table, columns, row); !written)
                                                     return;
                                                 batch << mapped(table, columns, row);
                                                 if (batch.size() >= BatchRows)
                                                     written = flush();
                                             });
            !read)
            return read;
        if (!written)
            return written;
        if (Result<void> last = flush(); !last)
            return last;
        if (QLatin1String(table.name) == QLatin1String("conflicts"))
            added += m_readingConflicts; // copied, and met in the readings
        m_report.added.append({shownName(table), added});
        return {};
    }

    // Readings of the batch (probe, taken_at, reading_number, value, value_text, source) that
    // the target holds with another value: each noted as a conflict of the file it came from.
    Result<void> noteReadingDifferences(const QList<QVariantList> &rows)
    {
        const QString bigint = QStringLiteral("CAST(? AS bigint)");
        QStringList keys;
        for (qsizetype i = 0; i < rows.size(); ++i)
            keys << QStringLiteral("(probe = %1 AND taken_at = ?)").arg(bigint);
        QSqlQuery held(m_target.database());
        held.setForwardOnly(true);
        if (!held.prepare(QStringLiteral("SELECT probe, taken_at, value, value_text, source FROM readings WHERE ")
                          + keys.join(QStringLiteral(" OR "))))
            return m_target.queryFailure(held);
        for (const QVariantList &row : rows) {
            held.addBindValue(row[0]);
            held.addBindValue(row[1]);
        }
        if (!held.exec())
            return m_target.queryFailure(held);
        QHash<std::pair<qint64, QString>, QVariantList> kept;
        while (held.next())
            kept.insert({held.value(0).toLongLong(), held.value(1).toString()},
                        {held.value(2), held.value(3), held.value(4)});
        held.finish();
        QList<QVariantList> differing;
        for (const QVariantList &row : rows) {
            const auto found = kept.constFind({row[0].toLongLong(), row[1].toString()});
            if (found == kept.cend() || found->at(2).toLongLong() == row[5].toLongLong())
                continue;
            const auto number = [](const QVariant &v) {
                return v.isNull() ? std::optional<double>() : std::optional<double>(v.toDouble());
            };
            if (!readingValuesDiffer(number(found->at(0)), found->at(1).toString(), number(row[3]), row[4].toString()))
                continue;
            differing.append({row[0], row[1], found->at(1), found->at(2), row[4], row[5]});
        }
        if (differing.isEmpty())
            return {};
        QStringList values;
        for (qsizetype i = 0; i < differing.size(); ++i)
            values << QStringLiteral("(%1, ?, ?, %1, ?, %1)").arg(bigint);
        QSqlQuery note(m_target.database());
        if (!note.prepare(QStringLiteral("INSERT INTO conflicts (probe, taken_at, kept_value, kept_source, "
                                         "offered_value, offered_source) VALUES ")
                          + values.join(QStringLiteral(", ")) + QStringLiteral(" ON CONFLICT DO NOTHING")))
            return m_target.queryFailure(note);
        for (const QVariantList &row : differing)
            for (const QVariant &value : row)
                note.addBindValue(value);
        if (!note.exec())
            return m_target.queryFailure(note);
        m_readingConflicts += qMax(0, note.numRowsAffected());
        return {};
    }

    // The rows of a table without a key (events, the audit log), matched by all they say: the
    // n-th of several alike rows (an event noted twice in a minute) is added where the target
    // holds fewer than n. The target's rows are counted once, in memory, so that the copy of
    // many takes the time of one pass over each register.
    Result<void> copyAlikeRows(const schema::Table &table)
    {
        const bool audit = QLatin1String(table.name) == QLatin1String("audit");
        // Where a server writes who made an entry and when, the copy's entries are the server's
        // with the copy's role and time, and the user who made them there as the client's.
        QStringList written = m_authorsKept || !audit ? table.columnNames(false) : table.givenColumns();
        QStringList compared = written;
        const QStringList read = table.columnNames(false);
        const auto writtenRow = [&](const QVariantList &row) {
            QVariantList values;
            for (const QString &name : written) {
                QVariant value = row[read.indexOf(name)];
                if (audit && !m_authorsKept && name == QLatin1String("client_user") && value.toString().isEmpty())
                    value = row[read.indexOf(QStringLiteral("by_user"))];
                values << value;
            }
            return values;
        };
        const auto keyOf = [](const QVariantList &values) {
            QString key;
            for (const QVariant &value : values)
                key += value.toString() + QChar(0);
            return key;
        };
        QHash<QString, int> held;
        if (Result<void> asked = m_target.run(
                QStringLiteral("SELECT %1 FROM %2").arg(compared.join(QStringLiteral(", ")), QLatin1String(table.name)),
                {},
                [&](const QSqlQuery &q) {
                    QVariantList values;
                    for (int c = 0; c < compared.size(); ++c)
                        values << copied(q.value(c));
                    ++held[keyOf(values)];
                });
            !asked)
            return asked;
        QList<QVariantList> rows;
        Result<void> checked;
        if (Result<void> asked = m_source.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                                                  .arg(read.join(QStringLiteral(", ")), QLatin1String(table.name)),
                                              {},
                                              [&](const QSqlQuery &q) {
                                                  if (!checked)
                                                      return;
                                                  QVariantList row;
                                                  for (int c = 0; c < read.size(); ++c)
                                                      row << copied(q.value(c));
                                                  checked = checkRow(table, read, row);
                                                  rows << row;
                                              });
            !asked)
            return asked;
        if (!checked)
            return checked;
        QList<QVariantList> added;
        for (const QVariantList &row : rows) {
            if (audit && leftOut(row, read))
                continue;
            const QVariantList values = writtenRow(mapped(table, read, row));
            if (int &count = held[keyOf(values)]; count > 0) {
                --count;
                continue;
            }
            added << values;
        }
        QStringList marks;
        for (const QString &name : written)
            marks << placeholder(*table.column(name));
        for (qsizetype from = 0; from < added.size(); from += BatchRows) {
            const QList<QVariantList> batch = added.mid(from, BatchRows);
            QStringList rowsText;
            QVariantList values;
            for (const QVariantList &row : batch) {
                rowsText << u'(' + marks.join(QStringLiteral(", ")) + u')';
                values << row;
            }
            if (Result<void> inserted
                = m_target.run(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                   .arg(QLatin1String(table.name), written.join(QStringLiteral(", ")),
                                        rowsText.join(QStringLiteral(", "))),
                               values);
                !inserted)
                return inserted;
        }
        m_report.added.append({shownName(table), int(added.size())});
        return {};
    }

    // An audit entry that set a detail of a probe whose details were not carried.
    bool leftOut(const QVariantList &row, const QStringList &columns) const
    {
        return ProbeDetails.contains(row[columns.indexOf(QStringLiteral("what"))].toString())
               && m_report.detailsKept.contains(row[columns.indexOf(QStringLiteral("probe_id"))].toString());
    }

    SqlRegister &m_source;
    SqlRegister &m_target;
    bool m_authorsKept = true;
    QHash<qint64, qint64> m_probeOf;
    QHash<qint64, qint64> m_sourceOf;
    int m_readingConflicts = 0;
    CopyReport m_report;
};

Result<CopyReport> SqlRegister::copyInto(ProbeRegister &into)
{
    auto *sql = dynamic_cast<SqlRegister *>(&into);
    if (!sql)
        return failureOf(RegisterProblem::DatabaseError, into.location().displayName(),
                         QStringLiteral("it cannot be copied into"));
    SqlRegister &target = *sql;
    if (target.readOnly())
        return failureOf(RegisterProblem::ReadOnly, target.m_location.displayName(), target.m_readOnlyReason);
    // One unchanging view of this register (its transaction ends without a commit: nothing
    // was changed), copied in one transaction of the target.
    const Result<Transaction> reading = begin(Access::Reading);
    if (!reading)
        return reading.failure();
    Result<Transaction> writing = target.begin(Access::Writing);
    if (!writing)
        return writing.failure();
    Result<CopyReport> report = Copy(*this, target).run();
    if (!report)
        return report.failure();
    if (Result<void> committed = writing->commit(); !committed)
        return committed.failure();
    return report;
}

} // namespace zerith
