#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace zerith {

// Why a serial port could not be opened: the device does not exist, or it exists but cannot
// be opened (busy, no permission, not a serial device, ...).
enum class SerialOpenError { None, NoSuchPort, CannotOpen };

// What the system knows of a serial device.
struct SerialDeviceInfo
{
    bool present = false;   // the path leads to something that exists
    bool reachable = false; // ... and it is a device a port can be opened on
    QString target;         // the device a link leads to (empty for a device named directly)
    QString description;    // e.g. a USB serial adapter's product name, when known
    // In the list of the system's serial devices: the path to use for it (a USB adapter's
    // stable /dev/serial/by-id/ name where there is one), the device itself, and what the
    // adapter says of itself.
    QString path;
    QString systemLocation;
    QString manufacturer;
    QString serialNumber;
};

// A serial port used for receiving only: opened by device path at a speed with no parity,
// 8 data bits and 1 stop bit. Received bytes are handed over on the thread that owns the
// port (the user-interface thread), a chunk at a time, in order. A port whose device goes
// away (an adapter unplugged, the far end of a pseudo-terminal closed) closes itself and
// says so. Destroying a port closes it.
class SerialPort
{
public:
    using ReceiveHandler = std::function<void(const QByteArray &chunk)>;
    using ClosedHandler = std::function<void()>;

    virtual ~SerialPort() = default;

    virtual SerialOpenError open(const QString &device, int baudRate) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Why the last open failed, in plain words for the user (empty when not known).
    const QString &failureCause() const { return m_failureCause; }

    void setReceiveHandler(ReceiveHandler handler) { m_receive = std::move(handler); }
    void setClosedHandler(ClosedHandler handler) { m_closed = std::move(handler); }

protected:
    void received(const QByteArray &chunk)
    {
        if (m_receive)
            m_receive(chunk);
    }
    void closedByItself()
    {
        if (m_closed)
            m_closed();
    }
    void setFailureCause(QString cause) { m_failureCause = std::move(cause); }

private:
    QString m_failureCause;
    ReceiveHandler m_receive;
    ClosedHandler m_closed;
};

// The machine's serial ports: a new port object for each user of one, what the system
// knows of a device, the serial devices it knows of, and why a device cannot be used now.
class SerialPortService
{
public:
    virtual ~SerialPortService() = default;
    virtual std::unique_ptr<SerialPort> createPort() = 0;
    virtual SerialDeviceInfo deviceInfo(const QString &device) const = 0;
    virtual QList<SerialDeviceInfo> availableDevices() const = 0;
    // Empty when nothing that can be seen without opening it stands in the way.
    virtual QString unusableCause(const QString &device) const = 0;
};

} // namespace zerith
