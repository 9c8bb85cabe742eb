// The register's schema as each database reports it (SQLite's table_info and index lists,
// PostgreSQL's catalogue) agrees with the program's description of it: the columns in order,
// their types, collations, NOT NULL and defaults, the keys, the references and the indexes. For
// a new register and for one brought up from schema 1, on an SQLite file and on a server.

#include "register/ProbeRegister.h"
#include "register/RegisterLocation.h"
#include "register/RegisterSchema.h"
#include "support/PostgresServer.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// A column as a database reports it, in words both can give: "name TYPE [C] [NOT NULL]
// [DEFAULT x] [-> table]".
using Shape = QStringList; // one line a column, then "key: ...", "unique: ...", "index name: ..."

// Maps a described column's kind to the type name each database reports for it. Key, moment and
// day columns are plain TEXT on SQLite but "text C" on a server, because reportedByServer appends
// " C" to any column whose collation is C. A kind outside these cases gives an empty word, and
// that column's line cannot match.
QString typeWord(const schema::Column &c, schema::Dialect dialect)
{
    const bool sqlite = dialect == schema::Dialect::Sqlite;
    switch (c.kind) {
    case schema::Kind::RowId:
    case schema::Kind::Reference:
        return sqlite ? QStringLiteral("INTEGER") : QStringLiteral("bigint");
    case schema::Kind::Number:
        return sqlite ? QStringLiteral("REAL") : QStringLiteral("double precision");
    case schema::Kind::Text:
        return sqlite ? QStringLiteral("TEXT") : QStringLiteral("text");
    case schema::Kind::Key:
    case schema::Kind::Moment:
    case schema::Kind::Day:
        return sqlite ? QStringLiteral("TEXT") : QStringLiteral("text C");
    }
    return {};
}

// What the description says of a table, in those words.
Shape described(const schema::Table &table, schema::Dialect dialect)
{
    // Lines are built in the order both reporters build theirs: the columns in order, then the
    // key, the check count, unique columns and named indexes. The lists are compared whole, so the
    // order matters as much as the words.
    Shape shape;
    QStringList key;
    for (const schema::Column &c : table.columns) {
        QString line = QLatin1String(c.name) + u' ' + typeWord(c, dialect);
        // A row-id column is always NOT NULL, as an SQLite INTEGER PRIMARY KEY is treated in
        // reportedBySqlite and as a server reports a key column.
        if (c.kind == schema::Kind::RowId || c.notNull)
            line += QStringLiteral(" NOT NULL");
        // An explicit default is written as its text. Otherwise a column the server fills itself
        // shows "(the server's)" on Postgres only, which is how reportedByServer rewrites every
        // default except ''.
        if (c.defaultValue)
            line += QStringLiteral(" DEFAULT ") + QLatin1String(c.defaultValue);
        else if (c.serverWrites && dialect == schema::Dialect::Postgres)
            line += QStringLiteral(" DEFAULT (the server's)");
        if (c.references)
            line += QStringLiteral(" -> ") + QLatin1String(c.references);
        shape << line;
        // The row-id column leads the key, followed by table.primaryKey's columns. For example, a
        // table whose only key is a row id "id" gives "key: id".
        if (c.kind == schema::Kind::RowId)
            key << QLatin1String(c.name);
    }
    for (const char *column : table.primaryKey)
        key << QLatin1String(column);
    shape << QStringLiteral("key: ") + key.join(u',');
    // On SQLite this count is matched against the number of "CHECK (" occurrences in the stored
    // CREATE TABLE text. On a server it is matched against the CHECK constraints in pg_constraint.
    shape << QStringLiteral("checks: %1").arg(schema::checkCount(table));
    for (const char *column : table.unique)
        shape << QStringLiteral("unique: ") + QLatin1String(column);
    // Both reporters list unique columns and indexes sorted by name, so equality holds only when
    // the description lists them in that order.
    for (const schema::Index &index : table.indexes) {
        QStringList columns;
        for (const char *column : index.columns)
            columns << QLatin1String(column);
        shape << QStringLiteral("index %1: %2").arg(QLatin1String(index.name), columns.join(u','));
    }
    return shape;
}

