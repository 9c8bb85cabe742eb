#pragma once

#include "register/ProbeRegister.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

#include <functional>

class QSqlQuery;

// The register over Qt SQL: one schema and one set of queries for both databases, every value
// bound as a parameter. What differs between SQLite and PostgreSQL (the schema's column types,
// how a writing transaction begins, how a file's rows reach the server fastest) is left to the
// two kinds of register.
namespace zerith {

// A row of a data file on its way into the register. Its texts are views of the batch of the
// loader's rows it came in, which outlives the batch's trip to the database; its moment is
// written out as the register keeps it.
struct StagedReading
{
    qint64 probe = 0; // the probe's row in the register
    char takenAt[MomentTextSize] = {};
    qsizetype takenAtSize = 0;
    QStringView readingNumber;
    std::optional<double> value;
    QStringView valueText;
};

// The register's conflict rule: a reading offered again differs from the one kept when its
// value does, as numbers where both are numbers and as the texts their files wrote otherwise.
template <typename Text>
bool readingValuesDiffer(std::optional<double> kept, const Text &keptText, std::optional<double> offered,
                         const Text &offeredText)
{
    if (kept && offered)
        return *kept != *offered;
    return keptText != offeredText;
}

class SqlRegister : public ProbeRegister
{
public:
    ~SqlRegister() override;

    bool readOnly() const override { return !m_readOnlyReason.isEmpty(); }
    QString readOnlyReason() const override { return m_readOnlyReason; }
    QString warning() const override { return m_warning; }

    Result<ImportReport> importFile(const QString &path) override;
    Result<QList<ProbeSummary>> probes(const QDate &today) override;
    Result<QList<HistoryReading>> history(const QString &probeId, const std::optional<QDateTime> &from,
                                          const std::optional<QDateTime> &to) override;
    Result<int> downloads(const QString &probeId) override;
    Result<ProbeSummary> probe(const QString &probeId) override;
    // The summaries of every probe, or of the one probe row given.
    Result<QList<ProbeSummary>> summaries(const QDate &today, std::optional<qint64> onlyProbe);
    Result<void> exclude(const QString &probeId, const QDateTime &takenAt, const QString &reason) override;
    Result<void> include(const QString &probeId, const QDateTime &takenAt, const QString &reason) override;
    Result<void> addEvent(const QString &probeId, const QDate &date, const QString &text) override;
    Result<QList<RegisterEvent>> events(const QString &probeId) override;
    Result<void> setDetail(const QString &probeId, ProbeDetail detail, const QString &value,
                           const QString &reason) override;
    Result<QList<AuditEntry>> audit(const QString &probeId) override;
    Result<QList<ConflictEntry>> conflicts(const QString &probeId) override;

    // What a copy of one register into another added, table by table.
    struct CopyReport
    {
        QList<std::pair<QString, int>> added; // (table, rows added)
        // Probes the target held with other details (location, alloy, notes): theirs were left
        // as they were, and the audit entries that set the copy's not copied.
        QStringList detailsKept;
        int total() const;
        QString summary() const;
    };
    // Copies every table of this register into `target` (of either kind), as one consistent
    // view of this one and in one transaction of the target: probes and files are matched by
    // their probe ID and their content, readings and exclusions by probe and moment, events,
    // conflicts and audit entries by what they say. What the target holds already is left as
    // it is, so a second copy adds nothing. (In SqlRegisterCopy.cpp.)
    Result<CopyReport> copyInto(SqlRegister &target);

protected:
    SqlRegister(RegisterLocation location, const QString &driver);

    QSqlDatabase database() const { return QSqlDatabase::database(m_connection, false); }
    const QString &connectionName() const { return m_connection; }

