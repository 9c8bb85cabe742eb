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

} // namespace SerialPortNames

} // namespace zerith
