#include "platform/serial/QtSerialPortService.h"

#include "platform/serial/SerialDeviceCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPort>

#include <sys/stat.h>

namespace zerith {

QtSerialPort::QtSerialPort()
    : m_port(new QSerialPort)
{
    QObject::connect(m_port, &QSerialPort::readyRead, m_port, [this] { readAvailable(); });
    QObject::connect(m_port, &QSerialPort::errorOccurred, m_port,
                     [this](QSerialPort::SerialPortError error) { handleError(error); });
}

QtSerialPort::~QtSerialPort()
{
    m_port->close();
    delete m_port;
}

Result<void> QtSerialPort::open(const QString &device, int baudRate)
{
    if (m_port->isOpen())
        return failureOf(SerialOpenError::CannotOpen, device);
    // What stands in the way is said before anything is opened: a program that has the
    // device open without a lock would otherwise share the dump with the capture.
    const SerialDeviceCheck::Problem problem = SerialDeviceCheck::problem(device);
    if (problem.error != SerialOpenError::None)
        return failureOf(problem.error, device, problem.cause);
    // A link is opened as the device it leads to, so that the lock another program holds on
    // that device (under its own name) is seen.
    const QFileInfo entry(device);
    m_port->setPortName(entry.isSymLink() && entry.exists() ? entry.canonicalFilePath() : device);
    m_port->setBaudRate(baudRate);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    // No limit on what is held for reading: a slow reader must never drop received bytes.
    m_port->setReadBufferSize(0);
    if (m_port->open(QIODevice::ReadOnly))
        return {};
    const QSerialPort::SerialPortError error = m_port->error();
    const SerialDeviceCheck::Problem seen = SerialDeviceCheck::problem(device);
    const QString cause
        = !seen.cause.isEmpty() ? seen.cause : SerialDeviceCheck::otherCause(device, m_port->errorString());
    m_port->clearError();
    return failureOf(error == QSerialPort::DeviceNotFoundError ? SerialOpenError::NoSuchPort
                                                               : SerialOpenError::CannotOpen,
                     device, cause);
}

void QtSerialPort::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool QtSerialPort::isOpen() const
{
    return m_port->isOpen();
}

void QtSerialPort::readAvailable()
{
    const QByteArray chunk = m_port->readAll();
    if (!chunk.isEmpty())
        received(chunk);
}

void QtSerialPort::handleError(int error)
{
    if (!m_port->isOpen())
        return;
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    // The device is gone. Hand over what was still waiting, then close.
    readAvailable();
    m_port->close();
    m_port->clearError();
    closedByItself();
}

std::unique_ptr<SerialPort> QtSerialPortService::createPort()
{
    return std::make_unique<QtSerialPort>();
}

SerialDeviceInfo QtSerialPortService::deviceInfo(const QString &device) const
{
    SerialDeviceInfo info;
    const QFileInfo entry(device);
    info.present = entry.exists();
    // A link names the device it finally leads to (or, dangling, where it points).
    if (entry.isSymLink())
        info.target = info.present ? entry.canonicalFilePath() : entry.symLinkTarget();
    if (!info.present)
        return info;
    const QString canonical = entry.canonicalFilePath();
    bool listed = false;
    for (const QSerialPortInfo &port : known()) {
        if (QFileInfo(port.systemLocation()).canonicalFilePath() != canonical)
            continue;
        listed = true;
        info.description = port.description();
        if (info.description.isEmpty())
            info.description = port.manufacturer();
        break;
    }
    struct stat status = {};
    const bool characterDevice
        = ::stat(QFile::encodeName(canonical).constData(), &status) == 0 && S_ISCHR(status.st_mode);
    // A link is the user's own choice of device; a standard device counts only when the
    // system knows real hardware behind it.
    info.reachable = characterDevice && (entry.isSymLink() || listed);
    return info;
}

const QList<QSerialPortInfo> &QtSerialPortService::known() const
{
    if (!m_knownAge.isValid() || m_knownAge.elapsed() > 1000) {
        m_known = QSerialPortInfo::availablePorts();
        m_knownAge.start();
    }
    return m_known;
}

QList<SerialDeviceInfo> QtSerialPortService::availableDevices() const
{
    // USB adapters by their stable names: the same adapter keeps its /dev/serial/by-id/ name
    // whichever /dev/ttyUSBn it gets when plugged in.
    QHash<QString, QString> stableNames;
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo &link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        stableNames.insert(link.canonicalFilePath(), link.absoluteFilePath());
    QList<SerialDeviceInfo> devices;
    for (const QSerialPortInfo &port : known()) {
        SerialDeviceInfo info;
        info.present = true;
        info.reachable = true;
        info.systemLocation = port.systemLocation();
        info.path = stableNames.value(QFileInfo(info.systemLocation).canonicalFilePath(), info.systemLocation);
        info.description = port.description();
        info.manufacturer = port.manufacturer();
        info.serialNumber = port.serialNumber();
        devices << info;
    }
    return devices;
}

QString QtSerialPortService::unusableCause(const QString &device) const
{
    return SerialDeviceCheck::problem(device).cause;
}

} // namespace zerith