    // The schema: made in a new register, checked (and migrated) in an existing one.
    Result<void> prepareSchema(bool mayCreate);
    // The version a register was made with; none in a database without the program's tables.
    // (A database where a failed statement ends the transaction asks without failing one.)
    virtual Result<std::optional<int>> schemaVersion();
    // The statements that make the schema of this database.
    virtual QStringList schemaStatements() const = 0;
    // The statements that bring a register of schema `fromVersion` to the next version, run in
    // the transaction that notes the new version.
    virtual QStringList migrationStatements(int fromVersion) const = 0;
    // The statement that fills the table of downloads of a register of schema 1, which kept one
    // span for each probe: each file's readings of each probe, with that span.
    static QString downloadsOfVersion1();
    // Starts a transaction that will write (taking the write lock at once where the database
    // has one).
    virtual Result<void> beginWriting() = 0;
    // Starts a transaction that reads one unchanging view of the register while others write.
    virtual Result<void> beginReading();
    // Adds a batch of a file's readings, in file order, within the import's transaction (an
    // import sends several): a reading of a probe and moment the register holds already (from
    // another file, or from this one) is kept as it is, and where the value offered differs the
    // conflict is noted with both values and both sources, once for each value a file offers.
    // Adds what was added and the conflicts noted to `report`.
    virtual Result<void> addReadings(const QList<StagedReading> &rows, qint64 source, ImportReport &report) = 0;
    // The failure for a database error, in this database's terms.
    virtual Failure databaseFailure(const QSqlError &error) const;
    // SQL for the day number (days and their fractions) of a moment's text as the register
    // keeps it ("2026-03-25 08:00", "2026-03-25"): SQLite's julianday by default.
    virtual QString dayNumberSql(const QString &text) const;
    // Opens the connection again after the server went away (a server restarted while the
    // register was open); false where there is nothing to reconnect or it failed.
    virtual bool reconnect() { return false; }
    // Whether the database writes who made an audit entry and when, and the entries of changes
    // to probes, exclusions, events and conflicts, itself (a team's server, by its triggers).
    virtual bool serverWritesAudit() const { return false; }
    // Whether entries copied into the audit log keep who made them and when (a server writes
    // its own for anyone but the tables' owner).
    virtual Result<bool> keepsAuditAuthors() { return true; }
    // After the migration's steps, in their transaction: brings the tables to the schema's
    // description where the steps leave that to it (SQLite, which rebuilds a table rather than
    // alter it), grants a team's roles what the description says (a server).
    virtual Result<void> finishMigration() { return {}; }

    // Runs one statement with its values bound in order; `rows` (when given) is called for
    // each row it returns. A statement outside a transaction that meets a lost connection is
    // run once more on a new one: nothing of it was done, and it starts every read and every
    // change (a change's BEGIN), so the next task after a server's restart goes on.
    Result<void> run(const QString &sql, const QVariantList &values = {},
                     const std::function<void(const QSqlQuery &)> &rows = {});
    Result<void> commit();
    void rollback();
    // Called after each transaction committed (the files a change made may want seeing to).
    virtual void committed() { }

    QString m_readOnlyReason;
    QString m_warning;

    // A text bound as a value: an empty text, never SQL's NULL (which a null QString binds as).
    static QString notNull(const QString &text);
    // Now, as the register notes when a change was made, and such a note read back.
    static QString nowText();
    static QDateTime utcMoment(const QString &text);

private:
    // One file's way into the register (in SqlRegisterImport.cpp), and one copy of a register
    // into another (in SqlRegisterCopy.cpp).
    class FileImport;
    class Copy;
    // Excludes the readings an import added that are dated more than a day after it, with the
    // reason, and audits it; counts them into `report`.
    Result<void> holdAsideFutureReadings(qint64 source, ImportReport &report);

    // Every change of the register is written in the audit log, in its transaction.
    Result<void> audited(const QString &what, const QString &probeId, const QString &oldValue, const QString &newValue,
                         const QString &reason);
    // A change of probes, exclusions or events, with its entry in the audit log: written here,
    // or, where the database writes the audit of such changes itself (a team's server), told
    // what it is and why before it is made.
    Result<void> changeAudited(const QString &what, const QString &probeId, const QString &oldValue,
                               const QString &newValue, const QString &reason,
                               const std::function<Result<void>()> &change);
    Result<void> tellServerOfChange(const QString &what, const QString &reason);
    Result<qint64> probeRow(const QString &probeId);
    // A change of the register: in one transaction, refused for a read-only register.
    Result<void> change(const std::function<Result<void>()> &work);
    Result<void> refuseWhenReadOnly() const;
    Result<void> runOnce(const QString &sql, const QVariantList &values,
                         const std::function<void(const QSqlQuery &)> &rows);

    QString m_connection;
    bool m_inTransaction = false;
};

} // namespace zerith
