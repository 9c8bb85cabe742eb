#pragma once

#include "base/Result.h"
#include "register/RegisterLocation.h"
#include "register/RegisterMoment.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The probe register: every download's readings kept as one history per probe, in a real
// database (an SQLite file, or a team's PostgreSQL server) that outlives the data files. A
// reading is known by its probe and its date and time: successive downloads overlap, and a
// reading already kept is not added again; the same reading with another value is a conflict,
// kept aside with both values and both files. A file is imported whole in one transaction or
// not at all, and every change a user makes (an exclusion, an event, a probe's details) is
// kept in the audit log with who made it, when, and why.
namespace zerith {

// What one import did.
struct ImportReport
{
    QString file;
    int added = 0;
    int alreadyThere = 0;
    int conflicts = 0;
    int undated = 0;
    // The same file (by its content) was imported before: nothing was added.
    bool alreadyImported = false;
    QString importedBefore; // when and by whom, for the message
    // New readings dated more than a day after the import: kept, but held aside (excluded,
    // with the reason) until someone includes them.
    int heldAside = 0;
    // Probes of the file refused because the register holds them with another probe type (or
    // their block gives no probe ID), each as its message.
    QStringList refusedProbes;
    // The report's line: "file: 120 new readings, 30 already there, 1 conflict, 0 undated",
    // and ", 2 held aside (dated after the import)" when some were.
    QString summary() const;
};

// A probe as the register's list shows it.
struct ProbeSummary
{
    QString probeId;
    QString probeType;
    QString instrument; // as the download whose readings come last gives it
    QString span; // the probe life (metal-loss elements) that download gives, as text
    QString location;
    QString alloy;
    QString notes;
    int readings = 0;
    QDateTime firstReading;
    QDateTime lastReading; // the last included reading
    std::optional<qint64> daysSinceLast;
    // The latest rate: for a metal-loss element the least-squares slope over the last 90 days
    // of its included readings, a year's worth; for a rate probe the mean of those readings.
    std::optional<double> rateMpy;
    std::optional<double> rateMmPerYear;
    // The last included reading over the span, for an element with a span.
    std::optional<double> lifeUsedPercent;
    QString severity; // the class of the rate in mpy ("Low", ...), empty without a rate
};

// One reading of a probe's history.
struct HistoryReading
{
    QDateTime takenAt;
    bool timeKnown = true; // the file gave the time of day
    QString readingNumber; // as its file numbered it
    QString valueText; // as its file wrote it
    std::optional<double> value;
    QString sourceFile; // the file's name
    bool excluded = false;
    QString reason; // why it is excluded
};

struct RegisterEvent
{
    QDate date;
    QString text;
    QString enteredBy;
    QDateTime enteredAt;
};

struct AuditEntry
{
    QDateTime at;
    QString user; // who made the change: on a team's server the role the server let in
    QString clientUser; // the login the program ran for, as the program said it
    QString what;
    QString probeId;
    QString oldValue;
    QString newValue;
    QString reason;
};

struct ConflictEntry
{
    QString probeId;
    QDateTime takenAt;
    QString keptValue;
    QString keptSource;
    QString offeredValue;
    QString offeredSource;
};

// A probe's details the register window edits (and audits).
enum class ProbeDetail { Location, Alloy, Notes };

class ProbeRegister
{
public:
    virtual ~ProbeRegister() = default;

    enum class Opening { CreateWhenMissing, ExistingOnly };

    // Opens the register at `location`: made when missing (when asked to), migrated in one
    // transaction when an older program made it, refused unchanged when a newer one did.
    static Result<std::unique_ptr<ProbeRegister>> open(const RegisterLocation &location,
                                                       Opening opening = Opening::CreateWhenMissing);

    // The schema this program reads and writes.
    static constexpr int SchemaVersion = 3;

    const RegisterLocation &location() const { return m_location; }
    // Whether changes are refused (a read-only file, a role that may only read), and why.
    virtual bool readOnly() const = 0;
    virtual QString readOnlyReason() const = 0;
    // What the user should know about where the register is (a file in a network folder,
    // where SQLite's locking is not to be trusted); empty when nothing.
    virtual QString warning() const = 0;

    virtual Result<ImportReport> importFile(const QString &path) = 0;

    virtual Result<QList<ProbeSummary>> probes(const QDate &today) = 0;
    virtual Result<QList<HistoryReading>> history(const QString &probeId, const std::optional<QDateTime> &from = {},
                                                  const std::optional<QDateTime> &to = {})
        = 0;
    // How many files the probe's readings came from.
    virtual Result<int> downloads(const QString &probeId) = 0;
    virtual Result<ProbeSummary> probe(const QString &probeId) = 0;

    virtual Result<void> exclude(const QString &probeId, const QDateTime &takenAt, const QString &reason) = 0;
    virtual Result<void> include(const QString &probeId, const QDateTime &takenAt, const QString &reason) = 0;
    virtual Result<void> addEvent(const QString &probeId, const QDate &date, const QString &text) = 0;
    virtual Result<QList<RegisterEvent>> events(const QString &probeId) = 0;
    virtual Result<void> setDetail(const QString &probeId, ProbeDetail detail, const QString &value,
                                   const QString &reason = {})
        = 0;
    virtual Result<QList<AuditEntry>> audit(const QString &probeId = {}) = 0;
    virtual Result<QList<ConflictEntry>> conflicts(const QString &probeId = {}) = 0;

    // A consistent copy of the whole register into a new SQLite file, while others use it.
    virtual Result<void> backup(const QString &outPath) = 0;

protected:
    explicit ProbeRegister(RegisterLocation location)
        : m_location(std::move(location))
    {
    }

    RegisterLocation m_location;
};

// The user the register names in its audit log and sources: the login name.
QString registerUserName();

} // namespace zerith
