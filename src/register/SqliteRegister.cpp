#include "register/SqliteRegister.h"

#include "files/TrustedPath.h"
#include "register/RegisterProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    case 0x6969: // NFS
    case 0x517B: // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE (sshfs and the like)
    case 0x5346414F: // AFS
    case 0x73757245: // Coda
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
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
    // The default register's folder is made with it (a new user has none); another one's
    // folder must exist.
    if (opening == Opening::CreateWhenMissing && path == defaultRegisterPath()
        && !QDir().mkpath(QFileInfo(path).absolutePath()))
        return systemFailure(EACCES, QFileInfo(path).absolutePath());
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
    }

    auto opened = std::unique_ptr<SqliteRegister>(new SqliteRegister(location));
    SqliteRegister &reg = *opened;
    const QString folder = QFileInfo(path).absolutePath();
    if (networkFileSystem(folder))
        reg.m_warning
            = QStringLiteral("The register %1 is in a network folder, where SQLite's locking cannot be relied "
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
        db.setDatabaseName(QStringLiteral("file:") + QString::fromStdString(resolved.path)
                           + QStringLiteral("?immutable=1"));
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
        for (const QString &pragma :
             {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL")})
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
        QStringLiteral(
            "CREATE TABLE probes (id INTEGER PRIMARY KEY, probe_id TEXT NOT NULL UNIQUE, probe_type TEXT NOT "
            "NULL, instrument TEXT NOT NULL DEFAULT '', span TEXT NOT NULL DEFAULT '', location TEXT NOT NULL "
            "DEFAULT '', alloy TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '')"),
        QStringLiteral(
            "CREATE TABLE sources (id INTEGER PRIMARY KEY, file_name TEXT NOT NULL, file_path TEXT NOT NULL, "
            "content_hash TEXT NOT NULL UNIQUE, imported_at TEXT NOT NULL, imported_by TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE readings (probe INTEGER NOT NULL REFERENCES probes (id), taken_at TEXT NOT NULL, "
                       "reading_number TEXT NOT NULL, value REAL, value_text TEXT NOT NULL, source INTEGER NOT NULL "
                       "REFERENCES sources (id), PRIMARY KEY (probe, taken_at)) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX readings_by_source ON readings (source)"),
        QStringLiteral(
            "CREATE TABLE exclusions (probe INTEGER NOT NULL REFERENCES probes (id), taken_at TEXT NOT NULL, "
            "reason TEXT NOT NULL, excluded_by TEXT NOT NULL, excluded_at TEXT NOT NULL, PRIMARY KEY (probe, "
            "taken_at))"),
        QStringLiteral(
            "CREATE TABLE events (id INTEGER PRIMARY KEY, probe INTEGER NOT NULL REFERENCES probes (id), "
            "event_date TEXT NOT NULL, text TEXT NOT NULL, entered_by TEXT NOT NULL, entered_at TEXT NOT NULL)"),
        conflictsTable(),
        downloadsTable(),
        QStringLiteral(
            "CREATE TABLE audit (id INTEGER PRIMARY KEY, at TEXT NOT NULL, by_user TEXT NOT NULL, what TEXT "
            "NOT NULL, probe_id TEXT NOT NULL DEFAULT '', old_value TEXT NOT NULL DEFAULT '', new_value TEXT "
            "NOT NULL DEFAULT '', reason TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE INDEX audit_by_probe ON audit (probe_id)"),
    };
}

QString SqliteRegister::conflictsTable()
{
    return QStringLiteral(
        "CREATE TABLE conflicts (probe INTEGER NOT NULL REFERENCES probes (id), taken_at TEXT NOT NULL, kept_value "
        "TEXT NOT NULL, kept_source INTEGER NOT NULL REFERENCES sources (id), offered_value TEXT NOT NULL, "
        "offered_source INTEGER NOT NULL REFERENCES sources (id), PRIMARY KEY (probe, taken_at, offered_source, "
        "offered_value))");
}

QString SqliteRegister::downloadsTable()
{
    return QStringLiteral(
        "CREATE TABLE downloads (probe INTEGER NOT NULL REFERENCES probes (id), source INTEGER NOT NULL REFERENCES "
        "sources (id), span TEXT NOT NULL, instrument TEXT NOT NULL, first_taken_at TEXT NOT NULL, last_taken_at "
        "TEXT NOT NULL, PRIMARY KEY (probe, source))");
}

QStringList SqliteRegister::migrationStatements(int fromVersion) const
{
    switch (fromVersion) {
    case 1:
        // A conflict for each value a file offers (not only its first), and what each
        // download said of each probe, its span above all.
        return {
            QStringLiteral("ALTER TABLE conflicts RENAME TO conflicts_1"),
            conflictsTable(),
            QStringLiteral("INSERT INTO conflicts SELECT probe, taken_at, kept_value, kept_source, offered_value, "
                           "offered_source FROM conflicts_1"),
            QStringLiteral("DROP TABLE conflicts_1"),
            downloadsTable(),
            downloadsOfVersion1(),
        };
    default:
        return {};
    }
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
    case SQLITE_LOCKED:
        return failure(RegisterProblem::Busy);
    case SQLITE_FULL:
        return failure(RegisterProblem::DiskFull);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return failure(RegisterProblem::ReadOnly);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return failure(RegisterProblem::NotADatabase);
    case SQLITE_CANTOPEN:
        return failure(RegisterProblem::NoSuchRegister);
    default:
        return failure(RegisterProblem::DatabaseError);
    }
}

