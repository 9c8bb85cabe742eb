// A data file's way into the register: read as a stream a batch of readings at a time (a file
// of any length, in bounded memory), its probes found or added, its readings added under
// their probe and moment, and what each download said of its probes noted, all in one
// transaction.

#include "register/SqlRegister.h"

#include "datafile/DataFileLoader.h"
#include "files/DurableFile.h"
#include "register/RegisterProblem.h"
#include "text/NumberText.h"
#include "text/TypedText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>
#include <map>
#include <string>

#include <sys/stat.h>

namespace zerith {

namespace {

// "a" or "an" before a word as it is read aloud: an acronym by the names of its letters ("an
// LPR probe", "an ER probe"), another word by its first letter ("a Galvanic probe").
QString withArticle(const QString &word)
{
    if (word.isEmpty())
        return QStringLiteral("a");
    const QString first = word.section(u' ', 0, 0);
    const bool acronym = first.size() > 1 && first == first.toUpper();
    const QChar letter = first.front().toUpper();
    const QString vowelSounds = acronym ? QStringLiteral("AEFHILMNORSX") : QStringLiteral("AEIOU");
    return (vowelSounds.contains(letter) ? QStringLiteral("an ") : QStringLiteral("a ")) + word;
}

// Whether the file is still the one that was read: the same file, length and time of change.
bool sameFile(const struct stat &before, const struct stat &after)
{
    return before.st_dev == after.st_dev && before.st_ino == after.st_ino && before.st_size == after.st_size
           && before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec;
}

} // namespace

QString ImportReport::summary() const
{
    const QString name = QFileInfo(file).fileName();
    if (alreadyImported)
        return QStringLiteral("%1: already imported %2; nothing added").arg(name, importedBefore);
    const auto count = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QString line = QStringLiteral("%1: %2, %3 already there, %4, %5 undated")
                       .arg(name, count(added, "new reading", "new readings"), QString::number(alreadyThere),
                            count(conflicts, "conflict", "conflicts"), QString::number(undated));
    if (heldAside > 0)
        line += QStringLiteral(", %1 held aside (dated after the import)").arg(heldAside);
    return line;
}

// The state of one import: the file's probes as the register knows them, and what each
// probe's readings in this file span.
class SqlRegister::FileImport
{
public:
    FileImport(SqlRegister &reg, const QString &path, qint64 source, ImportReport &report)
        : m_reg(reg)
        , m_path(path)
        , m_source(source)
        , m_report(report)
    {
    }

    // Adds a batch of the file's readings.
    Result<void> add(const DataFileLoader::RowBatch &batch, const DataFileContents &contents)
    {
        m_staged.clear();
        m_staged.reserve(batch.rows.size());
        for (qsizetype i = 0; i < batch.rows.size(); ++i) {
            const ReadingRow &row = batch.rows[i];
            for (const QString &field : row)
                if (field.contains(QChar(0)))
                    return failureOf(RegisterProblem::NulCharacter, m_path,
                                     QStringLiteral("reading %1 of probe %2").arg(row[0], row[3]));
            const Result<Probe *> probe = probeOf(row[3], row[4], contents);
            if (!probe)
                return probe.failure();
            if (!*probe)
                continue;
            const std::optional<QDate> date = tryConvertDataFileDate(row[2]);
            if (!date) {
                ++m_report.undated;
                continue;
            }
            StagedReading &reading = m_staged.emplace_back();
            reading.probe = (*probe)->row;
            reading.takenAtSize = writeMomentText(*date, readTimeOfDay(batch.readingTimes.value(i)), reading.takenAt);
            reading.readingNumber = row[0];
            const QStringView value = QStringView(row[1]).trimmed();
            reading.value = value.contains(u',') ? numericValue(commaToPoint(value.toString())) : numericValue(value);
            // A value too large for a number ("1e400") is kept as its text alone.
            if (reading.value && !std::isfinite(*reading.value))
                reading.value.reset();
            reading.valueText = row[1];
            const std::string takenAt(reading.takenAt, size_t(reading.takenAtSize));
            if ((*probe)->readings == 0 || takenAt < (*probe)->first)
                (*probe)->first = takenAt;
            if ((*probe)->readings == 0 || takenAt > (*probe)->last)
                (*probe)->last = takenAt;
            ++(*probe)->readings;
        }
        m_offered += m_staged.size();
        return m_reg.addReadings(m_staged, m_source, m_report);
    }

    // How many of the file's readings were offered to the register (dated, of a probe taken).
    qsizetype offered() const { return m_offered; }

