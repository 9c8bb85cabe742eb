#include "register/SqliteFiles.h"

#include "files/TrustedPath.h"
#include "register/RegisterProblem.h"

#include <QFile>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zerith {

namespace {

// File systems where SQLite's locking cannot be relied on and its write-ahead log cannot work
// (it shares its index through memory, which programs on two computers do not share).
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

SqliteFiles::NetworkFolderCheck networkFolderCheck = &networkFileSystem;

bool readOnlyFileSystem(const std::string &folder)
{
    struct statvfs info;
    return ::statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY);
}

QString decoded(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString userName(uid_t user)
{
    if (const passwd *entry = ::getpwuid(user))
        return QString::fromLocal8Bit(entry->pw_name);
    return QStringLiteral("user %1").arg(user);
}

QString groupName(gid_t group)
{
    if (const struct group *entry = ::getgrgid(group))
        return QString::fromLocal8Bit(entry->gr_name);
    return QString::number(group);
}

// "0644 (rw-r--r--)"
QString modeText(mode_t mode)
{
    QString letters;
    for (int shift = 6; shift >= 0; shift -= 3) {
        letters += mode & (4u << shift) ? u'r' : u'-';
        letters += mode & (2u << shift) ? u'w' : u'-';
        letters += mode & (1u << shift) ? u'x' : u'-';
    }
    return QStringLiteral("%1 (%2)").arg(mode & 07777, 4, 8, QLatin1Char('0')).arg(letters);
}

// A path as a shell command takes it.
QString shellWord(const QString &path)
{
    for (const QChar c : path)
        if (!c.isLetterOrNumber() && !QStringLiteral("/._-+,:@%").contains(c))
            return u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    return path;
}

bool inGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i)
        if (groups[i] == group)
            return true;
    return false;
}

// Whether any program holds a lock on one of these files, as /proc/locks lists them. The
// files are not opened to ask: closing a descriptor of a file drops every lock this process
// holds on it (POSIX locks), those of SQLite's connections to it as well.
bool anyLockOn(const std::vector<struct stat> &held)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> names;
    for (const struct stat &state : held)
        names << QStringLiteral(" %1:%2:%3 ")
                     .arg(major(state.st_dev), 2, 16, QLatin1Char('0'))
                     .arg(minor(state.st_dev), 2, 16, QLatin1Char('0'))
                     .arg(state.st_ino)
                     .toLatin1();
    for (const QByteArray &line : locks.readAll().split('\n'))
        for (const QByteArray &name : names)
            if (line.contains(name))
                return true;
    return false;
}

} // namespace

SqliteFiles::NetworkFolderCheck SqliteFiles::setNetworkFolderCheck(NetworkFolderCheck check)
{
    const NetworkFolderCheck before = networkFolderCheck;
    networkFolderCheck = check;
    return before;
}

mode_t SqliteFiles::umaskedMode(mode_t mode)
{
    // umask() itself would change the mask for a moment, for every thread.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool read = false;
                const uint mask = line.mid(6).trimmed().toUInt(&read, 8);
                if (read)
                    return mode & ~mode_t(mask);
            }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mode & ~mask;
}

Result<SqliteFiles> SqliteFiles::inspect(const std::string &database, const QString &shown)
{
    SqliteFiles found;
    found.m_path = database;
    found.m_shown = shown;
    const std::string folder = files::folderOf(database);
    if (::stat(folder.c_str(), &found.m_folder) != 0)
        return systemFailure(errno, decoded(folder));
    struct stat state;
    if (::stat(database.c_str(), &state) == 0)
        found.m_database = state;
    else if (errno != ENOENT)
        return systemFailure(errno, shown);
    for (Companion &companion : found.m_companions) {
        if (::lstat(found.companionPath(companion.suffix).c_str(), &state) == 0)
            companion.state = state;
        else if (errno != ENOENT)
            return systemFailure(errno, decoded(found.companionPath(companion.suffix)));
    }
    found.m_network = networkFolderCheck(decoded(folder));
    found.m_readOnlyFileSystem = readOnlyFileSystem(folder);
    const std::optional<struct stat> &log = found.m_companions[0].state;
    found.m_unclaimedLog = log && S_ISREG(log->st_mode) && log->st_size > 0 && !found.writeAheadLogInUse();
    return found;
}

bool SqliteFiles::writeAheadLogInUse() const
{
    // Every connection that uses the log keeps its index open with a lock on it, and a lock
    // on the database file.
    std::vector<struct stat> held;
    if (const std::optional<struct stat> &index = m_companions[1].state)
        held.push_back(*index);
    if (m_database)
        held.push_back(*m_database);
    return !held.empty() && anyLockOn(held);
}

bool SqliteFiles::teamFolder() const
{
    return (m_folder.st_mode & S_IWGRP) && !(m_folder.st_mode & S_IWOTH);
}

bool SqliteFiles::trusted(const struct stat &companion) const
{
    const uid_t owner = companion.st_uid;
    if (owner == 0 || owner == ::geteuid() || (m_database && owner == m_database->st_uid))
        return true;
    // In a team's folder only the team (and the folder's owner) can make a file; when the
    // team may write the register, one of them may write its journal too.
    return teamFolder() && m_database && m_database->st_gid == m_folder.st_gid && (m_database->st_mode & S_IWGRP);
}