namespace {

// A text as UTF-8 for SQLite, in a buffer used again for every row: the loader's texts are
// almost always ASCII, which is copied across without Qt's encoder.
struct Utf8Text
{
    std::string bytes;
    QByteArray wide;

    void set(QStringView text)
    {
        bytes.resize(size_t(text.size()));
        char *to = bytes.data();
        for (const QChar c : text) {
            if (c.unicode() >= 0x80) {
                wide = text.toUtf8();
                bytes.assign(wide.constData(), size_t(wide.size()));
                return;
            }
            *to++ = char(c.unicode());
        }
    }
    const char *data() const { return bytes.data(); }
    int size() const { return int(bytes.size()); }
};

// A statement of SQLite's own, finalized when it goes.
struct Statement
{
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

} // namespace

Failure SqliteRegister::sqliteFailure(sqlite3 *handle, int code) const
{
    const QString said = QString::fromUtf8(sqlite3_errmsg(handle));
    return databaseFailure(QSqlError(said, said, QSqlError::StatementError, QString::number(code)));
}

Result<void> SqliteRegister::addReadings(const QList<StagedReading> &rows, qint64 source, ImportReport &report)
{
    // The rows go in through SQLite's own interface: binding a text or a number costs SQLite
    // a few tens of nanoseconds, where a query object's values cost microseconds a row. What
    // the register holds of each probe over the file's span is read first, in one ordered
    // scan a probe, and each reading is looked for there; a reading not held is added. A
    // download mostly repeats the readings of the one before, so this spares SQLite a search
    // of its tree for most of them. Reading before writing is sound here: the import's
    // transaction holds the write lock, so no other program adds a reading meanwhile. A
    // file's own repeats are not in what was read: the insert meets the reading its first
    // one added, and that reading is looked up.
    QSqlDatabase db = database();
    sqlite3 *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
    Statement span, find, add, conflict;
    for (const auto &[statement, sql] :
         {std::pair {&span,
                     "SELECT taken_at, value, value_text, source FROM readings WHERE probe = ? AND taken_at BETWEEN ? "
                     "AND ? ORDER BY taken_at"},
          std::pair {&find,
                     "SELECT taken_at, value, value_text, source FROM readings WHERE probe = ? AND taken_at = ?"},
          std::pair {&add,
                     "INSERT INTO readings (probe, taken_at, reading_number, value, value_text, source) VALUES (?, "
                     "?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"},
          std::pair {&conflict, "INSERT INTO conflicts (probe, taken_at, kept_value, kept_source, offered_value, "
                                "offered_source) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"}})
        if (const int prepared
            = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement->handle, nullptr);
            prepared != SQLITE_OK)
            return sqliteFailure(handle, prepared);
    sqlite3_bind_int64(add.handle, 6, source);
    sqlite3_bind_int64(conflict.handle, 6, source);

    // The readings held of one probe, in the order of their moments; their texts one after
    // another in `texts`.
    struct Held
    {
        size_t takenAt = 0; // where in `texts`
        size_t takenAtSize = 0;
        size_t text = 0;
        size_t textSize = 0;
        std::optional<double> value;
        qint64 source = 0;
    };
    std::vector<Held> held;
    std::string texts;
    qint64 heldProbe = -1;
    const auto readHeld = [&](qint64 probe, qsizetype from) -> int {
        // The file's span of this probe: its readings need not be in order.
        std::string_view first(rows[from].takenAt, size_t(rows[from].takenAtSize)), last = first;
        for (qsizetype i = from; i < rows.size() && rows[i].probe == probe; ++i) {
            const std::string_view at(rows[i].takenAt, size_t(rows[i].takenAtSize));
            first = std::min(first, at);
            last = std::max(last, at);
        }
        held.clear();
        texts.clear();
        sqlite3_bind_int64(span.handle, 1, probe);
        sqlite3_bind_text(span.handle, 2, first.data(), int(first.size()), SQLITE_STATIC);
        sqlite3_bind_text(span.handle, 3, last.data(), int(last.size()), SQLITE_STATIC);
        int result;
        while ((result = sqlite3_step(span.handle)) == SQLITE_ROW) {
            Held h;
            h.takenAt = texts.size();
            texts.append(reinterpret_cast<const char *>(sqlite3_column_text(span.handle, 0)),
                         size_t(sqlite3_column_bytes(span.handle, 0)));
            h.takenAtSize = texts.size() - h.takenAt;
            h.text = texts.size();
            texts.append(reinterpret_cast<const char *>(sqlite3_column_text(span.handle, 2)),
                         size_t(sqlite3_column_bytes(span.handle, 2)));
            h.textSize = texts.size() - h.text;
            if (sqlite3_column_type(span.handle, 1) != SQLITE_NULL)
                h.value = sqlite3_column_double(span.handle, 1);
            h.source = sqlite3_column_int64(span.handle, 3);
            held.push_back(h);
        }
        sqlite3_reset(span.handle);
        heldProbe = probe;
        return result;
    };

