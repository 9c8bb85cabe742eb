#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The register's tables, described once: their columns (what each holds, which gives its type
// in each database), keys, indexes and what the team's roles may do with them. The statements
// that make a register in either database, the grants of a team's server, the column lists a
// copy reads and writes, and the test that compares a real database with the description all
// come from here, so that a change of the schema is one edit of the description (and one step
// of the migration that brings older registers to it).
namespace zerith::schema {

enum class Dialect { Sqlite, Postgres };

// What a column holds.
enum class Kind {
    RowId, // the table's own row number: INTEGER PRIMARY KEY / BIGINT GENERATED ALWAYS AS IDENTITY
    Reference, // another table's row number
    Text,
    Key, // a text that is looked up and sorted byte by byte (a probe ID)
    Moment, // a reading's moment, "2026-03-25", "2026-03-25 08:00" or "2026-03-25 08:00:30"
    Day, // a date, "2026-03-25"
    Number, // a reading's value, or none
};

struct Column
{
    const char *name;
    Kind kind;
    bool notNull = true;
    const char *defaultValue = nullptr; // as SQL, or none
    const char *references = nullptr; // the table a Reference names
    // On a team's server: what the server writes here itself (as SQL), which no editor may
    // give (who made an audit entry, and when).
    const char *serverWrites = nullptr;
};

struct Index
{
    const char *name;
    std::vector<const char *> columns;
};

// What a team's editor may do with a table (a reader reads every table). An editor never
// gives a row number (it is the server's), never changes a reading, a file's record or the
// audit log.
struct EditorRights
{
    bool inserts = false; // the columns but the row number and what the server writes
    std::vector<const char *> updates; // the columns it may change
    bool deletes = false;
};

// A condition on a table's rows beyond its columns' own, in each database's words.
struct Check
{
    const char *sqlite;
    const char *postgres;
};

struct Table
{
    const char *name;
    std::vector<Column> columns;
    std::vector<const char *> primaryKey; // none where the table has a RowId column
    std::vector<const char *> unique; // a column that names a row (probe_id, content_hash)
    std::vector<Index> indexes;
    EditorRights editor;
    bool withoutRowId = false; // SQLite keeps the rows in the key's own tree
    std::vector<Check> checks;

    const Column *column(const QString &name) const;
    bool hasRowId() const;
    // The columns' names, in order; without the row number when `withRowId` is false.
    QStringList columnNames(bool withRowId = true) const;
    // The columns a row is written with on a team's server: all but the row number and what
    // the server writes itself.
    QStringList givenColumns() const;
};

// Every table of the schema this program reads and writes, in the order they are made (a
// table after those it refers to).
const std::vector<Table> &tables();
const Table &table(const char *name);

// The type of a column as the database declares it (with its collation).
QString columnType(const Column &column, Dialect dialect);
// The conditions a column's values meet (a moment's form, a finite number), in the
// database's words; none for most columns.
QString columnCheck(const Column &column, Dialect dialect);
// How many conditions a table's rows meet (its columns' and its own).
int checkCount(const Table &table);
// The statements that make the schema in a new register.
QStringList createStatements(Dialect dialect);
// The statement that makes one table (under another name, for a table rebuilt), and one index.
QString createTable(const Table &table, Dialect dialect, const QString &name = {});
QString createIndex(const Table &table, const Index &index);
// On a team's server: the functions and triggers by which the server writes the audit log
// itself, for every change of probes, exclusions, events and conflicts (through the program
// or through plain SQL), and who made an audit entry and when. The program says why and what
// it does through settings of the transaction (zerith.reason, zerith.what, zerith.client_user).
QStringList serverAuditStatements();
// Their triggers' names, table by table ("probes: probes_audited").
QStringList serverAuditTriggers();
// The grants of a team's two roles on every table (and the sequences behind row numbers).
QStringList grantStatements(const QString &reader, const QString &editor);

} // namespace zerith::schema
