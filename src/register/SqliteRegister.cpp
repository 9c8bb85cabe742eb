#include "register/SqliteRegister.h"

#include "files/TrustedPath.h"
#include "register/RegisterBackupFile.h"
#include "register/RegisterProblem.h"
#include "register/RegisterSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zerith {

namespace {

// How long a write waits for another program's transaction on the same register before it
// reports the register as busy: an import holds it for a second or two.
constexpr int BusyTimeoutMs = 30000;

// Makes `folder` and the folders above it that are missing, each for this user alone (0700,
// as the XDG rules ask of the data folder; the umask may take more away).
Result<void> makePrivateFolders(const QString &folder)
{
    std::vector<std::string> missing;
    for (std::string at = QFile::encodeName(folder).toStdString(); at != "/" && at != "."; at = files::folderOf(at)) {
        struct stat state;
        if (::stat(at.c_str(), &state) == 0) {
            if (!S_ISDIR(state.st_mode))
                return systemFailure(ENOTDIR, folder);
            break;
        }
        if (errno != ENOENT)
            return systemFailure(errno, folder);
        missing.push_back(at);
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at)
        if (::mkdir(at->c_str(), 0700) != 0 && errno != EEXIST)
            return systemFailure(errno, QFile::decodeName(QByteArray::fromStdString(*at)));
    return {};
}

// Lets no SQL that a register file brought along run in the program's work with it: no
// trigger fires and no view is read (the program makes neither), functions that could do harm
// are not called from the file's schema, and the file cannot be damaged on purpose through
// SQL (SQLite's defensive mode).
void harden(sqlite3 *handle)
{
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// Whether the database file's header says it is kept with a write-ahead log, read through the
// connection's own file (before any statement, which would make the log's files).
bool keptWithWriteAheadLog(sqlite3 *handle)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr
        || file->pMethods == nullptr)
        return false;
    unsigned char header[100];
    // (A new, empty file gives a short read: no log.)
    if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK)
        return false;
    return header[18] == 2 && header[19] == 2;
}

// The tables and indexes a register may hold: those the program's schema statements make,
// and those SQLite makes of its own for them (the indexes of UNIQUE and PRIMARY KEY
// constraints, the statistics ANALYZE keeps, the sequence AUTOINCREMENT keeps).
class RegisterObjects
{
public:
    explicit RegisterObjects(const QStringList &statements)
    {
        static const QRegularExpression made(
            QStringLiteral(R"re(^\s*CREATE\s+(?:UNIQUE\s+)?(TABLE|INDEX)\s+(?:IF\s+NOT\s+EXISTS\s+)?"?(\w+)"?)re"
                           R"re((?:\s+ON\s+"?(\w+)"?)?)re"),
            QRegularExpression::CaseInsensitiveOption);
        for (const QString &statement : statements) {
            const QRegularExpressionMatch match = made.match(statement);
            if (!match.hasMatch())
                continue;
            if (match.captured(1).compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0)
                m_tables.insert(match.captured(2));
            else
                m_indexes.insert(match.captured(2), match.captured(3));
        }
    }

    // Whether an object of sqlite_master (its type, name, table and SQL) is one of them.
    bool holds(const QString &type, const QString &name, const QString &table, const QString &sql) const
    {
        if (type == QLatin1String("table"))
            return name == table
                   && ((m_tables.contains(name) && sql.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
                       || name == QLatin1String("sqlite_sequence") || name == QLatin1String("sqlite_stat1")
                       || name == QLatin1String("sqlite_stat4"));
        if (type == QLatin1String("index"))
            return (m_indexes.contains(name) && m_indexes.value(name) == table)
                   || (sql.isEmpty() && m_tables.contains(table)
                       && name.startsWith(QStringLiteral("sqlite_autoindex_") + table + u'_'));
        return false;
    }

private:
    QSet<QString> m_tables;
    QHash<QString, QString> m_indexes; // name, table
};

} // namespace

SqliteRegister::SqliteRegister(RegisterLocation location)
    : SqlRegister(std::move(location), QStringLiteral("QSQLITE"))
{
}

SqliteRegister::~SqliteRegister() = default;

sqlite3 *SqliteRegister::handle() const
{
    return *static_cast<sqlite3 *const *>(database().driver()->handle().constData());
}

