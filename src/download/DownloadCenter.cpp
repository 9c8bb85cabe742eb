/*
 * Connects one serial port to the capture text, its disk journal and the window's callbacks. The
 * port's receive handler runs receive. That handler converts the chunk, copies it into the
 * journal, marks the data unsaved and passes the added bytes to textAdded. startCapture opens the
 * port if needed and empties the capture. Choosing a port or speed closes the port, so the next
 * start opens it with the new settings. Save and chart write the capture's file bytes; chartData
 * hands the written file to openLoader.
 */
#include "download/DownloadCenter.h"

#include "files/TextFile.h"
#include "platform/FileDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/SerialPortNames.h"
#include "platform/Services.h"
#include "text/TextEncoding.h"

namespace zerith {

namespace {

const QString ErrorTitle = QStringLiteral("Error!");

} // namespace

DownloadCenter::DownloadCenter(const Services &services)
    : m_services(services)
    , m_port(services.serialPorts->createPort())
{
    // The handlers capture `this`. The destructor clears them before closing the port, so closing
    // cannot call back into a center being destroyed.
    m_port->setReceiveHandler([this](const QByteArray &chunk) { receive(chunk); });
    m_port->setClosedHandler([this] { portClosed(); });
}

DownloadCenter::~DownloadCenter()
{
    m_port->setReceiveHandler({});
    m_port->setClosedHandler({});
    m_port->close();
}

QString DownloadCenter::portDescription(int number) const
{
    const QString device = SerialPortNames::devicePath(number);
    const SerialDeviceInfo info = m_services.serialPorts->deviceInfo(device);
    // Example: with no link target this is the device path, such as "/dev/ttyS2". With one it
    // reads "COM3 → " and the target. Either is followed by "(not present)" or the device's
    // description.
    QString text
        = info.target.isEmpty() ? device : SerialPortNames::portName(number) + QStringLiteral(" \u2192 ") + info.target;
    if (!info.present)
        text += QStringLiteral(" (not present)");
    else if (!info.description.isEmpty())
        text += QStringLiteral(" (") + info.description + u')';
    return text;
}

void DownloadCenter::choosePort(int number)
{
    // The number is clamped into FirstPort..LastPort before it is stored in a quint8.
    portNumber = quint8(qBound(SerialPortNames::FirstPort, number, SerialPortNames::LastPort));
    // Closing also finishes the journal. The new port number only takes effect at the next
    // startCapture, when the port is opened again.
    closePort();
    notifyStatus();
}

void DownloadCenter::chooseInstrument(qint16 speed)
{
    baudRate = speed;
    closePort();
    notifyStatus();
}

void DownloadCenter::startCapture()
{
    // The port is opened first: a download that cannot start leaves the last capture in the
    // pane (and unsaved, if it was). An open port cannot be given a new number or speed: it
    // stays open as it is and the capture goes on into the emptied text.
    if (!m_port->isOpen()) {
        if (const Result<void> opened = m_port->open(SerialPortNames::devicePath(portNumber), baudRate); !opened) {
            m_services.messageBox->show(openErrorMessage(opened.failure()), QStringLiteral("ERROR"),
                                        MessageIcon::Critical);
            m_port->close();
            notifyStatus();
            return;
        }
    }
    // dataSaved is set to true because an empty capture has nothing to lose. The journal is only
    // marked here; its file is emptied when the first bytes arrive.
    m_capture.clear();
    m_savedFile.clear();
    if (textCleared)
        textCleared();
    dataSaved = true;
    m_journal.startNew();
    notifyStatus();
}

// Only the text is emptied: the port, the journal and dataSaved stay as they are.
void DownloadCenter::clearDataWindow()
{
    m_capture.clear();
    m_savedFile.clear();
    if (textCleared)
        textCleared();
}

void DownloadCenter::closePort()
{
    if (m_port->isOpen())
        m_port->close();
    m_journal.finish();
}

void DownloadCenter::receive(const QByteArray &chunk)
{
    const QByteArray added = m_capture.receive(chunk);
    m_journal.append(added);
    dataSaved = false;
    // New text means a file saved earlier no longer holds what the window shows.
    if (!added.isEmpty())
        m_savedFile.clear();
    if (textAdded && !added.isEmpty())
        textAdded(added);
}

void DownloadCenter::portClosed()
{
    // The port closed by itself, so the journal is synced and closed as it would be on a
    // deliberate close.
    m_journal.finish();
    notifyStatus();
}

void DownloadCenter::notifyStatus()
{
    if (statusChanged)
        statusChanged();
}

QString DownloadCenter::portPanelText() const
{
    return QStringLiteral("Com Port:  ") + QString::number(portNumber);
}

QString DownloadCenter::statusPanelText() const
{
    return QStringLiteral("Port Status:  ") + (m_port->isOpen() ? QStringLiteral("On") : QStringLiteral("Off"));
}

QString DownloadCenter::settingsPanelText() const
{
    return QStringLiteral("Settings:  ") + settingsText(baudRate);
}

// Example: 9600 gives "9600,N,8,1".
QString DownloadCenter::settingsText(qint16 baudRate)
{
    return QString::number(baudRate) + QStringLiteral(",N,8,1");
}

QString DownloadCenter::openErrorMessage(const Failure &failure)
{
    // NoSuchPort is numbered 68; any other open failure is numbered 8002.
    QString message = failure.cause == SerialOpenError::NoSuchPort ? QStringLiteral("68:  INVALID COM PORT")
                                                                   : QStringLiteral("8002:  INVALID COM PORT");
    // The cause in plain words, when it is known, as a paragraph of its own.
    if (!failure.detail.isEmpty())
        message += QStringLiteral("\r\n\r\n") + failure.detail;
    return message;
}

void DownloadCenter::save()
{
    if (m_capture.isEmpty()) {
        m_services.messageBox->show(QStringLiteral("There is no data to save!"), ErrorTitle, MessageIcon::Information);
        return;
    }
    saveCapture();
}

// Returns the saved path, or empty on cancel or failure. A failure of the dialog itself is
// reported through the same message as a failed write.
QString DownloadCenter::saveCapture()
{
    const FileDialogResult chosen = m_services.fileDialogs->saveFile(dataFileSaveOptions());
    if (chosen.cancelled())
        return {};
    const Result<void> written
        = chosen.accepted() ? writeFileBytes(chosen.path, m_capture.fileBytes()) : chosen.failure();
    if (!written) {
        m_services.messageBox->showFailure(QStringLiteral("An error occurred while saving the file!"),
                                           QStringLiteral("File Error!"), MessageIcon::Exclamation,
                                           causeLine(written.failure()));
        return {};
    }
    dataSaved = true;
    m_savedFile = chosen.path;
    return chosen.path;
}

QStringList DownloadCenter::printedLines() const
{
    // Example: "A\r\nB\r\n" splits into "A", "B", "". The trailing empty entry is dropped, but an
    // empty text stays as one empty line.
    QStringList lines = fromWindows1252(m_capture.text()).split(QStringLiteral("\r\n"));
    // The text ends with a line end when the instrument's last line did: no extra line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void DownloadCenter::print()
{
    printLines(m_services, printJobName(QStringLiteral("Instrument Download")), printedLines(),
               QStringLiteral("Courier New"), 10);
}

void DownloadCenter::chartData()
{
    if (m_capture.isEmpty()) {
        m_services.messageBox->show(QStringLiteral("There is no data to chart!"), ErrorTitle, MessageIcon::Information);
        return;
    }
    QString chartFile;
    bool saveFirst = false;
    // Only unsaved data prompts. Saved data, or a "No" answer, is charted from a fresh copy in
    // TempFileName rather than from m_savedFile.
    if (!dataSaved) {
        saveFirst
            = m_services.messageBox->show(QStringLiteral("The data in the data window has not been saved.\r\n"
                                                         "Do you wish to save it now?"),
                                          QStringLiteral("Save Data?"), MessageIcon::Question, MessageButtons::YesNo)
              == MessageAnswer::Yes;
    }
    if (saveFirst) {
        // Charted from the file just saved. A cancelled or failed save charts nothing: an
        // earlier file of this window would not hold what the window shows now.
        const QString saved = saveCapture();
        if (saved.isEmpty())
            return;
        chartFile = saved;
    } else {
        if (const Result<void> written = writeFileBytes(TempFileName, m_capture.fileBytes()); !written) {
            m_services.messageBox->showFailure(QStringLiteral("Invalid Data Format"), QStringLiteral("File Error"),
                                               MessageIcon::Critical, causeLine(written.failure()));
            return;
        }
        chartFile = TempFileName;
    }
    // openLoader receives the path of the file that now holds the capture's bytes.
    if (openLoader)
        openLoader(chartFile);
}

} // namespace zerith
