/*
 * Makes a folder that cannot be written into, filling it first. As a regular user the files are
 * written and the folder's write permission removed. As root a 4 MiB tmpfs is mounted over the
 * folder, the files are written into it and the mount is made read-only. The destructor undoes
 * whichever was done.
 */
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace zerith::test {

namespace {

bool writeFiles(const QString &folder, const QList<QPair<QString, QByteArray>> &files)
{
    for (const auto &[name, bytes] : files) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &path, const QList<QPair<QString, QByteArray>> &files)
    : m_path(path)
{
    if (!QDir().mkpath(path)) {
        m_failure = QStringLiteral("cannot make ") + path;
        return;
    }
    const QByteArray where = QFile::encodeName(path);
    // Permission bits stop only a non-root user, so such a user's folder ends here.
    if (geteuid() != 0) {
        if (!writeFiles(path, files))
            m_failure = QStringLiteral("cannot write the files");
        else if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
            m_failure = QStringLiteral("cannot take the write permission away");
        return;
    }
    if (mount("tmpfs", where.constData(), "tmpfs", 0, "size=4m,mode=0755") != 0) {
        m_failure = systemError("mounting a tmpfs");
        return;
    }
    // Set before the files are written, so the destructor unmounts even when a later step fails.
    m_mounted = true;
    if (!writeFiles(path, files)) {
        m_failure = QStringLiteral("cannot write the files");
        return;
    }
    if (mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=4m,mode=0755") != 0)
        m_failure = systemError("making the tmpfs read-only");
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // MNT_DETACH unmounts even while something still has the folder open. Without a mount, the
    // owner's write permission comes back so the folder can be removed.
    if (m_mounted)
        umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    else
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace zerith::test
