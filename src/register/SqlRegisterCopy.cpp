// A register copied into another one, table by table: an SQLite file onto a team's server, the
// server's register into a file (a backup), or any register into another of either kind.

#include "register/SqlRegister.h"

#include "register/RegisterProblem.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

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

} // namespace

int SqlRegister::CopyReport::total() const
{
    int sum = 0;
    for (const auto &[table, rows] : added)
        sum += rows;
    return sum;
}

QString SqlRegister::CopyReport::summary() const
{
    QStringList parts;
    for (const auto &[table, rows] : added) {
        // The tables are named in the plural ("audit entries"); one row is said in the singular.
        QString name = table;
        if (rows == 1)
            name = name.endsWith(QLatin1String("ies")) ? name.chopped(3) + u'y' : name.chopped(1);
        parts << QStringLiteral("%1 %2").arg(rows).arg(name);
    }
    return parts.join(QStringLiteral(", "));
}

Result<SqlRegister::CopyReport> SqlRegister::copyInto(SqlRegister &target)
{
    if (target.readOnly())
        return failureOf(RegisterProblem::ReadOnly, target.m_location.displayName(), target.m_readOnlyReason);
    if (Result<void> begun = beginReading(); !begun)
        return begun.failure();
    if (Result<void> begun = target.beginWriting(); !begun) {
        rollback();
        return begun.failure();
    }
    CopyReport report;
    const auto work = [&]() -> Result<void> {
        // Probes and files are known by their probe ID and their content: the target's rows
        // keep their own numbers, and this register's rows are looked up in it by those.
        QHash<qint64, qint64> probeOf;
        QHash<qint64, qint64> sourceOf;
        struct Keyed
        {
            const char *table;
            QString select;
            QString insert;
            QString find;
            QHash<qint64, qint64> *map;
        };
        const Keyed keyed[] = {
            {"probes",
             QStringLiteral(
                 "SELECT id, probe_id, probe_type, instrument, span, location, alloy, notes FROM probes ORDER "
                 "BY id"),
             QStringLiteral(
                 "INSERT INTO probes (probe_id, probe_type, instrument, span, location, alloy, notes) VALUES "
                 "(?, ?, ?, ?, ?, ?, ?) ON CONFLICT (probe_id) DO NOTHING"),
             QStringLiteral("SELECT id FROM probes WHERE probe_id = ?"), &probeOf},
            {"files",
             QStringLiteral(
                 "SELECT id, content_hash, file_name, file_path, imported_at, imported_by FROM sources ORDER BY "
                 "id"),
             QStringLiteral("INSERT INTO sources (content_hash, file_name, file_path, imported_at, imported_by) VALUES "
                            "(?, ?, ?, ?, ?) ON CONFLICT (content_hash) DO NOTHING"),
             QStringLiteral("SELECT id FROM sources WHERE content_hash = ?"), &sourceOf},
        };
        for (const Keyed &table : keyed) {
            QSqlQuery insert(target.database());
            QSqlQuery find(target.database());
            if (!insert.prepare(table.insert))
                return target.databaseFailure(insert.lastError());
            if (!find.prepare(table.find))
                return target.databaseFailure(find.lastError());
            int added = 0;
            Result<void> written;
            if (Result<void> read = run(table.select, {},
                                        [&](const QSqlQuery &row) {
                                            if (!written)
                                                return;
                                            const int columns = row.record().count();
                                            for (int c = 1; c < columns; ++c)
                                                insert.bindValue(c - 1, copied(row.value(c)));
                                            if (!insert.exec()) {
                                                written = target.databaseFailure(insert.lastError());
                                                return;
                                            }
                                            added += insert.numRowsAffected() > 0 ? 1 : 0;
                                            find.bindValue(0, row.value(1));
                                            if (!find.exec() || !find.next()) {
                                                written = target.databaseFailure(find.lastError());
                                                return;
                                            }
                                            table.map->insert(row.value(0).toLongLong(), find.value(0).toLongLong());
                                            find.finish();
                                        });
                !read)
                return read;
            if (!written)
                return written;
            report.added.append({QLatin1String(table.table), added});
        }

        // The rows that refer to probes and files, sent in batches; those the target holds
        // already (by their key, or, where they have none, by all they say) are left out.
        struct Referring
        {
            const char *table;
            QString select;
            QString insertInto; // the columns
            QString values; // one row's values
            QString tail; // after the rows
            QList<QHash<qint64, qint64> *> maps; // column -> map, null where not mapped
            bool oneByOne; // no key: each row asked for on its own
        };
        const QString bigint = QStringLiteral("CAST(? AS bigint)");
        const Referring referring[] = {
            {"readings",
             QStringLiteral("SELECT probe, taken_at, reading_number, value, value_text, source FROM readings ORDER BY "
                            "probe, taken_at"),
             QStringLiteral(
                 "INSERT INTO readings (probe, taken_at, reading_number, value, value_text, source) VALUES "),
             QStringLiteral("(%1, ?, ?, CAST(? AS double precision), ?, %1)").arg(bigint),
             QStringLiteral(" ON CONFLICT DO NOTHING"),
             {&probeOf, nullptr, nullptr, nullptr, nullptr, &sourceOf},
             false},
            {"exclusions",
             QStringLiteral("SELECT probe, taken_at, reason, excluded_by, excluded_at FROM exclusions ORDER BY probe, "
                            "taken_at"),
             QStringLiteral("INSERT INTO exclusions (probe, taken_at, reason, excluded_by, excluded_at) VALUES "),
             QStringLiteral("(%1, ?, ?, ?, ?)").arg(bigint),
             QStringLiteral(" ON CONFLICT DO NOTHING"),
             {&probeOf, nullptr, nullptr, nullptr, nullptr},
             false},
            {"conflicts",
             QStringLiteral("SELECT probe, taken_at, kept_value, kept_source, offered_value, offered_source FROM "
                            "conflicts ORDER BY probe, taken_at, offered_source"),
             QStringLiteral("INSERT INTO conflicts (probe, taken_at, kept_value, kept_source, offered_value, "
                            "offered_source) VALUES "),
             QStringLiteral("(%1, ?, ?, %1, ?, %1)").arg(bigint),
             QStringLiteral(" ON CONFLICT DO NOTHING"),
             {&probeOf, nullptr, nullptr, &sourceOf, nullptr, &sourceOf},
             false},
            {"events",
             QStringLiteral("SELECT probe, event_date, text, entered_by, entered_at FROM events ORDER BY id"),
             QStringLiteral("INSERT INTO events (probe, event_date, text, entered_by, entered_at) "),
             QStringLiteral("SELECT %1, ?, ?, ?, ? WHERE (SELECT COUNT(*) FROM events WHERE probe = %1 AND "
                            "event_date = ? AND text = ? AND entered_by = ? AND entered_at = ?) < %1")
                 .arg(bigint),
             {},
             {&probeOf, nullptr, nullptr, nullptr, nullptr},
             true},
            {"audit entries",
             QStringLiteral("SELECT at, by_user, what, probe_id, old_value, new_value, reason FROM audit ORDER BY id"),
             QStringLiteral("INSERT INTO audit (at, by_user, what, probe_id, old_value, new_value, reason) "),
             QStringLiteral("SELECT ?, ?, ?, ?, ?, ?, ? WHERE (SELECT COUNT(*) FROM audit WHERE at = ? AND by_user = ? "
                            "AND what = ? AND probe_id = ? AND old_value = ? AND new_value = ? AND reason = ?) < %1")
                 .arg(bigint),
             {},
             {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
             true},
            {"downloads",
             QStringLiteral("SELECT probe, source, span, instrument, first_taken_at, last_taken_at FROM downloads "
                            "ORDER BY probe, source"),
             QStringLiteral("INSERT INTO downloads (probe, source, span, instrument, first_taken_at, last_taken_at) "
                            "VALUES "),
             QStringLiteral("(%1, %1, ?, ?, ?, ?)").arg(bigint),
             QStringLiteral(" ON CONFLICT DO NOTHING"),
             {&probeOf, &sourceOf, nullptr, nullptr, nullptr, nullptr},
             false},
        };
        // A reading the target holds with another value is kept as it is there, and the value
        // copied noted as a conflict beside it, as an import would (once for each file).
        int readingConflicts = 0;
        const auto noteDifferences = [&](const QList<QVariantList> &rows) -> Result<void> {
            // The rows: probe, taken_at, reading_number, value, value_text, source.
            QStringList keys;
            for (qsizetype i = 0; i < rows.size(); ++i)
                keys << QStringLiteral("(probe = %1 AND taken_at = ?)").arg(bigint);
            QSqlQuery held(target.database());
            held.setForwardOnly(true);
            if (!held.prepare(QStringLiteral("SELECT probe, taken_at, value, value_text, source FROM readings WHERE ")
                              + keys.join(QStringLiteral(" OR "))))
                return target.databaseFailure(held.lastError());
            for (const QVariantList &row : rows) {
                held.addBindValue(row[0]);
                held.addBindValue(row[1]);
            }
            if (!held.exec())
                return target.databaseFailure(held.lastError());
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
                const bool numbers = !row[3].isNull() && !found->at(0).isNull();
                if (numbers ? row[3].toDouble() == found->at(0).toDouble()
                            : row[4].toString() == found->at(1).toString())
                    continue;
                differing.append({row[0], row[1], found->at(1), found->at(2), row[4], row[5]});
            }
            if (differing.isEmpty())
                return {};
            QStringList values;
            for (qsizetype i = 0; i < differing.size(); ++i)
                values << QStringLiteral("(%1, ?, ?, %1, ?, %1)").arg(bigint);
            QSqlQuery note(target.database());
            if (!note.prepare(QStringLiteral("INSERT INTO conflicts (probe, taken_at, kept_value, kept_source, "
                                             "offered_value, offered_source) VALUES ")
                              + values.join(QStringLiteral(", ")) + QStringLiteral(" ON CONFLICT DO NOTHING")))
                return target.databaseFailure(note.lastError());
            for (const QVariantList &row : differing)
                for (const QVariant &value : row)
                    note.addBindValue(value);
            if (!note.exec())
                return target.databaseFailure(note.lastError());
            readingConflicts += qMax(0, note.numRowsAffected());
            return {};
        };
        for (const Referring &table : referring) {
            int added = 0;
            QList<QVariantList> batch;
            QHash<QString, qint64> seen;
            const auto flush = [&]() -> Result<void> {
                if (batch.isEmpty())
                    return {};
                QSqlQuery insert(target.database());
                QStringList rows;
                for (qsizetype i = 0; i < batch.size(); ++i)
                    rows << table.values;
                if (!insert.prepare(table.insertInto + rows.join(QStringLiteral(", ")) + table.tail))
                    return target.databaseFailure(insert.lastError());
                for (const QVariantList &row : batch) {
                    for (const QVariant &value : row)
                        insert.addBindValue(value);
                    if (table.oneByOne) {
                        // The row again, to count how many such rows the target holds: the
                        // n-th of several alike rows (an event noted twice in a minute) is
                        // added where the target holds fewer than n.
                        for (const QVariant &value : row)
                            insert.addBindValue(value);
                        QString key;
                        for (const QVariant &value : row)
                            key += value.toString() + QChar(0);
                        insert.addBindValue(++seen[key]);
                    }
                }
                if (!insert.exec())
                    return target.databaseFailure(insert.lastError());
                added += qMax(0, insert.numRowsAffected());
                if (&table == &referring[0])
                    if (Result<void> noted = noteDifferences(batch); !noted)
                        return noted;
                batch.clear();
                return {};
            };
            Result<void> written;
            if (Result<void> read = run(table.select, {},
                                        [&](const QSqlQuery &row) {
                                            if (!written)
                                                return;
                                            QVariantList values;
                                            for (qsizetype c = 0; c < table.maps.size(); ++c) {
                                                const QVariant value = row.value(int(c));
                                                values << (table.maps[c]
                                                               ? QVariant(table.maps[c]->value(value.toLongLong()))
                                                               : copied(value));
                                            }
                                            batch << values;
                                            if (table.oneByOne || batch.size() >= BatchRows)
                                                written = flush();
                                        });
                !read)
                return read;
            if (!written)
                return written;
            if (Result<void> last = flush(); !last)
                return last;
            if (&table == &referring[2]) // the conflicts: copied, and met in the readings
                added += readingConflicts;
            report.added.append({QLatin1String(table.table), added});
        }
        if (report.total() == 0)
            return {};
        return target.audited(QStringLiteral("copy"), {}, {}, report.summary(),
                              QStringLiteral("from ") + m_location.displayName());
    };
    const Result<void> done = work();
    rollback();
    if (!done) {
        target.rollback();
        return done.failure();
    }
    if (Result<void> committed = target.commit(); !committed)
        return committed.failure();
    return report;
}

} // namespace zerith
