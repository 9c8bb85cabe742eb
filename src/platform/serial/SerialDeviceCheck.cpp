/*
 * Finds, without opening a device, why it cannot serve as a serial port, and words the answer for
 * the user. problem() runs its checks in order: a link planted by another user, then a missing
 * target, then a device that is not a terminal, then missing read permission, and last other
 * processes holding the device; the first hit wins. holders() scans /proc for open descriptors and
 * uses isTerminal, ptyIndex and ptmxIndex to leave out a pseudo-terminal's own master. namedDevice
 * and otherCause give every message the same way of naming a link and the device it leads to.
 */
#include "platform/serial/SerialDeviceCheck.h"

#include "files/TrustedPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zerith::SerialDeviceCheck {

namespace {

// The major numbers of pseudo-terminals' second sides (/dev/pts/N), and of their first side
// (/dev/ptmx).
constexpr unsigned PtySlaveFirstMajor = 136;
constexpr unsigned PtySlaveLastMajor = 143;
constexpr unsigned PtmxMajor = 5;
constexpr unsigned PtmxMinor = 2;

bool isPtySlave(dev_t device)
{
    // The check covers the whole closed range of majors from first to last.
    return major(device) >= PtySlaveFirstMajor && major(device) <= PtySlaveLastMajor;
}

long ptyIndex(dev_t device)
{
    // Numbers a pts device across its majors, 256 minors each: major 137, minor 3 gives (137 −
    // 136) × 256 + 3 = 259.
    return long(major(device) - PtySlaveFirstMajor) * 256 + long(minor(device));
}

QString readSmall(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty string, and so does one with no content; at
    // most 4096 bytes are read.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.read(4096));
}

// The pseudo-terminal a /dev/ptmx descriptor of a process stands for (-1: unknown).
long ptmxIndex(const QString &processFolder, const QString &fd)
{
    const QString info = readSmall(processFolder + QStringLiteral("/fdinfo/") + fd);
    for (const QString &line : info.split(u'\n')) {
        // Only the value after the 10-character "tty-index:" prefix is parsed; if no line carries
        // that prefix, the result is -1, which never equals a ptyIndex.
        if (line.startsWith(QLatin1String("tty-index:")))
            return line.mid(10).trimmed().toLong();
    }
    return -1;
}

// Whether a character device is a terminal (a serial port, an adapter, a pseudo-terminal),
// by the class the system files it under. Where the system does not say, only the memory
// devices (/dev/null, /dev/zero, ...) are known not to be.
bool isTerminal(dev_t device)
{
    char target[256];
    const QByteArray subsystem
        = "/sys/dev/char/" + QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device)) + "/subsystem";
    const ssize_t length = ::readlink(subsystem.constData(), target, sizeof target - 1);
    if (length > 0) {
        target[length] = '\0';
        const char *name = std::strrchr(target, '/');
        // Only the last component of the link is compared: a target ending in ".../tty" counts as
        // a terminal.
        return std::strcmp(name ? name + 1 : target, "tty") == 0;
    }
    // With no sysfs entry, every device is treated as a terminal except those with major 1.
    return major(device) != 1;
}

QString joinHolders(const QList<Holder> &found)
{
    QStringList programs;
    for (const Holder &holder : found)
        programs << QStringLiteral("%1 (process %2)").arg(holder.program).arg(holder.pid);
    return programs.join(QStringLiteral(", "));
}

} // namespace

QList<Holder> holders(const QString &device)
{
    QList<Holder> found;
    struct stat status = {};
    // stat follows links, so a link to a device yields that device's number; a missing path or a
    // non-character file gives no holders.
    if (::stat(QFile::encodeName(device).constData(), &status) != 0 || !S_ISCHR(status.st_mode))
        return found;
    const dev_t wanted = status.st_rdev;
    const bool pty = isPtySlave(wanted);
    // This process is skipped so that the program's own descriptors never count against it.
    const qint64 self = ::getpid();
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return found;
    while (const dirent *process = ::readdir(processes)) {
        char *end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        // Only entries whose whole name is a positive number are processes; an entry such as
        // "self" fails the end check.
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        const QString folder = QStringLiteral("/proc/") + QString::number(pid);
        DIR *descriptors = ::opendir(QFile::encodeName(folder + QStringLiteral("/fd")).constData());
        if (!descriptors)
            continue; // another user's process, or gone meanwhile
        bool holds = false;
        bool isMaster = false;
        while (const dirent *fd = ::readdir(descriptors)) {
            if (fd->d_name[0] == '.')
                continue;
            const QString name = QString::fromLatin1(fd->d_name);
            struct stat open = {};
            // stat on /proc/PID/fd/N follows the descriptor to the file it has open; a descriptor
            // that closed meanwhile is skipped.
            if (::stat(QFile::encodeName(folder + QStringLiteral("/fd/") + name).constData(), &open) != 0
                || !S_ISCHR(open.st_mode))
                continue;
            // A ptmx descriptor counts as the master only when its tty-index matches the wanted
            // pts device's index.
            if (open.st_rdev == wanted)
                holds = true;
            else if (pty && major(open.st_rdev) == PtmxMajor && minor(open.st_rdev) == PtmxMinor
                     && ptmxIndex(folder, name) == ptyIndex(wanted))
                isMaster = true;
        }
        ::closedir(descriptors);
        // A process that holds both the pts device and its matching master is left out.
        if (holds && !isMaster)
            found.append({pid, readSmall(folder + QStringLiteral("/comm")).trimmed()});
    }
    ::closedir(processes);
    return found;
}

