#pragma once

#include "platform/SerialPortService.h"

#include <QElapsedTimer>
#include <QList>
#include <QSerialPortInfo>

class QSerialPort;

namespace zerith {

// A serial port on QSerialPort. Opening maps Qt's errors onto the two the program reports:
// a device that does not exist is NoSuchPort; every other refusal (held by another program,
// no permission, not a serial device, ...) is CannotOpen. A read or resource error while
// open means the device has gone: the port closes and reports it.
class QtSerialPort final : public SerialPort
{
public:
    QtSerialPort();
    ~QtSerialPort() override;

    SerialOpenError open(const QString &device, int baudRate) override;
    void close() override;
    bool isOpen() const override;

private:
    void readAvailable();
    void handleError(int error);

    QSerialPort *m_port;
};

class QtSerialPortService final : public SerialPortService
{
public:
    std::unique_ptr<SerialPort> createPort() override;
    SerialDeviceInfo deviceInfo(const QString &device) const override;

private:
    // The system's list of serial ports, asked for at most once a second.
    mutable QList<QSerialPortInfo> m_known;
    mutable QElapsedTimer m_knownAge;
};

} // namespace zerith
