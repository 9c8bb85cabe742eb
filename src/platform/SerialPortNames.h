#pragma once

#include <QDir>
#include <QString>

#include <optional>

namespace zerith {

// Serial ports are offered as "COM1" to "COM30". On this platform "COMn" is an entry named
// COMn in the working folder when there is one (usually a link such as COM3 -> /dev/ttyUSB0),
// otherwise the n-th standard serial device /dev/ttyS<n-1>.
namespace SerialPortNames {

inline constexpr int FirstPort = 1;
inline constexpr int LastPort = 30;

QString portName(int portNumber);
// The port number of "COMn" (any case), or nothing when the text is not a port name.
std::optional<int> portNumber(const QString &name);
// The path the port is opened by.
QString devicePath(int portNumber, const QDir &workingFolder = QDir::current());
// A port name ("COMn") resolved as above, or any other text taken as a device path.
QString devicePath(const QString &portOrDevice, const QDir &workingFolder = QDir::current());

// The device the port is assigned to (where its link COMn in the working folder leads),
// empty when the port is the standard device.
QString assignedDevice(int portNumber, const QDir &workingFolder = QDir::current());
// Makes COMn in the working folder a link to `device` (replacing a link that is there): the
// link the help describes making by hand. The reason, in plain words, when it cannot be made
// (a folder that cannot be written, a file named COMn in the way); nothing is changed then.
std::optional<QString> assign(int portNumber, const QString &device, const QDir &workingFolder = QDir::current());
// The warning before a port is made to lead to `device` when that does not exist now (an
// adapter not plugged in, a mistyped path); empty when it exists.
QString missingDeviceWarning(int portNumber, const QString &device);

// Takes the link COMn away, so that the port is the standard device again; the reason when
// it cannot (COMn is not a link, the folder cannot be written).
std::optional<QString> unassign(int portNumber, const QDir &workingFolder = QDir::current());

} // namespace SerialPortNames

} // namespace zerith
