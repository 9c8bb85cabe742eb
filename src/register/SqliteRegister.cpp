#include "register/SqliteRegister.h"

#include "files/TrustedPath.h"
#include "register/RegisterProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zerith {

namespace {

// How long a write waits for another program's transaction on the same register before it
// reports the register as busy: an import holds it for a second or two.
constexpr int BusyTimeoutMs = 30000;

// File systems whose locking SQLite cannot rely on: a register there may be damaged by two
// programs writing at once.
bool networkFileSystem(const QString &folder)
{
    struct statfs info;
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE (sshfs and the like)
    case 0x5346414F:  // AFS
    case 0x73757245:  // Coda
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
        return true;
    default:
        return false;
    }
}

bool readOnlyFileSystem(const QString &folder)
{
    struct statvfs info;
    return ::statvfs(QFile::encodeName(folder).constData(), &info) == 0 && (info.f_flag & ST_RDONLY);
}

} // namespace

SqliteRegister::SqliteRegister(RegisterLocation location)
    : SqlRegister(std::move(location), QStringLiteral("QSQLITE"))
{
}

Result<std::unique_ptr<ProbeRegister>> SqliteRegister::open(const RegisterLocation &location, Opening opening)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return failureOf(RegisterProblem::NoDriver, location.displayName(),
                         QStringLiteral("Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite)"));
    const QString path = location.path;
    const QString shown = location.displayName();
    // Never through a link another user planted in a shared folder.
    files::ResolvedPath resolved;
    if (const std::error_code refused = files::resolveTrusted(QFile::encodeName(path).toStdString(), resolved))
        return failureOf(refused, shown);
    struct stat state;
    const bool exists = ::stat(resolved.path.c_str(), &state) == 0;
    if (exists && !S_ISREG(state.st_mode))
        return failureOf(RegisterProblem::NotADatabase, shown, QStringLiteral("it is not a file"));
    if (!exists) {
        if (errno != ENOENT)
            return systemFailure(errno, shown);
        if (opening == Opening::ExistingOnly)
            return failureOf(RegisterProblem::NoSuchRegister, shown, QStringLiteral("there is no such file"));
        // The default register's folder is made with it; another one's folder must exist.
        if (path == defaultRegisterPath() && !QDir().mkpath(QFileInfo(path).absolutePath()))
            return systemFailure(EACCES, QFileInfo(path).absolutePath());
    }

    auto opened = std::unique_ptr<SqliteRegister>(new SqliteRegister(location));
    SqliteRegister &reg = *opened;
    const QString folder = QFileInfo(path).absolutePath();
    if (networkFileSystem(folder))
        reg.m_warning = QStringLiteral("The register %1 is in a network folder, where SQLite's locking cannot be relied "
                                       "on: two programs writing it at once may damage it. Keep an SQLite register on "
                                       "this computer's own disk, and share a team's register on a PostgreSQL server.")
                            .arg(shown);
    if (readOnlyFileSystem(folder))
        reg.m_readOnlyReason = QStringLiteral("the register is on a read-only file system");
    else if (exists && ::access(resolved.path.c_str(), W_OK) != 0)
        reg.m_readOnlyReason = QStringLiteral("the register file may not be written");
    else if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        reg.m_readOnlyReason = QStringLiteral("the register's folder may not be written");

    QSqlDatabase db = reg.database();
    db.setDatabaseName(QString::fromStdString(resolved.path));
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    if (reg.readOnly())
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open())
        return reg.databaseFailure(db.lastError());
    // Looked at before anything is written: a damaged file, or no database at all, is
    // reported and left exactly as it is.
    if (Result<void> read = reg.run(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")); !read) {
        // A read-only register in write-ahead-log mode on a read-only disk can only be read
        // as unchanging.
        if (!reg.readOnly())
            return read.failure();
        db.close();
        db.setDatabaseName(QStringLiteral("file:") + QString::fromStdString(resolved.path) + QStringLiteral("?immutable=1"));
        db.setConnectOptions(options + QStringLiteral(";QSQLITE_OPEN_URI"));
        if (!db.open())
            return reg.databaseFailure(db.lastError());
        if (Result<void> again = reg.run(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")); !again)
            return again.failure();
    }
    if (Result<void> schema = reg.prepareSchema(!reg.readOnly()); !schema) {
        db.close();
        return schema.failure();
    }
    if (!reg.readOnly()) {
        // Readers go on while a writer works, and a committed import survives a power cut.
        for (const QString &pragma : {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL")})
            if (Result<void> set = reg.run(pragma); !set)
                return set.failure();
    }
    if (Result<void> keys = reg.run(QStringLiteral("PRAGMA foreign_keys=ON")); !keys)
        return keys.failure();
    return std::unique_ptr<ProbeRegister>(std::move(opened));
}

QStringList SqliteRegister::schemaStatements() const
{
    return {
        QStringLiteral("CREATE TABLE register_info (name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE probes (id INTEGER PRIMARY KEY, probe_id TEXT NOT NULL UNIQUE, probe_type TEXT NOT "
                       "NULL, instrument TEXT NOT NULL DEFAULT '', span TEXT NOT NULL DEFAULT '', location TEXT NOT NULL "
                       "DEFAULT '', alloy TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE sources (id INTEGER PRIMARY KEY, file_name TEXT NOT NULL, file_path TEXT NOT NULL, "
                       "content_hash TEXT NOT NULL UNIQUE, imported_at TEXT NOT NULL, imported_by TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE readings (probe INTEGER NOT NULL REFERENCES probes (id), taken_at TEXT NOT NULL, "
                       "reading_number TEXT NOT NULL, value REAL, value_text TEXT NOT NULL, source INTEGER NOT NULL "
                       "REFERENCES sources (id), PRIMARY KEY (probe, taken_at)) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX readings_by_source ON readings (source)"),
        QStringLiteral("CREATE TABLE exclusions (probe INTEGER NOT NULL REFERENCES probes (id), taken_at TEXT NOT NULL, "
                       "reason TEXT NOT NULL, excluded_by TEXT NOT NULL, excluded_at TEXT NOT NULL, PRIMARY KEY (probe, "
                       "taken_at))"),
        QStringLiteral("CREATE TABLE events (id INTEGER PRIMARY KEY, probe INTEGER NOT NULL REFERENCES probes (id), "
                       "event_date TEXT NOT NULL, text TEXT NOT NULL, entered_by TEXT NOT NULL, entered_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE conflicts (probe INTEGER NOT NULL REFERENCES probes (id), taken_at TEXT NOT NULL, "
                       "kept_value TEXT NOT NULL, kept_source INTEGER NOT NULL REFERENCES sources (id), offered_value "
                       "TEXT NOT NULL, offered_source INTEGER NOT NULL REFERENCES sources (id), PRIMARY KEY (probe, "
                       "taken_at, offered_source))"),
        QStringLiteral("CREATE TABLE audit (id INTEGER PRIMARY KEY, at TEXT NOT NULL, by_user TEXT NOT NULL, what TEXT "
                       "NOT NULL, probe_id TEXT NOT NULL DEFAULT '', old_value TEXT NOT NULL DEFAULT '', new_value TEXT "
                       "NOT NULL DEFAULT '', reason TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE INDEX audit_by_probe ON audit (probe_id)"),
    };
}

Result<void> SqliteRegister::beginWriting()
{
    // The write lock is taken at once, so that two importers queue rather than fail half-way.
    return run(QStringLiteral("BEGIN IMMEDIATE"));
}

Failure SqliteRegister::databaseFailure(const QSqlError &error) const
{
    const QString said = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    int code = error.nativeErrorCode().toInt() & 0xFF;
    // Qt's driver gives no code for a failed commit: its words tell.
    if (code == 0 || code == SQLITE_ERROR) {
        const QString words = error.text().toLower();
        if (words.contains(QLatin1String("disk is full")))
            code = SQLITE_FULL;
        else if (words.contains(QLatin1String("database is locked")))
            code = SQLITE_BUSY;
        else if (words.contains(QLatin1String("readonly database")))
            code = SQLITE_READONLY;
        else if (words.contains(QLatin1String("not a database")))
            code = SQLITE_NOTADB;
    }
    const auto failure = [&](RegisterProblem problem) { return failureOf(problem, m_location.displayName(), said); };
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return failure(RegisterProblem::Busy);
    case SQLITE_FULL: return failure(RegisterProblem::DiskFull);
    case SQLITE_READONLY:
    case SQLITE_PERM: return failure(RegisterProblem::ReadOnly);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return failure(RegisterProblem::NotADatabase);
    case SQLITE_CANTOPEN: return failure(RegisterProblem::NoSuchRegister);
    default: return failure(RegisterProblem::DatabaseError);
    }
}

Result<void> SqliteRegister::stageReadings(const QList<StagedReading> &rows)
{
    if (Result<void> made = run(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS staging (seq INTEGER PRIMARY KEY, probe "
                                               "INTEGER NOT NULL, taken_at TEXT NOT NULL, reading_number TEXT NOT NULL, "
                                               "value REAL, value_text TEXT NOT NULL)"));
        !made)
        return made;
    if (Result<void> emptied = run(QStringLiteral("DELETE FROM staging")); !emptied)
        return emptied;
    // The rows go in through SQLite's own interface: binding a text or a number costs it a
    // few tens of nanoseconds, where a query object's values cost microseconds a row. The
    // connection is the one Qt opened.
    QSqlDatabase db = database();
    sqlite3 *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle,
                           "INSERT INTO staging (seq, probe, taken_at, reading_number, value, value_text) VALUES (?, ?, ?, "
                           "?, ?, ?)",
                           -1, &statement, nullptr)
        != SQLITE_OK)
        return failureOf(RegisterProblem::DatabaseError, m_location.displayName(),
                                 QString::fromUtf8(sqlite3_errmsg(handle)));
    int result = SQLITE_DONE;
    qint64 seq = 0;
    for (const StagedReading &row : rows) {
        const QByteArray takenAt = row.takenAt.toUtf8();
        const QByteArray number = row.readingNumber.toUtf8();
        const QByteArray text = row.valueText.toUtf8();
        sqlite3_bind_int64(statement, 1, ++seq);
        sqlite3_bind_int64(statement, 2, row.probe);
        sqlite3_bind_text(statement, 3, takenAt.constData(), int(takenAt.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 4, number.constData(), int(number.size()), SQLITE_STATIC);
        if (row.value)
            sqlite3_bind_double(statement, 5, *row.value);
        else
            sqlite3_bind_null(statement, 5);
        sqlite3_bind_text(statement, 6, text.constData(), int(text.size()), SQLITE_STATIC);
        result = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (result != SQLITE_DONE)
            break;
    }
    const QString said = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE)
        return failureOf(result == SQLITE_FULL ? RegisterProblem::DiskFull : RegisterProblem::DatabaseError,
                                 m_location.displayName(), said);
    return {};
}

Result<void> SqliteRegister::backup(const QString &outPath)
{
    const std::string target = QFile::encodeName(QFileInfo(outPath).absoluteFilePath()).toStdString();
    files::ResolvedPath resolved;
    if (const std::error_code refused = files::resolveTrusted(target, resolved))
        return failureOf(refused, outPath);
    // Written whole beside the target under a name of its own, then renamed over it: a
    // failed backup leaves an earlier one as it was.
    std::string made;
    const int fd = files::makeTemporaryBeside(resolved.path, 0644, made);
    if (fd < 0)
        return systemFailure(errno, outPath);
    ::close(fd);
    const Result<void> copied = run(QStringLiteral("VACUUM INTO ?"), {QString::fromStdString(made)});
    if (!copied) {
        ::unlink(made.c_str());
        return copied;
    }
    if (::rename(made.c_str(), resolved.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(made.c_str());
        return systemFailure(error, outPath);
    }
    return {};
}

} // namespace zerith
