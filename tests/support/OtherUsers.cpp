/*
 * Runs test jobs as spare users and builds the folders they share, through POSIX calls that need
 * root. runAs forks and drops the child to the user before running the job; SharedFolders sets
 * owners and modes under a temporary root; ProtectedSymlinks writes a kernel setting and restores
 * its old text on destruction.
 */
#include "support/OtherUsers.h"

#include <QDir>
#include <QFile>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zerith::test {

namespace {
const QString ProtectedSymlinksSetting = QStringLiteral("/proc/sys/fs/protected_symlinks");

void makeFolder(const QString &path, mode_t mode, gid_t group)
{
    QDir().mkpath(path);
    const QByteArray local = QFile::encodeName(path);
    ::chown(local.constData(), 0, group);
    ::chmod(local.constData(), mode);
}
} // namespace

bool canBecomeOtherUsers(QString *whyNot)
{
    if (::geteuid() == 0)
        return true;
    if (whyNot)
        *whyNot = QStringLiteral("only root can act as the other users of a shared folder; run the tests as root");
    return false;
}

int runAs(const OtherUser &user, const std::function<int()> &job)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Groups, then group id, then user id: once the user id is no longer root, the other two
        // could not be changed.
        if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0
            || ::setresuid(user.uid, user.uid, user.uid) != 0)
            ::_exit(255);
        ::_exit(job());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) { }
    // Status 255 marks a child that could not become the user, so a job that itself returns 255
    // also reads as -1; only the low eight bits of a job's result survive.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

bool giveTo(const QString &path, const OtherUser &user, gid_t group)
{
    return ::lchown(QFile::encodeName(path).constData(), user.uid, group == gid_t(-1) ? user.gid : group) == 0;
}

SharedFolders::SharedFolders()
{
    // The other users must be able to reach the folders inside.
    ::chmod(QFile::encodeName(m_root.path()).constData(), 0755);
    // 01777 is world-writable and sticky, so only a file's owner may remove it; 02775 has setgid,
    // so files made in team take TeamGroup.
    makeFolder(shared(), 01777, 0);
    makeFolder(team(), 02775, TeamGroup);
    makeFolder(m_root.filePath(QStringLiteral("private")), 0700, 0);
}

QString SharedFolders::shared(const QString &name) const
{
    return m_root.filePath(QStringLiteral("shared/") + name);
}

QString SharedFolders::team(const QString &name) const
{
    return m_root.filePath(QStringLiteral("team/") + name);
}

QString SharedFolders::privateFile(const QString &name) const
{
    return m_root.filePath(QStringLiteral("private/") + name);
}

ProtectedSymlinks::ProtectedSymlinks()
{
    QFile setting(ProtectedSymlinksSetting);
    if (!setting.open(QIODevice::ReadOnly))
        return;
    m_before = setting.readAll().trimmed();
    setting.close();
    // `m_on` is set only when "1\n" was fully written, so the destructor writes back only a value
    // it replaced.
    if (setting.open(QIODevice::WriteOnly) && setting.write("1\n") == 2) {
        setting.close();
        m_on = true;
    }
}

ProtectedSymlinks::~ProtectedSymlinks()
{
    QFile setting(ProtectedSymlinksSetting);
    if (m_on && setting.open(QIODevice::WriteOnly))
        setting.write(m_before + '\n');
}

} // namespace zerith::test