// What an SQLite file says of a table.
Shape reportedBySqlite(const QString &path, const QString &table)
{
    Shape shape;
    {
        // The connection lives inside the inner block so that db and every query are destroyed
        // before removeDatabase. Qt warns when a connection that is still in use is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
        db.setDatabaseName(path);
        // The file is opened read-only, so inspecting it cannot change the register being checked.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        // Eight empty slots indexed by each column's pk position (1-based). A composite key's
        // columns land in key order whatever their column order, and unused slots are dropped
        // before the key is joined.
        QStringList key(8);
        QHash<QString, QString> references;
        // Maps each referencing column to the table it references, for the " -> table" suffix.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT \"from\", \"table\" FROM pragma_foreign_key_list('%1')").arg(table)));
        while (q.next())
            references.insert(q.value(0).toString(), q.value(1).toString());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1') "
                                          "ORDER BY cid")
                               .arg(table)));
        while (q.next()) {
            const QString name = q.value(0).toString();
            // SQLite may report such a column as nullable even though its value is the row number
            // and cannot be NULL.
            const bool integerKey = q.value(1).toString() == QLatin1String("INTEGER") && q.value(4).toInt() == 1;
            QString line = name + u' ' + q.value(1).toString();
            // (An INTEGER PRIMARY KEY is the row number, never NULL whatever it says.)
            if (q.value(2).toBool() || integerKey)
                line += QStringLiteral(" NOT NULL");
            // dflt_value is the default's text as SQLite stored it, so an empty-string default
            // reads ''.
            if (!q.value(3).isNull())
                line += QStringLiteral(" DEFAULT ") + q.value(3).toString();
            if (references.contains(name))
                line += QStringLiteral(" -> ") + references.value(name);
            shape << line;
            if (q.value(4).toInt() > 0)
                key[q.value(4).toInt() - 1] = name;
        }
        key.removeAll(QString());
        shape << QStringLiteral("key: ") + key.join(u',');
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(table)));
        // If the table is not found, the count is -1, which no description gives.
        shape << QStringLiteral("checks: %1").arg(q.next() ? q.value(0).toString().count(QLatin1String("CHECK (")) : -1);
        // Unique columns and the indexes made by name (SQLite's own for keys left out).
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list('%1') ORDER BY name")
                               .arg(table)));
        QStringList unique, indexes;
        // Origin "u" marks a UNIQUE constraint and "c" an index made by CREATE INDEX. Indexes
        // SQLite makes for primary keys ("pk") fall through both branches and are left out.
        while (q.next()) {
            const QString index = q.value(0).toString();
            const QString origin = q.value(2).toString();
            QSqlQuery columns(db);
            EXPECT_TRUE(columns.exec(QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(index)));
            QStringList names;
            while (columns.next())
                names << columns.value(0).toString();
            if (origin == QLatin1String("u"))
                unique << QStringLiteral("unique: ") + names.join(u',');
            else if (origin == QLatin1String("c"))
                indexes << QStringLiteral("index %1: %2").arg(index, names.join(u','));
        }
        // Unique lines come before index lines, each in name order, matching described.
        shape << unique << indexes;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    return shape;
}

// What a server says of a table.
Shape reportedByServer(const PostgresServer &server, const QString &table, const QString &database)
{
    Shape shape;
    // The server builds one line per column: the type from format_type, " C" for the C collation,
    // NOT NULL, any default that is not an identity, and " -> table" when a foreign key covers
    // exactly that one column.
    const QString columns = server.sql(
        QStringLiteral(
            "SELECT a.attname || ' ' || format_type(a.atttypid, NULL) || CASE WHEN co.collname = 'C' THEN ' C' ELSE "
            "'' END || CASE WHEN a.attnotnull THEN ' NOT NULL' ELSE '' END || CASE WHEN a.attidentity = '' AND "
            "d.adbin IS NOT NULL THEN ' DEFAULT ' || pg_get_expr(d.adbin, d.adrelid) ELSE '' END || COALESCE(' -> ' "
            "|| (SELECT f.confrelid::regclass::text FROM pg_constraint f WHERE f.conrelid = a.attrelid AND f.contype "
            "= 'f' AND f.conkey = ARRAY[a.attnum]), '') FROM pg_attribute a LEFT JOIN pg_collation co ON co.oid = "
            "a.attcollation LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE a.attrelid "
            "= '%1'::regclass AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum")
            .arg(table),
        database);
    for (QString line : columns.split(u'\n', Qt::SkipEmptyParts)) {
        // The server renders an empty-string default as ''::text; this line turns it into '' to
        // match the description.
        line.replace(QStringLiteral("DEFAULT ''::text"), QStringLiteral("DEFAULT ''"));
        // What the server writes itself, in its own words.
        if (const qsizetype at = line.indexOf(QLatin1String(" DEFAULT ")); at >= 0 && !line.endsWith(QLatin1String("''")))
            line = line.left(at) + QStringLiteral(" DEFAULT (the server's)");
        shape << line;
    }
    // For each constraint of the given contype, this gives one line of its columns in conkey
    // order, with the lines sorted.
    const auto constraintColumns = [&](const char *type) {
        return server
            .sql(QStringLiteral("SELECT string_agg(a.attname, ',' ORDER BY k.n) FROM pg_constraint c CROSS JOIN LATERAL "
                                "unnest(c.conkey) WITH ORDINALITY AS k (attnum, n) JOIN pg_attribute a ON a.attrelid = "
                                "c.conrelid AND a.attnum = k.attnum WHERE c.conrelid = '%1'::regclass AND c.contype = "
                                "'%2' GROUP BY c.oid ORDER BY 1")
                     .arg(table, QLatin1String(type)),
                 database)
            .split(u'\n', Qt::SkipEmptyParts);
    };
    // Only the first primary-key line is used; the result is empty when the table has none.
    shape << QStringLiteral("key: ") + constraintColumns("p").value(0);
    shape << QStringLiteral("checks: ")
                 + server.sql(QStringLiteral("SELECT COUNT(*) FROM pg_constraint WHERE conrelid = '%1'::regclass AND "
                                             "contype = 'c'")
                                  .arg(table),
                              database)
                       .trimmed();
    for (const QString &unique : constraintColumns("u"))
        shape << QStringLiteral("unique: ") + unique;
    // Indexes that back a constraint (primary key or unique) are excluded. What remains matches
    // SQLite's "c" indexes and the description's named indexes.
    const QString indexes = server.sql(
        QStringLiteral("SELECT i.relname || ': ' || string_agg(a.attname, ',' ORDER BY k.n) FROM pg_index x JOIN pg_class "
                       "i ON i.oid = x.indexrelid CROSS JOIN LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k "
                       "(attnum, n) JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum WHERE "
                       "x.indrelid = '%1'::regclass AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = "
                       "x.indexrelid) GROUP BY i.relname ORDER BY 1")
            .arg(table),
        database);
    for (const QString &index : indexes.split(u'\n', Qt::SkipEmptyParts))
        shape << QStringLiteral("index ") + index;
    return shape;
}

