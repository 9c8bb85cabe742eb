/*
 * Turns one static description of the register's tables into the SQL that makes, grants and checks
 * a register in SQLite or on a PostgreSQL server. tables() holds the description; createTable,
 * createIndex and createStatements read each table's columns, keys, indexes and checks, and
 * columnType and columnCheck pick each column's type and condition from its Kind and the dialect.
 * grantStatements gives a server's reader every table to read, and its editor only what each
 * table's EditorRights allow, with the sequences behind the row numbers it adds. On a server only,
 * serverAuditStatements adds the functions and triggers by which the server itself writes the
 * audit table, and serverAuditTriggers names those triggers.
 */
#include "register/RegisterSchema.h"

#include <stdexcept>

namespace zerith::schema {

namespace {

// Keeps the order of the names, so a key, an index or an update list joined with ", " reads as
// described: {"probe", "taken_at"} gives "probe, taken_at".
QStringList names(const std::vector<const char *> &columns)
{
    QStringList list;
    for (const char *column : columns)
        list << QLatin1String(column);
    return list;
}

// An SQL literal of no text, the default of optional text columns that are still NOT NULL, so a
// row written without them holds no NULL.
const char *const NoText = "''";
// When an audit entry is written, as the program writes it elsewhere ("2026-03-25T08:00:00Z").
const char *const ServerTime = "to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')";

// A moment's forms: the day, the minute, the second.
const char *const MomentGlob = "%1 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR %1 GLOB "
                               "'[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]' OR %1 GLOB "
                               "'[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'";
// The same three forms as one PostgreSQL expression, anchored at both ends, with the time optional
// and, within it, the seconds optional: "2026-03-25 08:00" matches, while "2026-03-25 8:00" does
// not, since the hour needs two digits.
const char *const MomentPattern = "'^[0-9]{4}-[01][0-9]-[0-3][0-9]( [0-2][0-9]:[0-5][0-9](:[0-5][0-9])?)?$'";
// SQLite checks the form only, digit by digit, so "2026-02-31" passes here; %1 becomes the
// column's name through QString::arg.
const char *const DayGlob = "%1 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]'";
// The day alone, anchored at both ends, as PostgreSQL's ~ reads it.
const char *const DayPattern = "'^[0-9]{4}-[01][0-9]-[0-3][0-9]$'";
// The largest finite double: an infinite value (or PostgreSQL's NaN) is no reading's value.
const char *const FiniteNumber = "%1 BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308";

} // namespace

// The braces of each entry follow Table's members in order: name, columns, primary key, unique
// columns, indexes, editor rights, WITHOUT ROWID, checks. createStatements makes the tables in
// this order, so probes and sources come before every table that refers to them.
const std::vector<Table> &tables()
{
    // Built once, on the first call, and kept for the program's life, so the references and Column
    // pointers handed out stay valid. Of all the tables, only readings is WITHOUT ROWID, and only
    // its value may be NULL. Only exclusions may be deleted from by an editor, and only location,
    // alloy and notes of a probe may be changed. A conflict is keyed by probe, moment, offering
    // file and offered value, so the same value offered again by the same file is one row.
    static const std::vector<Table> all {
        {"register_info",
         {{"name", Kind::Text}, {"value", Kind::Text}},
         {"name"},
         {},
         {},
         {},
         false,
         // The schema's version is a whole number from 1 on: a register that says "2.0" or
         // "abc" would be read as another version than it is.
         {{"name <> 'schema_version' OR (value GLOB '[1-9]*' AND value NOT GLOB '*[^0-9]*')",
           "name <> 'schema_version' OR value ~ '^[1-9][0-9]*$'"}}},
        {"probes",
         {{"id", Kind::RowId},
          {"probe_id", Kind::Key},
          {"probe_type", Kind::Text},
          {"instrument", Kind::Text, true, NoText},
          {"span", Kind::Text, true, NoText},
          {"location", Kind::Text, true, NoText},
          {"alloy", Kind::Text, true, NoText},
          {"notes", Kind::Text, true, NoText}},
         {},
         {"probe_id"},
         {},
         {true, {"location", "alloy", "notes"}, false},
         false,
         {}},
        {"sources",
         {{"id", Kind::RowId},
          {"file_name", Kind::Text},
          {"file_path", Kind::Text},
          {"content_hash", Kind::Text},
          {"imported_at", Kind::Text},
          {"imported_by", Kind::Text}},
         {},
         {"content_hash"},
         {},
         {true, {}, false},
         false,
         {}},
        {"readings",
         {{"probe", Kind::Reference, true, nullptr, "probes"},
          {"taken_at", Kind::Moment},
          {"reading_number", Kind::Text},
          {"value", Kind::Number, false},
          {"value_text", Kind::Text},
          {"source", Kind::Reference, true, nullptr, "sources"}},
         {"probe", "taken_at"},
         {},
         {{"readings_by_source", {"source"}}},
         {true, {}, false},
         true,
         {}},
        {"exclusions",
         {{"probe", Kind::Reference, true, nullptr, "probes"},
          {"taken_at", Kind::Moment},
          {"reason", Kind::Text},
          {"excluded_by", Kind::Text},
          {"excluded_at", Kind::Text}},
         {"probe", "taken_at"},
         {},
         {},
         {true, {}, true},
         false,
         {}},
        {"conflicts",
         {{"probe", Kind::Reference, true, nullptr, "probes"},
          {"taken_at", Kind::Moment},
          {"kept_value", Kind::Text},
          {"kept_source", Kind::Reference, true, nullptr, "sources"},
          {"offered_value", Kind::Text},
          {"offered_source", Kind::Reference, true, nullptr, "sources"}},
         {"probe", "taken_at", "offered_source", "offered_value"},
         {},
         {},
         {true, {}, false},
         false,
         {}},
        {"events",
         {{"id", Kind::RowId},
          {"probe", Kind::Reference, true, nullptr, "probes"},
          {"event_date", Kind::Day},
          {"text", Kind::Text},
          {"entered_by", Kind::Text},
          {"entered_at", Kind::Text}},
         {},
         {},
         {},
         {true, {}, false},
         false,
         {}},
        {"audit",
         {{"id", Kind::RowId},
          {"at", Kind::Text, true, nullptr, nullptr, ServerTime},
          {"by_user", Kind::Text, true, nullptr, nullptr, "session_user"},
          {"what", Kind::Text},
          {"probe_id", Kind::Key, true, NoText},
          {"old_value", Kind::Text, true, NoText},
          {"new_value", Kind::Text, true, NoText},
          {"reason", Kind::Text, true, NoText},
          // The login of the user the program ran for, as the program says it: information
          // beside the role that made the entry.
          {"client_user", Kind::Text, true, NoText}},
         {},
         {},
         {{"audit_by_probe", {"probe_id"}}},
         {true, {}, false},
         false,
         {}},
        {"downloads",
         {{"probe", Kind::Reference, true, nullptr, "probes"},
          {"source", Kind::Reference, true, nullptr, "sources"},
          {"span", Kind::Text},
          {"instrument", Kind::Text},
          {"first_taken_at", Kind::Moment},
          {"last_taken_at", Kind::Moment}},
         {"probe", "source"},
         {},
         {},
         {true, {}, false},
         false,
         {}},
    };
    return all;
}

// Searches by exact name and throws std::logic_error rather than giving nothing, so a caller
// always gets a Table: table("readings") gives the fourth entry, and a name outside the
// description ends the call with an exception.
const Table &table(const char *name)
{
    for (const Table &t : tables())
        if (QLatin1String(t.name) == QLatin1String(name))
            return t;
    throw std::logic_error(std::string("no table ") + name + " in the register's schema");
}

// Gives a pointer into the static description, or nullptr for a name that is no column; the
// comparison is exact and case-sensitive.
const Column *Table::column(const QString &name) const
{
    for (const Column &c : columns)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Only the first column is looked at; in the description every RowId column (probes, sources,
// events, audit) is the first.
bool Table::hasRowId() const
{
    return !columns.empty() && columns.front().kind == Kind::RowId;
}

// For sources without the row number: file_name, file_path, content_hash, imported_at,
// imported_by.
QStringList Table::columnNames(bool withRowId) const
{
    QStringList list;
    for (const Column &c : columns)
        if (withRowId || c.kind != Kind::RowId)
            list << QLatin1String(c.name);
    return list;
}

// The same Kind gets a matching type in each dialect: a Reference is BIGINT on a server to match
// the BIGINT identity it points at. The empty text after the switch is reached only by a value
// outside the enum's names.
QString columnType(const Column &column, Dialect dialect)
{
    const bool sqlite = dialect == Dialect::Sqlite;
    switch (column.kind) {
    case Kind::RowId:
        // On a server only the server numbers rows: a number given ahead of its counter would
        // make every later row's number a duplicate.
        return sqlite ? QStringLiteral("INTEGER PRIMARY KEY")
                      : QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
    case Kind::Reference:
        return sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
    case Kind::Text:
        return QStringLiteral("TEXT");
    case Kind::Key:
    case Kind::Moment:
    case Kind::Day:
        // Compared and sorted byte by byte, as SQLite does, whatever the database's language.
        return sqlite ? QStringLiteral("TEXT") : QStringLiteral("TEXT COLLATE \"C\"");
    // An 8-byte IEEE double in both databases, so a value copied between them keeps its bits.
    case Kind::Number:
        return sqlite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION");
    }
    return {};
}

// Gives an empty text for kinds with no condition, and callers read empty as none: createTable
// adds no CHECK, and checkCount counts nothing. QString::arg replaces every %1, so in SQLite the
// column's name fills all three GLOBs of MomentGlob.
QString columnCheck(const Column &column, Dialect dialect)
{
    const bool sqlite = dialect == Dialect::Sqlite;
    const QString name = QLatin1String(column.name);
    switch (column.kind) {
    case Kind::Moment:
        // (On a server a day that is no day, 2026-02-31, is refused too: it could not be
        // read as a time when the rates are worked out.)
        return sqlite ? QString::fromLatin1(MomentGlob).arg(name)
                      : QStringLiteral("%1 ~ %2 AND CAST(%1 AS timestamp) IS NOT NULL").arg(name, QLatin1String(MomentPattern));
    case Kind::Day:
        return sqlite ? QString::fromLatin1(DayGlob).arg(name)
                      : QStringLiteral("%1 ~ %2 AND CAST(%1 AS date) IS NOT NULL").arg(name, QLatin1String(DayPattern));
    case Kind::Number:
        // The same text in both dialects. A NULL value passes, since a CHECK fails only on false,
        // and NULL BETWEEN gives NULL.
        return QString::fromLatin1(FiniteNumber).arg(name);
    case Kind::RowId:
    case Kind::Reference:
    case Kind::Text:
    case Kind::Key:
        break;
    }
    return {};
}

// Counted in the SQLite dialect, whose conditions fall on the same kinds as the server's (Moment,
// Day, Number), so the count holds for either. Readings: no table check, taken_at and value, so 2;
// register_info: its one table check, so 1; downloads: two moments, so 2.
int checkCount(const Table &table)
{
    int count = int(table.checks.size());
    for (const Column &c : table.columns)
        count += columnCheck(c, Dialect::Sqlite).isEmpty() ? 0 : 1;
    return count;
}

// For audit: what, probe_id, old_value, new_value, reason and client_user, without id, at and
// by_user.
QStringList Table::givenColumns() const
{
    QStringList list;
    for (const Column &c : columns)
        if (c.kind != Kind::RowId && !c.serverWrites)
            list << QLatin1String(c.name);
    return list;
}

// Writes each column as name, type, NOT NULL, DEFAULT, CHECK, REFERENCES and UNIQUE in that order,
// then the table's primary key and its own checks; `name`, when given, replaces the table's name
// and nothing else.
QString createTable(const Table &table, Dialect dialect, const QString &name)
{
    QStringList parts;
    for (const Column &c : table.columns) {
        QString part = QLatin1String(c.name) + u' ' + columnType(c, dialect);
        // A RowId is declared a primary key by its type, which no row may leave NULL.
        if (c.kind != Kind::RowId && c.notNull)
            part += QStringLiteral(" NOT NULL");
        // A column's own default comes first; what the server writes becomes a default only on a
        // server, so in SQLite audit's at and by_user are NOT NULL without a default, and every
        // insert must give them.
        if (c.defaultValue)
            part += QStringLiteral(" DEFAULT ") + QLatin1String(c.defaultValue);
        else if (c.serverWrites && dialect == Dialect::Postgres)
            part += QStringLiteral(" DEFAULT ") + QLatin1String(c.serverWrites);
        if (const QString check = columnCheck(c, dialect); !check.isEmpty())
            part += QStringLiteral(" CHECK (%1)").arg(check);
        // Always the id column of the named table, which tables() makes earlier.
        if (c.references)
            part += QStringLiteral(" REFERENCES %1 (id)").arg(QLatin1String(c.references));
        // Matched by name for each column in turn; a name in `unique` that is no column adds
        // nothing.
        for (const char *unique : table.unique)
            if (QLatin1String(unique) == QLatin1String(c.name))
                part += QStringLiteral(" UNIQUE");
        parts << part;
    }
    // Only tables without a RowId have a key of their own, such as (probe, taken_at).
    if (!table.primaryKey.empty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(names(table.primaryKey).join(QStringLiteral(", ")));
    for (const Check &check : table.checks)
        parts << QStringLiteral("CHECK (%1)").arg(QLatin1String(dialect == Dialect::Sqlite ? check.sqlite : check.postgres));
    QString statement = QStringLiteral("CREATE TABLE %1 (%2)")
                            .arg(name.isEmpty() ? QLatin1String(table.name) : name, parts.join(QStringLiteral(", ")));
    // Only readings asks for this; SQLite takes it only on a table with a PRIMARY KEY, which
    // readings has.
    if (table.withoutRowId && dialect == Dialect::Sqlite)
        statement += QStringLiteral(" WITHOUT ROWID");
    return statement;
}

// An index's name is the database's, not the table's: "CREATE INDEX readings_by_source ON readings
// (source)".
QString createIndex(const Table &table, const Index &index)
{
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(QLatin1String(index.name), QLatin1String(table.name), names(index.columns).join(QStringLiteral(", ")));
}

// Each table's indexes follow it, and on a server the audit functions and triggers come last,
// after every table they use.
QStringList createStatements(Dialect dialect)
{
    QStringList statements;
    for (const Table &t : tables()) {
        statements << createTable(t, dialect);
        for (const Index &index : t.indexes)
            statements << createIndex(t, index);
    }
    if (dialect == Dialect::Postgres)
        statements << serverAuditStatements();
    return statements;
}

// The role names go into the statements as they are given, so the caller gives them as SQL takes
// them.
QStringList grantStatements(const QString &reader, const QString &editor)
{
    QStringList all;
    QStringList statements;
    for (const Table &t : tables()) {
        const QString name = QLatin1String(t.name);
        all << name;
        // An editor gives the columns of a new row, never its number nor what the server
        // writes itself (who made an audit entry, and when).
        if (t.editor.inserts)
            statements << QStringLiteral("GRANT INSERT (%1) ON %2 TO %3")
                              .arg(t.givenColumns().join(QStringLiteral(", ")), name, editor);
        if (!t.editor.updates.empty())
            statements << QStringLiteral("GRANT UPDATE (%1) ON %2 TO %3")
                              .arg(names(t.editor.updates).join(QStringLiteral(", ")), name, editor);
        if (t.editor.deletes)
            statements << QStringLiteral("GRANT DELETE ON %1 TO %2").arg(name, editor);
    }
    // Prepended so that it comes first: one statement for every table, "GRANT SELECT ON
    // register_info, probes, ... TO reader".
    statements.prepend(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(all.join(QStringLiteral(", ")), reader));
    // The counters behind the row numbers of the tables an editor adds to.
    QStringList counted;
    // Probes, sources, events and audit: each table with a RowId that an editor adds to, whose
    // identity counter the editor must be able to advance.
    for (const Table &t : tables())
        if (t.hasRowId() && t.editor.inserts)
            counted << QStringLiteral("'%1'").arg(QLatin1String(t.name));
    // QString::arg fills %1 and %2 before the server sees the text, while %s stays for the
    // server's format(), which puts in each sequence's name as pg_get_serial_sequence finds it.
    statements << QStringLiteral("DO $$ DECLARE t text; BEGIN FOREACH t IN ARRAY ARRAY[%1] LOOP EXECUTE "
                                 "format('GRANT USAGE, SELECT ON SEQUENCE %s TO %2', pg_get_serial_sequence(t, 'id')); "
                                 "END LOOP; END $$")
                      .arg(counted.join(QStringLiteral(", ")), editor);
    return statements;
}

} // namespace zerith::schema

namespace zerith::schema {

// The functions come before the triggers that call them, and the DO block at the end comes last so
// that every function it names is there. Conflicts get statement triggers reading transition
// tables, the others row triggers.
QStringList serverAuditStatements()
{
    // The row triggers run AFTER and return NULL, which the server ignores. zerith_note turns each
    // NULL into empty text so that audit's NOT NULL columns hold, and current_setting(..., true)
    // gives NULL rather than an error where the program set nothing. A probe's change writes one
    // entry per column that differs, compared as jsonb text with IS DISTINCT FROM, so NULL to a
    // value counts. An exclusion's entry takes its reason from the row. An import of 250 conflicts
    // in one INSERT writes one entry, "250 conflicts"; one conflict writes "1 conflict".
    return {
        // Who made an entry and when: the role the server let in and the server's clock, for
        // anyone but the table's owner (who copies entries from another register as they were).
        QStringLiteral(
            "CREATE FUNCTION zerith_audit_written() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NOT "
            "pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'MEMBER') THEN NEW.at "
            ":= %1; NEW.by_user := session_user; END IF; RETURN NEW; END $$")
            .arg(QLatin1String(ServerTime)),
        QStringLiteral("CREATE TRIGGER audit_written BEFORE INSERT ON audit FOR EACH ROW EXECUTE FUNCTION "
                       "zerith_audit_written()"),
        // An entry of a change, with the reason and the client's login the program gave for
        // the transaction (none through plain SQL).
        QStringLiteral(
            "CREATE FUNCTION zerith_note(what text, probe text, old_value text, new_value text, reason text) "
            "RETURNS void LANGUAGE sql AS $$ INSERT INTO audit (what, probe_id, old_value, new_value, reason, "
            "client_user) VALUES (what, COALESCE(probe, ''), COALESCE(old_value, ''), COALESCE(new_value, ''), "
            "COALESCE(reason, ''), COALESCE(current_setting('zerith.client_user', true), '')) $$"),
        QStringLiteral(
            "CREATE FUNCTION zerith_why() RETURNS text LANGUAGE sql STABLE AS $$ SELECT "
            "COALESCE(current_setting('zerith.reason', true), '') $$"),
        QStringLiteral(
            "CREATE FUNCTION zerith_probes_audited() RETURNS trigger LANGUAGE plpgsql AS $$ DECLARE c text; o text; "
            "n text; BEGIN IF TG_OP = 'INSERT' THEN PERFORM zerith_note('probe added', NEW.probe_id, '', "
            "NEW.probe_type, zerith_why()); ELSIF TG_OP = 'DELETE' THEN PERFORM zerith_note('probe removed', "
            "OLD.probe_id, OLD.probe_type, '', zerith_why()); ELSE FOREACH c IN ARRAY ARRAY['probe_id', "
            "'probe_type', 'instrument', 'span', 'location', 'alloy', 'notes'] LOOP o := to_jsonb(OLD) ->> c; n := "
            "to_jsonb(NEW) ->> c; IF o IS DISTINCT FROM n THEN PERFORM zerith_note(c, NEW.probe_id, o, n, "
            "zerith_why()); END IF; END LOOP; END IF; RETURN NULL; END $$"),
        QStringLiteral("CREATE TRIGGER probes_audited AFTER INSERT OR UPDATE OR DELETE ON probes FOR EACH ROW EXECUTE "
                       "FUNCTION zerith_probes_audited()"),
        QStringLiteral(
            "CREATE FUNCTION zerith_exclusions_audited() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF TG_OP = "
            "'INSERT' THEN PERFORM zerith_note(COALESCE(NULLIF(current_setting('zerith.what', true), ''), "
            "'exclude'), (SELECT probe_id FROM probes WHERE id = NEW.probe), 'included', 'excluded ' || "
            "NEW.taken_at, NEW.reason); ELSIF TG_OP = 'DELETE' THEN PERFORM zerith_note('include', (SELECT "
            "probe_id FROM probes WHERE id = OLD.probe), 'excluded: ' || OLD.reason, 'included ' || OLD.taken_at, "
            "zerith_why()); ELSE PERFORM zerith_note('exclusion changed', (SELECT probe_id FROM probes WHERE id = "
            "NEW.probe), OLD.taken_at || ': ' || OLD.reason, NEW.taken_at || ': ' || NEW.reason, zerith_why()); "
            "END IF; RETURN NULL; END $$"),
        QStringLiteral("CREATE TRIGGER exclusions_audited AFTER INSERT OR UPDATE OR DELETE ON exclusions FOR EACH ROW "
                       "EXECUTE FUNCTION zerith_exclusions_audited()"),
        QStringLiteral(
            "CREATE FUNCTION zerith_events_audited() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF TG_OP = "
            "'INSERT' THEN PERFORM zerith_note('event', (SELECT probe_id FROM probes WHERE id = NEW.probe), '', "
            "NEW.event_date || ': ' || NEW.text, zerith_why()); ELSIF TG_OP = 'DELETE' THEN PERFORM "
            "zerith_note('event removed', (SELECT probe_id FROM probes WHERE id = OLD.probe), OLD.event_date || ': "
            "' || OLD.text, '', zerith_why()); ELSE PERFORM zerith_note('event changed', (SELECT probe_id FROM "
            "probes WHERE id = NEW.probe), OLD.event_date || ': ' || OLD.text, NEW.event_date || ': ' || NEW.text, "
            "zerith_why()); END IF; RETURN NULL; END $$"),
        QStringLiteral("CREATE TRIGGER events_audited AFTER INSERT OR UPDATE OR DELETE ON events FOR EACH ROW EXECUTE "
                       "FUNCTION zerith_events_audited()"),
        // Conflicts come by the hundred with an import: one entry a statement, with their count.
        QStringLiteral(
            "CREATE FUNCTION zerith_conflicts_audited() RETURNS trigger LANGUAGE plpgsql AS $$ DECLARE n bigint; "
            "BEGIN IF TG_OP = 'INSERT' THEN SELECT COUNT(*) INTO n FROM added; ELSE SELECT COUNT(*) INTO n FROM "
            "removed; END IF; IF n > 0 THEN PERFORM zerith_note(CASE TG_OP WHEN 'INSERT' THEN 'conflicts noted' "
            "WHEN 'DELETE' THEN 'conflicts removed' ELSE 'conflicts changed' END, '', '', n || CASE WHEN n = 1 THEN "
            "' conflict' ELSE ' conflicts' END, zerith_why()); END IF; RETURN NULL; END $$"),
        QStringLiteral("CREATE TRIGGER conflicts_noted AFTER INSERT ON conflicts REFERENCING NEW TABLE AS added FOR "
                       "EACH STATEMENT EXECUTE FUNCTION zerith_conflicts_audited()"),
        QStringLiteral("CREATE TRIGGER conflicts_removed AFTER DELETE ON conflicts REFERENCING OLD TABLE AS removed "
                       "FOR EACH STATEMENT EXECUTE FUNCTION zerith_conflicts_audited()"),
        QStringLiteral("CREATE TRIGGER conflicts_changed AFTER UPDATE ON conflicts REFERENCING OLD TABLE AS removed "
                       "FOR EACH STATEMENT EXECUTE FUNCTION zerith_conflicts_audited()"),
        // The functions find the register's own tables whatever the caller's search path: a
        // temporary table of a user's named "audit" would otherwise take the entries.
        QStringLiteral(
            "DO $$ DECLARE f text; BEGIN FOREACH f IN ARRAY ARRAY['zerith_audit_written()', 'zerith_note(text, "
            "text, text, text, text)', 'zerith_why()', 'zerith_probes_audited()', 'zerith_exclusions_audited()', "
            "'zerith_events_audited()', 'zerith_conflicts_audited()'] LOOP EXECUTE format('ALTER FUNCTION %s SET "
            "search_path = %I, pg_catalog, pg_temp', f, current_schema()); END LOOP; END $$"),
    };
}

// The seven triggers serverAuditStatements makes, as "table: trigger" and in alphabetical order; a
// trigger added or renamed there changes this list too.
QStringList serverAuditTriggers()
{
    return {QStringLiteral("audit: audit_written"),
            QStringLiteral("conflicts: conflicts_changed"),
            QStringLiteral("conflicts: conflicts_noted"),
            QStringLiteral("conflicts: conflicts_removed"),
            QStringLiteral("events: events_audited"),
            QStringLiteral("exclusions: exclusions_audited"),
            QStringLiteral("probes: probes_audited")};
}

} // namespace zerith::schema
