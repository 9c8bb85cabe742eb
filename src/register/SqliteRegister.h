#pragma once

#include "register/SqlRegister.h"
#include "register/SqliteFiles.h"

#include <optional>
#include <string>

struct sqlite3;

// A register in an SQLite file: one user's (or one laptop's) record, or a small team's in a
// folder they share. Write-ahead logging lets the window read while zerith-cli imports (a
// rollback journal where others share the folder or on a network disk: see SqliteFiles), a
// busy wait lets two importers queue, and a file that cannot be written (a read-only file,
// folder or disk) is opened for reading only. A register file may come from anyone: no SQL it
// brings along runs in the program's work with it, and one holding what the program did not
// make (a trigger, a view, another table or index) is refused before anything is written.
namespace zerith {

class SqliteRegister final : public SqlRegister
{
public:
    static Result<std::unique_ptr<ProbeRegister>> open(const RegisterLocation &location, Opening opening);

    Result<void> backup(const QString &outPath) override;

    ~SqliteRegister() override;

protected:
    // The objects a register may hold are read from these statements (checkObjects): a table
    // or an index that a newer schema, or its migration, makes must be made by one of them.
    QStringList schemaStatements() const override;
    QStringList migrationStatements(int fromVersion) const override;
    Result<void> finishMigration() override;
    Result<void> beginWriting() override;
    Result<void> addReadings(const QList<StagedReading> &rows, qint64 source, ImportReport &report) override;
    Failure databaseFailure(const QSqlError &error) const override;

    void committed() override;

private:
    explicit SqliteRegister(RegisterLocation location);
    // The statements that made these tables in schema 2 (for the migration step to it).
    static QString conflictsTable();
    static QString downloadsTable();
    sqlite3 *handle() const;
    // Refuses a register holding a table, an index, a trigger or a view its schema statements
    // do not make.
    Result<void> checkObjects();
    // Checks the register with the write-ahead log `log` that no open connection used (left
    // by a killed program, or put there) taken in, before anything may copy it into the file.
    Result<void> checkLeftLog(const QString &log);
    // The failure for an error SQLite's own interface gave.
    Failure sqliteFailure(sqlite3 *handle, int code) const;

    // The database file, free of links.
    std::string m_databasePath;
    // The register's files, for a register this user may write.
    std::optional<SqliteFiles> m_files;
};

} // namespace zerith