namespace {

// How a message names a device: the path the port was given (for a COM port's link, the path
// the user assigned) and, where that leads elsewhere, the device it leads to.
QString namedDevice(const QString &device)
{
    const QFileInfo entry(device);
    if (!entry.isSymLink())
        return device;
    const QString assigned = entry.symLinkTarget();
    const QString real = entry.canonicalFilePath();
    // For a link COM3 → /dev/serial/by-id/x that leads on to /dev/ttyUSB0, the result is
    // "/dev/serial/by-id/x (/dev/ttyUSB0)"; a path that is no link is returned as given.
    return real.isEmpty() || real == assigned ? assigned : QStringLiteral("%1 (%2)").arg(assigned, real);
}

} // namespace

Problem problem(const QString &device)
{
    const QByteArray path = QFile::encodeName(device);
    const QFileInfo entry(device);
    struct stat link = {};
    const bool isLink = ::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode);
    // A port link another user planted in a shared folder is not followed.
    files::ResolvedPath resolved;
    if (files::resolveTrusted(path.toStdString(), resolved) == files::FileProblem::LinkFromAnotherUser)
        return {SerialOpenError::CannotOpen,
                QStringLiteral("%1 is a link that another user made in a folder everyone may write; such a link "
                               "is not followed.")
                    .arg(device)};
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            if (isLink) {
                // A relative link target is resolved against the link's own folder, so the message
                // names the full path that is missing.
                const QString target = QDir(entry.absolutePath()).absoluteFilePath(entry.symLinkTarget());
                return {SerialOpenError::NoSuchPort,
                        QStringLiteral("%1 leads to %2, which is not there: the adapter may be unplugged, or the link "
                                       "may point to the wrong device.")
                            .arg(entry.fileName(), target)};
            }
            return {SerialOpenError::NoSuchPort, QStringLiteral("There is no device %1 on this computer.").arg(device)};
        }
        if (error == ELOOP)
            return {SerialOpenError::NoSuchPort,
                    QStringLiteral("%1 is a link that leads round in a circle.").arg(entry.fileName())};
        return {SerialOpenError::CannotOpen,
                QStringLiteral("%1 cannot be reached: %2.").arg(device, QString::fromLocal8Bit(std::strerror(error)))};
    }
    // The holder check and the permission check look at the canonical target; the messages still
    // use the name from namedDevice.
    const QString real = isLink ? entry.canonicalFilePath() : device;
    const QString named = namedDevice(device);
    if (!S_ISCHR(status.st_mode) || !isTerminal(status.st_rdev))
        return {SerialOpenError::CannotOpen, QStringLiteral("%1 is not a serial device.").arg(named)};
    // Only EACCES leads to the group advice; any other failure of access falls through to the
    // holder check.
    if (::access(QFile::encodeName(real).constData(), R_OK) != 0 && errno == EACCES) {
        const group *owner = ::getgrgid(status.st_gid);
        const passwd *user = ::getpwuid(::geteuid());
        const QString groupName = owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(status.st_gid);
        // When there is no passwd entry, the command shown carries the literal text $USER for the
        // user to fill in.
        const QString userName = user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("$USER");
        return {SerialOpenError::CannotOpen,
                QStringLiteral("You may not use %1: it belongs to the group \"%2\". Add your user to that group "
                               "(for example: sudo usermod -aG %2 %3) and log in again.")
                    .arg(named, groupName, userName)};
    }
    const QList<Holder> found = holders(real);
    if (!found.isEmpty())
        return {SerialOpenError::CannotOpen,
                QStringLiteral("%1 is in use by %2. Close that program and try again.").arg(named, joinHolders(found))};
    // An empty Problem means error None with no cause.
    return {};
}

QString otherCause(const QString &device, const QString &systemText)
{
    // With no system text there is nothing to add, so the cause stays empty.
    if (systemText.isEmpty())
        return {};
    return QStringLiteral("%1 could not be opened: %2.").arg(namedDevice(device), systemText);
}

} // namespace zerith::SerialDeviceCheck
