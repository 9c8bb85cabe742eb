/*
 * Maps COMn port names to device paths and makes or removes the COMn links in a working folder
 * that point a port at another device. Entries are looked at with lstat so a link is told apart
 * from a file; failures come back as plain text.
 */
#include "platform/SerialPortNames.h"

#include "files/TrustedPath.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace zerith::SerialPortNames {

QString portName(int portNumber)
{
    return QStringLiteral("COM") + QString::number(portNumber);
}

std::optional<int> portNumber(const QString &name)
{
    // At most two characters follow "COM", so "COM123" is no port.
    if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) || name.size() > 5)
        return std::nullopt;
    const QStringView digits = QStringView(name).mid(3);
    // A leading zero is refused: "COM03" is not COM3.
    if (digits.isEmpty() || digits.front() == u'0')
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int number = digits.toInt();
    // "COM31" passes the digit checks but lies above LastPort.
    if (number < FirstPort || number > LastPort)
        return std::nullopt;
    return number;
}

QString devicePath(int portNumber, const QDir &workingFolder)
{
    const QString local = workingFolder.absoluteFilePath(portName(portNumber));
    const QFileInfo entry(local);
    // A dangling link is still the user's choice of device: opening it reports the missing
    // device rather than quietly falling back to a standard port.
    if (entry.exists() || entry.isSymLink())
        return local;
    // Standard devices count from zero: COM1 is /dev/ttyS0, COM3 /dev/ttyS2.
    return QStringLiteral("/dev/ttyS") + QString::number(portNumber - 1);
}

QString devicePath(const QString &portOrDevice, const QDir &workingFolder)
{
    // "com4" takes the port path; "ttyUSB0" becomes a path inside the working folder.
    if (const auto number = portNumber(portOrDevice))
        return devicePath(*number, workingFolder);
    // Qt would take a bare name for a device under /dev.
    return workingFolder.absoluteFilePath(portOrDevice);
}

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What is in the way of a link named COMn: nothing, a link, or something else.
enum class Entry { None, Link, Other };

Entry entryAt(const QByteArray &path)
{
    struct stat status = {};
    // lstat does not follow a link, so a dangling link is still a link; any failure, a missing
    // entry included, counts as nothing in the way.
    if (::lstat(path.constData(), &status) != 0)
        return Entry::None;
    return S_ISLNK(status.st_mode) ? Entry::Link : Entry::Other;
}

} // namespace

QString assignedDevice(int portNumber, const QDir &workingFolder)
{
    const QFileInfo entry(workingFolder.absoluteFilePath(portName(portNumber)));
    // A plain file or no entry gives empty text.
    return entry.isSymLink() ? entry.symLinkTarget() : QString();
}

std::optional<QString> assign(int portNumber, const QString &device, const QDir &workingFolder)
{
    const QString name = portName(portNumber);
    const QString target = device.trimmed();
    // Checked before the disk is touched, so a blank device changes nothing.
    if (target.isEmpty())
        return QStringLiteral("No device was given for %1.").arg(name);
    const QByteArray link = QFile::encodeName(workingFolder.absoluteFilePath(name));
    // A link or no entry may be replaced; anything else is refused.
    if (entryAt(link) == Entry::Other)
        return QStringLiteral(
                   "%1 in %2 is a file, not a link to a device: it was left as it is. Move it away to assign "
                   "a device to the port.")
            .arg(name, QDir::toNativeSeparators(workingFolder.absolutePath()));
    // Made beside it under a name nobody can guess and renamed over it: the port leads to the
    // old device or the new one, never to nothing, and a neighbour's file cannot stand in the
    // way.
    int error = 0;
    // A taken temporary name (EEXIST) tries another, up to 100 times; any other failure stops at
    // once, and after 100 collisions EEXIST is reported.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string made = files::temporaryNameBeside(link.toStdString());
        if (::symlink(QFile::encodeName(target).constData(), made.c_str()) != 0) {
            error = errno;
            if (error == EEXIST)
                continue;
            break;
        }
        error = ::rename(made.c_str(), link.constData()) == 0 ? 0 : errno;
        // The made link is removed, so a failed rename leaves nothing beside COMn.
        if (error != 0)
            ::unlink(made.c_str());
        break;
    }
    if (error != 0)
        return QStringLiteral("%1 cannot be assigned to %2: the folder %3 cannot be written (%4).")
            .arg(target, name, QDir::toNativeSeparators(workingFolder.absolutePath()), systemError(error));
    return std::nullopt;
}

QString missingDeviceWarning(int portNumber, const QString &device)
{
    // A relative path is checked against the process's current folder.
    if (QFileInfo::exists(device.trimmed()))
        return {};
    return QStringLiteral("%1 does not exist on this computer now: %2 leads nowhere until it does (an adapter "
                          "plugged in later, or a mistyped path).")
        .arg(device.trimmed(), portName(portNumber));
}

std::optional<QString> unassign(int portNumber, const QDir &workingFolder)
{
    const QString name = portName(portNumber);
    const QByteArray link = QFile::encodeName(workingFolder.absoluteFilePath(name));
    switch (entryAt(link)) {
    case Entry::None:
        // No entry means nothing to undo and counts as success.
        return std::nullopt;
    case Entry::Other:
        return QStringLiteral("%1 in %2 is a file, not a link to a device: it was left as it is.")
            .arg(name, QDir::toNativeSeparators(workingFolder.absolutePath()));
    case Entry::Link:
        break;
    }
    // Only the link goes; the device it led to is untouched.
    if (::unlink(link.constData()) != 0)
        return QStringLiteral("The assignment of %1 cannot be removed: the folder %2 cannot be written (%3).")
            .arg(name, QDir::toNativeSeparators(workingFolder.absolutePath()), systemError(errno));
    return std::nullopt;
}

} // namespace zerith::SerialPortNames