    Utf8Text number, text;
    // A reading held already: a conflict where the values differ, as numbers where both are
    // numbers and as texts otherwise.
    const auto compare = [&](const StagedReading &row, std::optional<double> keptValue, std::string_view keptText,
                             qint64 keptSource) -> int {
        const bool numbers = row.value && keptValue;
        if (numbers && *keptValue == *row.value)
            return SQLITE_DONE;
        text.set(row.valueText);
        if (!numbers && keptText == std::string_view(text.data(), size_t(text.size())))
            return SQLITE_DONE;
        sqlite3_bind_int64(conflict.handle, 1, row.probe);
        sqlite3_bind_text(conflict.handle, 2, row.takenAt, int(row.takenAtSize), SQLITE_STATIC);
        sqlite3_bind_text(conflict.handle, 3, keptText.data(), int(keptText.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(conflict.handle, 4, keptSource);
        sqlite3_bind_text(conflict.handle, 5, text.data(), text.size(), SQLITE_TRANSIENT);
        const int result = sqlite3_step(conflict.handle);
        sqlite3_reset(conflict.handle);
        // (The same value offered again by the same file is noted once: a repeat, counted
        // as already there.)
        if (result == SQLITE_DONE && sqlite3_changes(handle) > 0)
            ++report.conflicts;
        return result;
    };

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const StagedReading &row = rows[i];
        if (row.probe != heldProbe)
            if (const int read = readHeld(row.probe, i); read != SQLITE_DONE)
                return sqliteFailure(handle, read);
        const std::string_view takenAt(row.takenAt, size_t(row.takenAtSize));
        const auto heldAt
            = [&texts](const Held &h) { return std::string_view(texts.data() + h.takenAt, h.takenAtSize); };
        const auto found = std::lower_bound(held.cbegin(), held.cend(), takenAt,
                                            [&](const Held &h, std::string_view at) { return heldAt(h) < at; });
        int result = SQLITE_DONE;
        if (found != held.cend() && heldAt(*found) == takenAt) {
            result = compare(row, found->value, std::string_view(texts.data() + found->text, found->textSize),
                             found->source);
        } else {
            number.set(row.readingNumber);
            text.set(row.valueText);
            sqlite3_bind_int64(add.handle, 1, row.probe);
            sqlite3_bind_text(add.handle, 2, row.takenAt, int(row.takenAtSize), SQLITE_STATIC);
            sqlite3_bind_text(add.handle, 3, number.data(), number.size(), SQLITE_TRANSIENT);
            if (row.value)
                sqlite3_bind_double(add.handle, 4, *row.value);
            else
                sqlite3_bind_null(add.handle, 4);
            sqlite3_bind_text(add.handle, 5, text.data(), text.size(), SQLITE_TRANSIENT);
            result = sqlite3_step(add.handle);
            sqlite3_reset(add.handle);
            if (result == SQLITE_DONE && sqlite3_changes(handle) > 0) {
                ++report.added;
            } else if (result == SQLITE_DONE) {
                // A repeat within the file: the reading its first one added.
                sqlite3_bind_int64(find.handle, 1, row.probe);
                sqlite3_bind_text(find.handle, 2, row.takenAt, int(row.takenAtSize), SQLITE_STATIC);
                result = sqlite3_step(find.handle);
                if (result == SQLITE_ROW) {
                    std::optional<double> keptValue;
                    if (sqlite3_column_type(find.handle, 1) != SQLITE_NULL)
                        keptValue = sqlite3_column_double(find.handle, 1);
                    const std::string keptText(reinterpret_cast<const char *>(sqlite3_column_text(find.handle, 2)),
                                               size_t(sqlite3_column_bytes(find.handle, 2)));
                    const qint64 keptSource = sqlite3_column_int64(find.handle, 3);
                    sqlite3_reset(find.handle);
                    result = compare(row, keptValue, keptText, keptSource);
                } else {
                    sqlite3_reset(find.handle);
                }
            }
        }
        if (result != SQLITE_DONE)
            return sqliteFailure(handle, result);
    }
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
