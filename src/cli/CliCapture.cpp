#include "cli/CliCapture.h"

#include "cli/CliJson.h"
#include "cli/CliRunner.h"

#include "download/CaptureJournal.h"
#include "download/CaptureText.h"
#include "download/DownloadCenter.h"
#include "files/DurableFile.h"
#include "files/TextFile.h"
#include "platform/SerialPortNames.h"
#include "platform/serial/QtSerialPortService.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <ostream>

#include <sys/socket.h>
#include <unistd.h>

namespace zerith {

namespace {

int interruptPipe[2] = {-1, -1};

void onInterrupt(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(interruptPipe[1], &byte, 1);
}

// While it lives, SIGINT and SIGTERM end the event loop instead of the process, so that what
// was captured is still written.
class InterruptWatch
{
public:
    explicit InterruptWatch(QEventLoop &loop)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, interruptPipe) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        struct sigaction action = {};
        action.sa_handler = &onInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_oldInt);
        ::sigaction(SIGTERM, &action, &m_oldTerm);
        m_active = true;
    }

    ~InterruptWatch()
    {
        if (!m_active)
            return;
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
        m_notifier.reset();
        ::close(interruptPipe[0]);
        ::close(interruptPipe[1]);
        interruptPipe[0] = interruptPipe[1] = -1;
    }

    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

private:
    bool m_active = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

} // namespace

namespace {

// A line of the port list.
struct PortLine
{
    QString port; // empty: a device that no COM port reaches
    QString device;
    QString description;
    QString cause; // why the device cannot be used; empty when it can
};

QList<PortLine> portLines(bool all)
{
    const QtSerialPortService ports;
    QList<PortLine> lines;
    QStringList reached;
    for (int number = SerialPortNames::FirstPort; number <= SerialPortNames::LastPort; ++number) {
        const QString path = SerialPortNames::devicePath(number);
        const SerialDeviceInfo info = ports.deviceInfo(path);
        // Every port the user assigned is listed with --all, whatever state its device is in.
        const QString assigned = SerialPortNames::assignedDevice(number);
        if (!info.reachable && (!all || assigned.isEmpty()))
            continue;
        const QString device = !info.target.isEmpty() ? info.target : !assigned.isEmpty() ? assigned : path;
        reached << QFileInfo(device).canonicalFilePath();
        lines.append({SerialPortNames::portName(number), device, info.description, ports.unusableCause(path)});
    }
    if (!all)
        return lines;
    for (const SerialDeviceInfo &device : ports.availableDevices()) {
        if (reached.contains(QFileInfo(device.systemLocation).canonicalFilePath()))
            continue;
        lines.append({QString(), device.path, device.description, QStringLiteral("not assigned to a COM port")});
    }
    return lines;
}

} // namespace

int listSerialPorts(std::ostream &out, bool all, bool json)
{
    const QList<PortLine> lines = portLines(all);
    if (json) {
        using namespace CliJson;
        QStringList items;
        for (const PortLine &line : lines)
            items << object({{QStringLiteral("port"), line.port.isEmpty() ? Null : string(line.port)},
                             {QStringLiteral("device"), string(line.device)},
                             {QStringLiteral("description"), string(line.description)},
                             {QStringLiteral("usable"), boolean(line.cause.isEmpty())},
                             {QStringLiteral("cause"), string(line.cause)}});
        out << array(items).toStdString() << "\n";
        return 0;
    }
    for (const PortLine &line : lines)
        out << (line.port.isEmpty() ? std::string("-") : line.port.toStdString()) << '\t' << line.device.toStdString()
            << '\t' << line.description.toStdString() << '\t'
            << (line.cause.isEmpty() ? std::string("ok") : line.cause.toStdString()) << "\n";
    return 0;
}

int captureFromPort(const CaptureRequest &request, std::ostream &out, std::ostream &err)
{
    const QString saveError = QStringLiteral("An error occurred while saving the file!");
    // A file that cannot be written is found before the instrument is waited for, not after
    // its whole dump has arrived.
    if (!request.outFile.isEmpty())
        if (const Result<void> writable = checkFileWritable(request.outFile); !writable)
            return failWith(err, withCause(saveError, writable.failure()));
    QtSerialPortService ports;
    const std::unique_ptr<SerialPort> port = ports.createPort();
    if (const Result<void> opened = port->open(SerialPortNames::devicePath(request.port), request.baudRate); !opened)
        return failWith(err, DownloadCenter::openErrorMessage(opened.failure()));

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(request.idleMilliseconds);
    QObject::connect(&idle, &QTimer::timeout, &loop, &QEventLoop::quit);
    CaptureText capture;
    // The first byte may be a long time coming (the user starts the instrument's dump);
    // after it, a quiet line ends the capture.
    port->setReceiveHandler([&](const QByteArray &chunk) {
        capture.receive(chunk);
        idle.start();
    });
    port->setClosedHandler([&] { loop.quit(); });
    {
        const InterruptWatch interrupts(loop);
        loop.exec();
    }
    port->close();
    // The handlers hold this function's locals, which go before the port does.
    port->setReceiveHandler({});
    port->setClosedHandler({});

    if (capture.isEmpty())
        return failWith(err, QStringLiteral("There is no data to save!"));
    const QByteArray bytes = capture.fileBytes();
    if (request.outFile.isEmpty()) {
        // (A failed write of standard output is reported by the caller, as for every command.)
        out.write(bytes.constData(), bytes.size());
        return 0;
    }
    if (const Result<void> written = writeFileBytes(request.outFile, bytes); !written) {
        // What was received is not lost with the file: it is kept where the download center
        // keeps its copy of a capture, and the message says where.
        const QString message = withCause(saveError, written.failure());
        const QString kept = QDir::current().absoluteFilePath(CaptureJournal::DefaultFileName);
        if (const Result<void> keptCopy = writeFileBytes(kept, bytes); !keptCopy)
            return failWith(err, message + QStringLiteral("\nNor could it be kept in ") + kept + QStringLiteral(": ")
                                     + keptCopy.failure().causeText() + u'.');
        return failWith(err, message + QStringLiteral("\r\nWhat was received is kept in ") + kept);
    }
    return 0;
}

} // namespace zerith
