#include "platform/SerialPortNames.h"

#include <QFileInfo>

namespace zerith::SerialPortNames {

QString portName(int portNumber)
{
    return QStringLiteral("COM") + QString::number(portNumber);
}

std::optional<int> portNumber(const QString &name)
{
    if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) || name.size() > 5)
        return std::nullopt;
    const QStringView digits = QStringView(name).mid(3);
    if (digits.isEmpty() || digits.front() == u'0')
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int number = digits.toInt();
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
    return QStringLiteral("/dev/ttyS") + QString::number(portNumber - 1);
}

QString devicePath(const QString &portOrDevice, const QDir &workingFolder)
{
    if (const auto number = portNumber(portOrDevice))
        return devicePath(*number, workingFolder);
    // Qt would take a bare name for a device under /dev.
    return workingFolder.absoluteFilePath(portOrDevice);
}

} // namespace zerith::SerialPortNames