namespace {

// The names of files that exist only as this program's descriptors: a file made without a
// name is reached as "/proc/self/fd/N", a link of the system's own.
bool descriptorName(const char *path)
{
    return std::strncmp(path, "/proc/self/fd/", 14) == 0;
}

using OpenCall = int (*)(const char *, int, int);
OpenCall systemOpen = nullptr;

// SQLite opens every file without following links; a descriptor's name is one, which the
// system itself keeps, and is opened through it.
int openThroughDescriptors(const char *path, int flags, int mode)
{
    return systemOpen(path, descriptorName(path) ? flags & ~O_NOFOLLOW : flags, mode);
}

// SQLite's own file system layer, but for descriptors' names: SQLite resolves the links in a
// database's name, and this one leads to no name, so it is taken as it is. Made (and SQLite's
// open call wrapped, which only descriptors' names notice) once, before the first register
// opens, while no other connection is being opened.
sqlite3_vfs *unnamedFileSystem()
{
    static sqlite3_vfs layer = [] {
        sqlite3_vfs *system = sqlite3_vfs_find(nullptr);
        if (!systemOpen) {
            systemOpen = reinterpret_cast<OpenCall>(system->xGetSystemCall(system, "open"));
            system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openThroughDescriptors));
        }
        sqlite3_vfs made = *system;
        made.zName = "zerith-unnamed";
        made.xFullPathname = [](sqlite3_vfs *self, const char *name, int size, char *out) -> int {
            if (!descriptorName(name))
                return sqlite3_vfs_find(nullptr)->xFullPathname(self, name, size, out);
            const size_t length = std::strlen(name);
            if (length + 1 > size_t(size))
                return SQLITE_CANTOPEN;
            std::memcpy(out, name, length + 1);
            return SQLITE_OK;
        };
        return made;
    }();
    static const bool registered = sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
    return registered ? &layer : nullptr;
}

} // namespace