// Parses the name and opens the register, creating or bringing it up as needed, and streams the
// failure's cause when opening fails. It returns null on failure so that ASSERT_TRUE stops the
// test. Called inside ASSERT_TRUE, the returned register is destroyed at the end of that
// statement, so it is closed before the schema is inspected.
std::unique_ptr<ProbeRegister> opened(const QString &name)
{
    const Result<RegisterLocation> location = parseRegisterLocation(name);
    EXPECT_TRUE(location.ok());
    Result<std::unique_ptr<ProbeRegister>> reg = ProbeRegister::open(*location);
    EXPECT_TRUE(reg.ok()) << (reg.ok() ? std::string() : reg.failure().causeText().toStdString());
    return reg.ok() ? std::move(reg).value() : nullptr;
}

void expectDescribed(const std::function<Shape(const QString &)> &reported, schema::Dialect dialect)
{
    // The table's name is streamed with each mismatch to show which table differs.
    for (const schema::Table &table : schema::tables())
        EXPECT_EQ(reported(QLatin1String(table.name)), described(table, dialect)) << table.name;
}

// The triggers by which a server writes its audit log, table by table.
QStringList serverTriggers(const PostgresServer &server, const QString &database)
{
    // tgisinternal excludes the triggers the server makes itself for foreign keys, leaving only
    // those created by name, as "table: trigger" in sorted order.
    return server
        .sql(QStringLiteral("SELECT c.relname || ': ' || t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = "
                            "t.tgrelid WHERE NOT t.tgisinternal ORDER BY 1"),
             database)
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(RegisterSchema, AnSqliteRegisterIsAsDescribedNewAndBroughtUpFromSchemaOne)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("new.sqlite"));
    ASSERT_TRUE(opened(made));
    expectDescribed([&](const QString &table) { return reportedBySqlite(made, table); }, schema::Dialect::Sqlite);

    const QString old = dir.filePath(QStringLiteral("old.sqlite"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZERITH_FIXTURES "/register-v1.sqlite"), old));
    // Makes the copy writable by its owner so that opening can bring it up to date.
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(opened(old));
    expectDescribed([&](const QString &table) { return reportedBySqlite(old, table); }, schema::Dialect::Sqlite);
}

TEST(RegisterSchema, ATeamRegisterIsAsDescribedNewAndBroughtUpFromSchemaOne)
{
    PostgresServer server;
    // An empty failure text means the test's own server started.
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    ASSERT_TRUE(opened(server.uri()));
    expectDescribed([&](const QString &table) { return reportedByServer(server, table, QStringLiteral("zerith")); },
                    schema::Dialect::Postgres);
    EXPECT_EQ(serverTriggers(server, QStringLiteral("zerith")), schema::serverAuditTriggers());

    ASSERT_TRUE(server.createDatabase(QStringLiteral("old")));
    // Restores the schema-1 dump into the "old" database. server.sql returns the server's text,
    // which starts with ERROR when the restore fails.
    const QString restored
        = server.sql(QString::fromUtf8(readAll(QStringLiteral(ZERITH_FIXTURES "/register-v1.pgsql"))), QStringLiteral("old"));
    ASSERT_FALSE(restored.startsWith(QLatin1String("ERROR"))) << restored.toStdString();
    // Opens "old" as the postgres role, which brings it up to the current schema before the
    // catalogue is read.
    ASSERT_TRUE(opened(server.uri(QStringLiteral("postgres"), QStringLiteral("old"))));
    expectDescribed([&](const QString &table) { return reportedByServer(server, table, QStringLiteral("old")); },
                    schema::Dialect::Postgres);
    EXPECT_EQ(serverTriggers(server, QStringLiteral("old")), schema::serverAuditTriggers());
}
