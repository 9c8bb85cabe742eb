#pragma once

#include "platform/SerialPortService.h"

#include <QElapsedTimer>
#include <QList>
#include <QSerialPortInfo>

class QSerialPort;

namespace zerith {

// A serial port on QSerialPort. Before opening, what stands in the way is looked for (see
// SerialDeviceCheck): a device that is not there is NoSuchPort; no permission, another
// program holding the device open (even without a lock: it would take part of the dump), or
// no serial device is CannotOpen, with the cause in plain words. Qt's own refusals map the
// same way. A read or resource error while open means the device has gone: the port closes
// and reports it.
class QtSerialPort final : public SerialPort
{
public:
    QtSerialPort();
    ~QtSerialPort() override;

    Result<void> open(const QString &device, int baudRate) override;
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
    QList<SerialDeviceInfo> availableDevices() const override;
    QString unusableCause(const QString &device) const override;

private:
    const QList<QSerialPortInfo> &known() const;

    // The system's list of serial ports, asked for at most once a second.
    mutable QList<QSerialPortInfo> m_known;
    mutable QElapsedTimer m_knownAge;
};

} // namespace zerith