Result<std::unique_ptr<ProbeRegister>> SqliteRegister::open(const RegisterLocation &location, Opening opening)
{
    // (What a backup writes into, ready before any connection.)
    unnamedFileSystem();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return failureOf(RegisterProblem::NoDriver, location.displayName(),
                         QStringLiteral("Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite)"));
    const QString path = location.path;
    const QString shown = location.displayName();
    // The default register's folder is made with it (a new user has none); another one's
    // folder must exist.
    if (opening == Opening::CreateWhenMissing && path == defaultRegisterPath())
        if (Result<void> made = makePrivateFolders(QFileInfo(path).absolutePath()); !made)
            return made.failure();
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
    // What lies beside the register, and who may write what, before SQLite opens anything.
    Result<SqliteFiles> found = SqliteFiles::inspect(resolved.path, shown);
    if (!found)
        return found.failure();
    SqliteFiles &files = *found;
    if (Result<void> trusted = files.checkCompanions(); !trusted)
        return trusted.failure();

    auto opened = std::unique_ptr<SqliteRegister>(new SqliteRegister(location));
    SqliteRegister &reg = *opened;
    reg.m_databasePath = resolved.path;
    if (files.onNetworkFileSystem())
        reg.m_warning
            = QStringLiteral("The register %1 is in a network folder, where SQLite's locking cannot be relied "
                             "on: two programs writing it at once may damage it. Keep an SQLite register on "
                             "this computer's own disk, and share a team's register on a PostgreSQL server.")
                  .arg(shown);
    reg.m_readOnlyReason = files.readOnlyReason();
    // A new register's file is made here, with the group and mode its folder gives, rather
    // than by SQLite; it goes again should the register not be made in it.
    if (!exists && !reg.readOnly())
        if (Result<bool> created = files.createDatabase(); !created)
            return created.failure();
    struct RemovedUnlessMade
    {
        const SqliteFiles &files;
        bool made = false;
        ~RemovedUnlessMade()
        {
            if (!made)
                files.removeCreatedDatabase();
        }
    } created {files};

    QSqlDatabase db = reg.database();
    db.setDatabaseName(QString::fromStdString(resolved.path));
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    if (reg.readOnly())
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open())
        return reg.databaseFailure(db.lastError());
    harden(reg.handle());
    // Before the first statement, which makes a write-ahead log's files as whoever runs it.
    const bool writeAheadLogged = keptWithWriteAheadLog(reg.handle());
    if (reg.readOnly())
        if (Result<void> noFiles = files.checkReaderMakesNoFiles(writeAheadLogged); !noFiles) {
            db.close();
            return noFiles.failure();
        }
    // A log no open connection uses is checked before it is taken in: until then, closing
    // the register must not copy it into the database file.
    if (files.unclaimedWriteAheadLog())
        sqlite3_db_config(reg.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const bool rollback = files.journal() == SqliteFiles::Journal::Rollback;
    // (For this connection only, writing nothing: a journal a colleague's program left
    // behind when it was killed is then emptied, as anyone of the team may, not removed.)
    if (!reg.readOnly() && rollback && !writeAheadLogged)
        if (Result<void> set = reg.run(QStringLiteral("PRAGMA journal_mode=TRUNCATE")); !set)
            return set.failure();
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
        harden(reg.handle());
        if (Result<void> again = reg.run(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")); !again)
            return again.failure();
    }
    if (files.unclaimedWriteAheadLog()) {
        if (Result<void> sound = reg.checkLeftLog(QFile::decodeName(files.companionPath("-wal").c_str())); !sound) {
            db.close();
            return sound.failure();
        }
        sqlite3_db_config(reg.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    if (Result<void> objects = reg.checkObjects(); !objects) {
        db.close();
        return objects.failure();
    }
    if (Result<void> schema = reg.prepareSchema(!reg.readOnly()); !schema) {
        db.close();
        return schema.failure();
    }
    if (!reg.readOnly()) {
        // A write-ahead log lets the window read while zerith-cli imports; a rollback journal
        // where others share the folder or the disk is a network's (see SqliteFiles). A
        // committed import survives a power cut either way.
        if (Result<void> set = reg.run(rollback ? QStringLiteral("PRAGMA journal_mode=TRUNCATE")
                                                : QStringLiteral("PRAGMA journal_mode=WAL"));
            !set) {
            // Leaving a write-ahead log needs the register to itself: while another program
            // has it open, it keeps the log, and the next program that opens it alone
            // switches it.
            if (!rollback || set.failure().cause != RegisterProblem::Busy)
                return set.failure();
        }
        if (Result<void> set = reg.run(QStringLiteral("PRAGMA synchronous=FULL")); !set)
            return set.failure();
        files.shareCompanions();
        reg.m_files = files;
    }
    if (Result<void> keys = reg.run(QStringLiteral("PRAGMA foreign_keys=ON")); !keys)
        return keys.failure();
    created.made = true;
    return std::unique_ptr<ProbeRegister>(std::move(opened));
}

Result<void> SqliteRegister::checkLeftLog(const QString &log)
{
    // A log that fits its register leaves it sound; a log of another register puts pages of
    // that one among this one's.
    QStringList said;
    const Result<void> checked = run(QStringLiteral("PRAGMA integrity_check(1)"), {},
                                     [&](const QSqlQuery &row) { said << row.value(0).toString(); });
    if (checked && said == QStringList {QStringLiteral("ok")})
        return {};
    return failureOf(RegisterProblem::NotADatabase, m_location.displayName(),
                     QStringLiteral("the write-ahead log %1 beside it, left by a program that did not close the "
                                    "register or put there from elsewhere, does not fit it (SQLite says: %2). The "
                                    "register is left as it was; without that file it opens as it was before the "
                                    "changes in it")
                         .arg(log, checked ? said.join(QStringLiteral("; ")) : checked.failure().detail));
}

Result<void> SqliteRegister::checkObjects()
{
    const RegisterObjects made(schemaStatements());
    std::optional<Failure> refused;
    const Result<void> read
        = run(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"), {}, [&](const QSqlQuery &row) {
              const QString type = row.value(0).toString();
              const QString name = row.value(1).toString();
              if (!refused && !made.holds(type, name, row.value(2).toString(), row.value(3).toString()))
                  refused = failureOf(RegisterProblem::NotARegister, m_location.displayName(),
                                      QStringLiteral("it holds a %1 \"%2\" that Zerith did not make").arg(type, name));
          });
    if (!read)
        return read;
    if (refused)
        return *refused;
    return {};
}

void SqliteRegister::committed()
{
    // A journal this user's program made (the first change since it was removed) is given
    // the register's group and mode, for the colleagues who write it too.
    if (m_files)
        m_files->shareCompanions();
}

QStringList SqliteRegister::schemaStatements() const
{
    return schema::createStatements(schema::Dialect::Sqlite);
}

// The tables as schema 2 made them, for the step from schema 1 (a step keeps the statements of
// its own version, whatever the schema became since).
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

Result<void> SqliteRegister::finishMigration()
{
    // SQLite alters a table's columns and conditions hardly at all: a table whose statement is
    // not the description's is made again from it and its rows copied across (the columns
    // both have; a number that is no finite number becomes none), then the old one dropped.
    // Meanwhile references by name are left as they are (legacy_alter_table), so that the
    // tables naming a rebuilt one name the new one.
    if (Result<void> legacy = run(QStringLiteral("PRAGMA legacy_alter_table=ON")); !legacy)
        return legacy;
    const auto rebuild = [&](const schema::Table &table) -> Result<void> {
        const QString name = QLatin1String(table.name);
        const QString described = schema::createTable(table, schema::Dialect::Sqlite);
        std::optional<QString> stored;
        if (Result<void> asked = run(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                     {name}, [&](const QSqlQuery &q) { stored = q.value(0).toString(); });
            !asked)
            return asked;
        if (stored == described)
            return {};
        QStringList statements;
        if (!stored) {
            statements << described;
        } else {
            QStringList had;
            if (Result<void> asked = run(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {name},
                                         [&](const QSqlQuery &q) { had << q.value(0).toString(); });
                !asked)
                return asked;
            QStringList common, taken;
            for (const schema::Column &column : table.columns) {
                const QString columnName = QLatin1String(column.name);
                if (!had.contains(columnName))
                    continue;
                common << columnName;
                taken << (column.kind == schema::Kind::Number
                              ? QStringLiteral("CASE WHEN %1 BETWEEN -1.7976931348623157e308 AND "
                                               "1.7976931348623157e308 THEN %1 END")
                                    .arg(columnName)
                              : columnName);
            }
            const QString old = QStringLiteral("zerith_old_") + name;
            statements << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(name, old) << described
                       << QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                              .arg(name, common.join(QStringLiteral(", ")), taken.join(QStringLiteral(", ")), old)
                       << QStringLiteral("DROP TABLE %1").arg(old);
        }
        for (const schema::Index &index : table.indexes)
            statements << schema::createIndex(table, index);
        for (const QString &statement : statements)
            if (Result<void> done = run(statement); !done)
                return done;
        return {};
    };
    for (const schema::Table &table : schema::tables())
        if (Result<void> done = rebuild(table); !done)
            return done;
    return run(QStringLiteral("PRAGMA legacy_alter_table=OFF"));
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
        text.set(row.valueText);
        if (!readingValuesDiffer(keptValue, keptText, row.value, std::string_view(text.data(), size_t(text.size()))))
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
    // No more open than the register it copies, nor than the umask lets a new file be.
    mode_t mode = SqliteFiles::umaskedMode(0666);
    if (struct stat state; ::stat(m_databasePath.c_str(), &state) == 0)
        mode &= state.st_mode & 0666;
    Result<std::unique_ptr<RegisterBackupFile>> file = RegisterBackupFile::start(outPath, mode);
    if (!file)
        return file.failure();
    // The register's pages copied in one step, as one consistent view while others go on
    // writing it, into a copy kept without a journal: until it is renamed into place it is
    // nobody's register, and a kill leaves nothing (or, where the file system makes no unnamed
    // files, the one file the next backup removes).
    sqlite3 *copy = nullptr;
    // (The unnamed file is reached through the system's link to its descriptor.)
    const bool unnamed = (*file)->temporaryIsUnnamed();
    int result = sqlite3_open_v2((*file)->temporaryPath().c_str(), &copy,
                                 SQLITE_OPEN_READWRITE | (unnamed ? 0 : SQLITE_OPEN_NOFOLLOW),
                                 unnamed && unnamedFileSystem() ? unnamedFileSystem()->zName : nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_exec(copy, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) {
        if (sqlite3_backup *step = sqlite3_backup_init(copy, "main", handle(), "main")) {
            result = sqlite3_backup_step(step, -1);
            const int finished = sqlite3_backup_finish(step);
            result = result == SQLITE_DONE ? finished : result;
        } else {
            result = sqlite3_errcode(copy);
        }
    }
    if (result != SQLITE_OK) {
        const Failure failed = sqliteFailure(copy, result);
        sqlite3_close(copy);
        return failed;
    }
    if (result = sqlite3_close(copy); result != SQLITE_OK)
        return databaseFailure(QSqlError(QString(), QString::fromUtf8(sqlite3_errstr(result)),
                                         QSqlError::StatementError, QString::number(result)));
    return (*file)->finish();
}

} // namespace zerith
