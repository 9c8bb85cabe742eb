#pragma once

#include "download/CaptureJournal.h"
#include "download/CaptureText.h"
#include "platform/SerialPortService.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zerith {

struct Services;

// The instrument download center without its window: the chosen port and instrument, the
// capture of what the instrument sends, and what is done with the capture (save, print,
// hand-off to the loader). The window shows the capture text and the status texts and
// forwards the user's commands; it is told about changes through the callbacks below.
class DownloadCenter
{
public:
    // Line speeds of the two instrument models.
    static constexpr qint16 KT2200 = 9600;
    static constexpr qint16 KT4400 = 2400;
    static inline const QString TempFileName = QStringLiteral("TempData.txt");

    // Files without a folder (TempData.txt, LastCapture.txt, COMn links) are in the working
    // folder.
    explicit DownloadCenter(const Services &services);
    ~DownloadCenter();

    DownloadCenter(const DownloadCenter &) = delete;
    DownloadCenter &operator=(const DownloadCenter &) = delete;

    // Port and instrument choices close an open port.
    void choosePort(int number);
    void chooseInstrument(qint16 speed);
    // Empties the capture and opens the port (an open port stays open and the capture goes
    // on); a port that cannot be opened is reported.
    void startCapture();
    // Empties the capture text; whether it was saved does not change.
    void clearDataWindow();
    // Closes the port if it is open.
    void closePort();

    bool isPortOpen() const { return m_port->isOpen(); }
    const CaptureText &capture() const { return m_capture; }
    // What the port list tells about a port: the device "COMn" reaches and, when the system
    // knows it, the device's description.
    QString portDescription(int number) const;

    // The three status panels.
    QString portPanelText() const;
    QString statusPanelText() const;
    QString settingsPanelText() const;
    // "9600,N,8,1"
    static QString settingsText(qint16 baudRate);
    // "68:  INVALID COM PORT" for a port that does not exist, else "8002:  INVALID COM PORT"; the cause
    // in plain words as a second paragraph when it is known.
    static QString openErrorMessage(const Failure &failure);

    // Save: refuses an empty capture, otherwise saveCapture.
    void save();
    // The save dialog, then the capture text followed by CR LF into the chosen file; the
    // file written, empty when none was.
    QString saveCapture();
    // The file the capture was last saved to, while it holds the whole capture (empty once
    // more has arrived or the capture was emptied, and before any save).
    const QString &savedFile() const { return m_savedFile; }
    void print();
    // Chart Data: the capture into a data file (saved, or TempData.txt) and the loader on it.
    void chartData();

    quint8 portNumber = 1;
    qint16 baudRate = KT2200;
    bool dataSaved = true;

    // Told when the capture text was emptied, when received bytes were added to it (the
    // bytes added), and when the port opened or closed or its settings changed.
    std::function<void()> textCleared;
    std::function<void(const QByteArray &added)> textAdded;
    std::function<void()> statusChanged;
    // Starts the data-analysis road with the file the capture was put in.
    std::function<void(const QString &file)> openLoader;

private:
    void receive(const QByteArray &chunk);
    void portClosed();
    void notifyStatus();
    QStringList printedLines() const;

    const Services &m_services;
    std::unique_ptr<SerialPort> m_port;
    CaptureText m_capture;
    CaptureJournal m_journal;
    QString m_savedFile;
};

} // namespace zerith
