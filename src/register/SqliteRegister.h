#pragma once

#include "register/SqlRegister.h"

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
    Result<void> beginWriting() override;
    Result<void> stageReadings(const QList<StagedReading> &rows) override;
    Failure databaseFailure(const QSqlError &error) const override;

private:
    explicit SqliteRegister(RegisterLocation location);
};

} // namespace zerith