    // Notes what the file said of each probe whose readings it offered: its span and
    // instrument, and the first and last of its readings, for the probe's later days.
    Result<void> noteDownloads()
    {
        for (const auto &[probeId, probe] : m_probes) {
            if (!probe.row || probe.readings == 0)
                continue;
            if (Result<void> noted
                = m_reg.run(QStringLiteral("INSERT INTO downloads (source, probe, span, instrument, first_taken_at, "
                                           "last_taken_at) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
                            {m_source, probe.row, notNull(probe.span), notNull(probe.instrument),
                             QString::fromStdString(probe.first), QString::fromStdString(probe.last)});
                !noted)
                return noted;
        }
        return {};
    }

private:
    struct Probe
    {
        qint64 row = 0; // 0: refused
        QString span;
        QString instrument;
        std::string first, last; // moments of its readings in this file
        qsizetype readings = 0;
    };

    // The register's probe for a reading of the file: found, or added (audited) when the
    // register has none of that ID; null when its readings are refused (the register holds
    // it as another type, or the file names none), with the reason in the report.
    Result<Probe *> probeOf(const QString &probeId, const QString &type, const DataFileContents &contents)
    {
        const auto known = m_probes.find(probeId);
        if (known != m_probes.end())
            return known->second.row ? &known->second : nullptr;
        Probe &probe = m_probes[probeId];
        const DataFileContents::ProbeHeader header = contents.probeHeaders.value(probeId);
        probe.span = header.probeLife.trimmed();
        probe.instrument = header.instrument;
        if (probeId.trimmed().isEmpty()) {
            m_report.refusedProbes << QStringLiteral("A block of this file gives no probe ID (its \"Probe ID:\" line "
                                                     "is empty): its readings were not added.");
            return nullptr;
        }
        std::optional<std::pair<qint64, QString>> held;
        if (Result<void> asked
            = m_reg.run(QStringLiteral("SELECT id, probe_type FROM probes WHERE probe_id = ?"), {probeId},
                        [&](const QSqlQuery &q) {
                            held = std::pair {q.value(0).toLongLong(), q.value(1).toString()};
                        });
            !asked)
            return asked.failure();
        if (held && held->second != type) {
            m_report.refusedProbes << QStringLiteral("Probe %1 is %2 probe in the register, but %3 probe in this "
                                                     "file: its readings were not added.")
                                          .arg(probeId, withArticle(held->second), withArticle(type));
            return nullptr;
        }
        if (!held) {
            if (Result<void> added = m_reg.changeAudited(
                    QStringLiteral("probe added"), probeId, {}, type, QFileInfo(m_path).fileName(),
                    [&] {
                        return m_reg.run(QStringLiteral("INSERT INTO probes (probe_id, probe_type, instrument, span) "
                                                        "VALUES (?, ?, ?, ?) RETURNING id"),
                                         {probeId, notNull(type), notNull(header.instrument), notNull(probe.span)},
                                         [&](const QSqlQuery &q) {
                                             held = std::pair {q.value(0).toLongLong(), type};
                                         });
                    });
                !added)
                return added.failure();
            if (!held)
                return failureOf(RegisterProblem::DatabaseError, m_reg.m_location.displayName(),
                                 QStringLiteral("the probe %1 was not added").arg(probeId));
        }
        probe.row = held->first;
        return &probe;
    }

    SqlRegister &m_reg;
    const QString m_path;
    const qint64 m_source;
    ImportReport &m_report;
    std::map<QString, Probe> m_probes; // (references to its entries stay valid as it grows)
    QList<StagedReading> m_staged;
    qsizetype m_offered = 0;
};

Result<ImportReport> SqlRegister::importFile(const QString &path)
{
    ImportReport report;
    report.file = path;
    if (Result<void> allowed = refuseWhenReadOnly(); !allowed)
        return allowed.failure();
    // Read twice through one descriptor (a regular file only, never a fifo or a device): once
    // for the content's fingerprint, once as a data file.
    const durable::OpenedFile opened = durable::openForReading(path);
    if (opened.error)
        return failureOf(opened.error, path);
    QFile file;
    file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat before;
    if (::fstat(opened.fd, &before) != 0)
        return systemFailure(errno, path);
    QCryptographicHash fingerprint(QCryptographicHash::Sha256);
    if (!fingerprint.addData(&file) || !file.seek(0))
        return failureOf(std::make_error_code(std::errc::io_error), path);
    const QString hash = QString::fromLatin1(fingerprint.result().toHex());

    if (Result<void> begun = beginWriting(); !begun)
        return begun.failure();
    const auto work = [&]() -> Result<void> {
        // The same file again adds nothing.
        if (Result<void> asked
            = run(QStringLiteral("SELECT imported_at, imported_by FROM sources WHERE content_hash = ?"), {hash},
                  [&](const QSqlQuery &q) {
                      report.alreadyImported = true;
                      report.importedBefore = QStringLiteral("on %1 by %2")
                                                  .arg(utcMoment(q.value(0).toString())
                                                           .toLocalTime()
                                                           .toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                                       q.value(1).toString());
                  });
            !asked)
            return asked;
        if (report.alreadyImported)
            return {};

        qint64 source = 0;
        if (Result<void> added
            = run(QStringLiteral("INSERT INTO sources (file_name, file_path, content_hash, imported_at, "
                                 "imported_by) VALUES (?, ?, ?, ?, ?) RETURNING id"),
                  {QFileInfo(path).fileName(), QFileInfo(path).absoluteFilePath(), hash, nowText(), registerUserName()},
                  [&](const QSqlQuery &q) { source = q.value(0).toLongLong(); });
            !added)
            return added;

        // The readings, known by their probe and their date and time, a batch at a time; those
        // without a date are counted and left out.
        FileImport import(*this, path, source, report);
        DataFileLoader loader;
        std::optional<Failure> storing;
        loader.setRowReceiver([&](const DataFileLoader::RowBatch &batch) -> Result<void> {
            Result<void> added = import.add(batch, loader.contents());
            if (!added)
                storing = added.failure();
            return added;
        });
        if (const Result<void> loaded = loader.loadDevice(file); !loaded)
            return storing ? *storing : failureOf(loaded.failure().cause, path, loaded.failure().detail);
        struct stat after;
        if (::fstat(file.handle(), &after) != 0)
            return systemFailure(errno, path);
        if (!sameFile(before, after))
            return failureOf(RegisterProblem::FileChanged, path);
        report.alreadyThere = int(import.offered()) - report.added - report.conflicts;

        // A file that added nothing and met nothing the register holds is not noted as
        // imported: once the register is put right (a probe's type), it can go in.
        if (import.offered() == 0)
            return failureOf(RegisterProblem::FileRefused, path,
                             report.refusedProbes.isEmpty() ? QStringLiteral("none of its readings has a date")
                                                            : report.refusedProbes.join(u' '));
        if (Result<void> noted = import.noteDownloads(); !noted)
            return noted;
        if (Result<void> held = holdAsideFutureReadings(source, report); !held)
            return held;
        return audited(QStringLiteral("import"), {}, {}, report.summary(), QFileInfo(path).absoluteFilePath());
    };
    if (Result<void> done = work(); !done) {
        rollback();
        return done.failure();
    }
    if (report.alreadyImported) {
        rollback();
        return report;
    }
    if (Result<void> committed = commit(); !committed)
        return committed.failure();
    return report;
}

Result<void> SqlRegister::holdAsideFutureReadings(qint64 source, ImportReport &report)
{
    // A logger whose clock ran wrong writes readings dated years ahead: they are kept, but as
    // excluded (with the reason, by the importer) so that they never become the probe's last
    // reading nor enter its rate or life until someone includes them.
    const QDateTime now = QDateTime::currentDateTime();
    const QString after = registerTimeText(now.addDays(1));
    const QString reason = QStringLiteral("held aside: dated more than a day after its import on %1")
                               .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const QString what = QStringLiteral("held aside");
    if (serverWritesAudit())
        if (Result<void> told = tellServerOfChange(what, reason); !told)
            return told;
    int held = 0;
    if (Result<void> added
        = run(QStringLiteral("INSERT INTO exclusions (probe, taken_at, reason, excluded_by, "
                             "excluded_at) SELECT probe, taken_at, ?, ?, ? FROM readings WHERE "
                             "source = ? AND taken_at > ? ON CONFLICT DO NOTHING RETURNING 1"),
              {reason, registerUserName(), nowText(), source, after}, [&](const QSqlQuery &) { ++held; });
        !added)
        return added;
    report.heldAside = held;
    // (A server writes an entry for each reading held aside, as for any exclusion.)
    if (held == 0 || serverWritesAudit())
        return {};
    return audited(what, {}, {},
                   QStringLiteral("%1 %2 dated after %3").arg(held).arg(held == 1 ? "reading" : "readings").arg(after),
                   QFileInfo(report.file).fileName());
}

} // namespace zerith
