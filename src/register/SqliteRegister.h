#pragma once

#include "register/SqlRegister.h"

struct sqlite3;

// A register in an SQLite file: one user's (or one laptop's) record. Write-ahead logging lets
// the window read while zerith-cli imports, a busy wait lets two importers queue, and a file
// that cannot be written (a read-only file, folder or disk) is opened for reading only.
namespace zerith {

class SqliteRegister final : public SqlRegister
{
public:
    static Result<std::unique_ptr<ProbeRegister>> open(const RegisterLocation &location, Opening opening);

    Result<void> backup(const QString &outPath) override;

protected:
    QStringList schemaStatements() const override;
    QStringList migrationStatements(int fromVersion) const override;
    Result<void> beginWriting() override;
    Result<void> addReadings(const QList<StagedReading> &rows, qint64 source, ImportReport &report) override;
    Failure databaseFailure(const QSqlError &error) const override;

private:
    explicit SqliteRegister(RegisterLocation location);
    // The statements that make these tables (in the schema, and in its migrations).
    static QString conflictsTable();
    static QString downloadsTable();
    // The failure for an error SQLite's own interface gave.
    Failure sqliteFailure(sqlite3 *handle, int code) const;
};

} // namespace zerith
