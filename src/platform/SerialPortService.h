#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace zerith {

// Why a serial port could not be opened: the device does not exist, or it exists but cannot
// be opened (busy, no permission, not a serial device, ...). As an error code None is no error.
enum class SerialOpenError { None, NoSuchPort, CannotOpen };

inline std::error_code make_error_code(SerialOpenError error)
{
    class Category final : public std::error_category
    {
    public:
        const char *name() const noexcept override { return "zerith-serial"; }
        std::string message(int value) const override
        {
            return SerialOpenError(value) == SerialOpenError::NoSuchPort ? "there is no such port"
                                                                         : "the port cannot be opened";
        }
    };
    static const Category category;
    return {int(error), category};
}

// What the system knows of a serial device.
struct SerialDeviceInfo
{
    bool present = false; // the path leads to something that exists
    bool reachable = false; // ... and it is a device a port can be opened on
    QString target; // the device a link leads to (empty for a device named directly)
    QString description; // e.g. a USB serial adapter's product name, when known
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

    // Opens the device. A failure's cause is a SerialOpenError, its detail why in plain words
    // for the user ("There is no device /dev/ttyUSB9 on this computer."; empty when not known).
    virtual Result<void> open(const QString &device, int baudRate) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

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

private:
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

template <> struct std::is_error_code_enum<zerith::SerialOpenError> : std::true_type
{
};