Result<void> SqliteFiles::checkCompanions() const
{
    for (const Companion &companion : m_companions) {
        if (!companion.state)
            continue;
        const QString path = decoded(companionPath(companion.suffix));
        if (!S_ISREG(companion.state->st_mode))
            return failureOf(
                RegisterProblem::UntrustedCompanion, m_shown,
                QStringLiteral("%1 is not a plain file (a link, a fifo or a folder) where SQLite keeps one "
                               "of its own; it is not used. Remove it, then open the register again")
                    .arg(path));
        if (!trusted(*companion.state)) {
            const QString owner = userName(companion.state->st_uid);
            return failureOf(
                RegisterProblem::UntrustedCompanion, m_shown,
                QStringLiteral("%1 belongs to %2, who is not the register's owner%3, and is not used: "
                               "SQLite would read the register's changes from it and write new ones "
                               "into it. Have %2 or root remove it, then open the register again")
                    .arg(path, owner,
                         m_database ? QStringLiteral(" (%1)").arg(userName(m_database->st_uid)) : QString()));
        }
    }
    return {};
}

QString SqliteFiles::readOnlyReason() const
{
    if (m_readOnlyFileSystem)
        return QStringLiteral("the register is on a read-only file system");
    // Who the file is, and what would let this user write it where it is in a folder of a
    // group they are of.
    const auto whose = [this](const std::string &file, const struct stat &state) {
        QString text = QStringLiteral(": it belongs to %1 and the group %2, with mode %3")
                           .arg(userName(state.st_uid), groupName(state.st_gid), modeText(state.st_mode));
        if (!teamFolder() || !inGroup(m_folder.st_gid))
            return text;
        const QString path = shellWord(decoded(file));
        const QString group = groupName(m_folder.st_gid);
        if (state.st_gid != m_folder.st_gid)
            text += QStringLiteral("; so that the group %1 may write it, %2 (or root) can run: chgrp %3 %4%5")
                        .arg(group, userName(state.st_uid), shellWord(group), path,
                             state.st_mode & S_IWGRP ? QString() : QStringLiteral(" && chmod g+w ") + path);
        else if (!(state.st_mode & S_IWGRP))
            text += QStringLiteral("; so that the group %1 may write it, %2 (or root) can run: chmod g+w %3")
                        .arg(group, userName(state.st_uid), path);
        return text;
    };
    if (m_database && ::access(m_path.c_str(), W_OK) != 0)
        return QStringLiteral("the register file may not be written") + whose(m_path, *m_database);
    if (::access(files::folderOf(m_path).c_str(), W_OK) != 0)
        return QStringLiteral("the register's folder may not be written");
    for (const Companion &companion : m_companions) {
        const std::string path = companionPath(companion.suffix);
        if (companion.state && ::access(path.c_str(), W_OK) != 0)
            return QStringLiteral("the file %1 that SQLite keeps beside the register may not be written")
                       .arg(decoded(path))
                   + whose(path, *companion.state);
    }
    return {};
}

Result<void> SqliteFiles::checkReaderMakesNoFiles(bool writeAheadLogged) const
{
    // Where nobody else may write, or where SQLite can make nothing, or where the log and its
    // index are there already, a reader makes no file that stands in anyone's way.
    if (!writeAheadLogged || m_readOnlyFileSystem || !(m_folder.st_mode & (S_IWGRP | S_IWOTH))
        || ::access(files::folderOf(m_path).c_str(), W_OK) != 0 || (m_companions[0].state && m_companions[1].state))
        return {};
    return failureOf(RegisterProblem::ReadOnly, m_shown,
                     QStringLiteral("it is kept with a write-ahead log, which you could read only by leaving files of "
                                    "yours beside it that would shut out those who write it. Once someone who may "
                                    "write it has opened it with Zerith, it keeps a journal its readers can share"));
}

SqliteFiles::Journal SqliteFiles::journal() const
{
    if (m_network || (m_folder.st_mode & (S_IWGRP | S_IWOTH)))
        return Journal::Rollback;
    return Journal::WriteAheadLog;
}

Result<bool> SqliteFiles::createDatabase()
{
    // What the umask gives; in a team's folder the team may write it too (not in a folder
    // everyone may write, where the group is no team).
    const bool groupFolder = teamFolder();
    mode_t mode = umaskedMode(0666);
    if (groupFolder)
        mode |= S_IRGRP | S_IWGRP;
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return errno == EEXIST ? Result<bool>(false) : Result<bool>(systemFailure(errno, m_shown));
    // The folder's group (a folder without the set-group-ID bit does not give it by itself),
    // where this user may give it; and the group's bits, which the umask may have taken.
    if (groupFolder)
        (void)!::fchown(fd, uid_t(-1), m_folder.st_gid);
    ::fchmod(fd, mode);
    struct stat state;
    if (::fstat(fd, &state) == 0)
        m_database = state;
    ::close(fd);
    m_created = true;
    return true;
}

void SqliteFiles::removeCreatedDatabase() const
{
    struct stat state;
    if (m_created && m_database && ::lstat(m_path.c_str(), &state) == 0 && state.st_ino == m_database->st_ino
        && state.st_dev == m_database->st_dev && state.st_size == 0)
        ::unlink(m_path.c_str());
}

void SqliteFiles::shareCompanions() const
{
    struct stat database;
    if (::stat(m_path.c_str(), &database) != 0)
        return;
    const uid_t user = ::geteuid();
    for (const Companion &companion : m_companions) {
        // Through a handle on the name alone (O_PATH): closing it drops none of the locks
        // SQLite holds on the file.
        const int fd = ::open(companionPath(companion.suffix).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat state;
        if (::fstat(fd, &state) == 0 && S_ISREG(state.st_mode) && state.st_uid == user) {
            if (state.st_gid != database.st_gid)
                (void)!::fchownat(fd, "", uid_t(-1), database.st_gid, AT_EMPTY_PATH);
            if ((state.st_mode & 07777) != (database.st_mode & 0777))
                ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), database.st_mode & 0777);
        }
        ::close(fd);
    }
}

} // namespace zerith
