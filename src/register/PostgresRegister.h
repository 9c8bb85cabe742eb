#pragma once

#include "register/SqlRegister.h"

// A team's register on a PostgreSQL server, through Qt's QPSQL driver. Many programs write it
// at once: a reading is added with the server's own conflict clause on its key (probe, date
// and time), so two imports of overlapping files never both add a reading, and neither reads
// first to decide. Who may write is the server's business (the roles zerith_reader and
// zerith_editor that `zerith-cli register init` makes); a password is libpq's (~/.pgpass,
// PGPASSWORD, a service file), never the program's.
namespace zerith {

class PostgresRegister final : public SqlRegister
{
public:
    static Result<std::unique_ptr<ProbeRegister>> open(const RegisterLocation &location, Opening opening);

    // The group roles of a team's register, made when missing and granted what they need:
    // the reader role reads every table, the editor role reads and adds (and changes what the
    // program changes). Running it again changes nothing.
    static constexpr const char *ReaderRole = "zerith_reader";
    static constexpr const char *EditorRole = "zerith_editor";
    Result<QStringList> prepareTeamRoles() override;

    // An import that met another program's import of the same new probe or the same file at
    // the same moment is tried again (it then finds what the other added).
    Result<ImportReport> importFile(const QString &path) override;
    // A consistent copy of the server's register into a new SQLite file.
    Result<void> backup(const QString &outPath) override;

protected:
    QStringList schemaStatements() const override;
    QStringList migrationStatements(int fromVersion) const override;
    Result<void> finishMigration() override;
    bool serverWritesAudit() const override { return true; }
    Result<bool> keepsAuditAuthors() override;
    Result<std::optional<int>> schemaVersion() override;
    QString beginStatement(Access access) const override;
    Result<void> afterBegin(Access access) override;
    bool reconnect() override;
    Result<void> addReadings(const QList<StagedReading> &rows, qint64 source, ImportReport &report) override;
    Failure databaseFailure(const QSqlError &error) const override;
    QString dayNumberSql(const QString &text) const override;

private:
    explicit PostgresRegister(RegisterLocation location);
    // Whether this role may make the team's roles, or they are made already (with the editor
    // a member of the reader); refused with what the administrator does otherwise.
    Result<void> checkTeamRoleRights();
    // The statement that makes the table of downloads (in the schema, and in its migration).
    static QString downloadsTable();
    // Connects (again) to the server the location names, lending the driver the password the
    // user typed, if any, for the moment it connects; then asks the server what it is
    // connected to (the location's connection).
    Result<void> connectToServer();
    // Asks the server whether this role may add to the register (and whether the server
    // takes writes at all); sets the read-only reason when not.
    Result<void> askWhetherWritable();

    // While the schema is made, writers queue on a lock of the register's own, so that two
    // programs opening a new register at once do not both make its tables.
    bool m_makingSchema = false;
    // The SQLSTATE of the last error the server gave.
    mutable QString m_lastState;
};

} // namespace zerith
