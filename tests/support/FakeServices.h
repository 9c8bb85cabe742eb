#pragma once

#include "platform/ClipboardService.h"
#include "platform/ClockService.h"
#include "platform/ColorDialogService.h"
#include "platform/FileDialogService.h"
#include "platform/InputBoxService.h"
#include "platform/MessageBoxService.h"
#include "platform/PrintService.h"
#include "platform/SerialPortService.h"
#include "platform/Services.h"
#include "platform/ShellService.h"
#include "platform/SoundService.h"

#include <QHash>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTextDocument>

#include <functional>
#include <memory>

namespace zerith::test {

// A message box that records every message and answers from a script. Without a scripted
// answer it presses the first button (OK or Yes).
class FakeMessageBox final : public MessageBoxService
{
public:
    struct Shown
    {
        QString text;
        QString title;
        MessageIcon icon;
        MessageButtons buttons;
        QString cause; // the details of a failure's message
    };

    MessageAnswer show(const QString &text, const QString &title, MessageIcon icon, MessageButtons buttons) override;
    void showFailure(const QString &text, const QString &title, MessageIcon icon, const QString &cause) override;

    QList<Shown> shown;
    QQueue<MessageAnswer> answers;
    // Runs as each message is shown, while the command that shows it waits for the answer
    // (to look at the window the user sees behind the box).
    std::function<void(const Shown &)> whileShown;

    QStringList texts() const;
};

// File dialogs that record what was asked and return scripted results (cancel when the
// script is empty).
class FakeFileDialogs final : public FileDialogService
{
public:
    FileDialogResult openFile(const FileDialogOptions &options) override;
    FileDialogResult saveFile(const FileDialogOptions &options) override;

    static FileDialogResult chosen(const QString &path);
    static FileDialogResult cancelled();
    static FileDialogResult failed(const QString &error = QStringLiteral("dialog failed"));

    QList<FileDialogOptions> openRequests;
    QList<FileDialogOptions> saveRequests;
    QQueue<FileDialogResult> results;

private:
    FileDialogResult next();
};

// Counts the sounds played.
class FakeSound final : public SoundService
{
public:
    void prepare(const QString &waveFile) override { prepared << waveFile; }
    void play(const QString &waveFile) override { played << waveFile; }
    void beep() override { ++beeps; }

    QStringList prepared;
    QStringList played;
    int beeps = 0;
};

// A print dialog that records what was asked and returns scripted results (cancel when the
// script is empty).
class FakePrintDialog final : public PrintDialogService
{
public:
    PrintDialogResult showPrintDialog(const PrintDialogOptions &options) override;

    static PrintDialogResult accepted(int copies = 1, PageOrientation orientation = PageOrientation::Portrait);
    static PrintDialogResult failed();

    QList<PrintDialogOptions> requests;
    QQueue<PrintDialogResult> results;
};

// A printer that keeps every finished document: its settings, lines with their fonts,
// drawings and formatted documents. `failNextEndDoc` makes the next end of document fail.
class FakePrinter final : public PrinterService
{
public:
    struct Line
    {
        QString text;
        QString fontFamily;
        double pointSize;
    };
    struct Document
    {
        int copies = 1;
        PageOrientation orientation = PageOrientation::Portrait;
        QString name;
        QList<Line> lines;
        QList<QPicture> drawings;
        QList<std::shared_ptr<QTextDocument>> formatted;
        bool onePage = false;
        QStringList texts() const;
        // Drawing `index` played onto a white picture of its own size (a null picture when
        // there is no such drawing).
        QImage drawn(qsizetype index) const;
    };

    void setCopies(int copies) override { current.copies = copies; }
    void setOrientation(PageOrientation orientation) override { current.orientation = orientation; }
    void setDocumentName(const QString &name) override { current.name = name; }
    void setFont(const QString &family, double pointSize) override;
    void printLine(const QString &line) override { current.lines.append({line, m_family, m_pointSize}); }
    void printDrawing(const QPicture &drawing) override { current.drawings.append(drawing); }
    void keepLinesOnOnePage() override { current.onePage = true; }
    void printDocument(const QTextDocument &document) override
    {
        current.formatted.append(std::shared_ptr<QTextDocument>(document.clone()));
    }
    bool endDoc(QString *error) override;
    void killDoc() override;

    Document current;
    QList<Document> documents;
    bool failNextEndDoc = false;

private:
    QString m_family = QStringLiteral("Courier New");
    double m_pointSize = 10;
};

// A clock that stands still at a set moment.
class FakeClock final : public ClockService
{
public:
    QDate today() const override { return moment.date(); }
    QDateTime now() const override { return moment; }

    QDateTime moment {QDate(2026, 12, 12), QTime(9, 30)};
};

// A clipboard that keeps what was put on it.
class FakeClipboard final : public ClipboardService
{
public:
    void setImage(const QImage &picture) override
    {
        image = picture;
        ++copies;
    }
    void setText(const QString &value) override
    {
        text = value;
        ++copies;
    }

    QImage image;
    QString text;
    int copies = 0;
};

// A colour dialog that records its starting colours and answers from a script (cancel when
// the script is empty).
class FakeColorDialog final : public ColorDialogService
{
public:
    std::optional<quint32> chooseColor(quint32 initial) override
    {
        started << initial;
        return results.isEmpty() ? std::nullopt : results.dequeue();
    }

    QList<quint32> started;
    QQueue<std::optional<quint32>> results;
};

// An input box that records its prompts and answers from a script (Cancel, the empty text,
// when the script is empty).
class FakeInputBox final : public InputBoxService
{
public:
    QString ask(const QString &prompt, const QString &title, const QString &defaultAnswer) override
    {
        asked.append({prompt, title, defaultAnswer});
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
    // Answered from the same queue; `secret` tells the asking apart.
    QString askSecret(const QString &prompt, const QString &title) override
    {
        asked.append({prompt, title, {}, true});
        return answers.isEmpty() ? QString() : answers.dequeue();
    }

    struct Asked
    {
        QString prompt;
        QString title;
        QString defaultAnswer;
        bool secret = false;
    };
    QList<Asked> asked;
    QQueue<QString> answers;
};

class FakeSerialPorts;

// A serial port that opens as scripted and receives what a test plays into it.
class FakeSerialPort final : public SerialPort
{
public:
    explicit FakeSerialPort(FakeSerialPorts &ports);
    ~FakeSerialPort() override;

    Result<void> open(const QString &device, int baudRate) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }

    // Delivers bytes as one receive event (only while the port is open).
    void play(const QByteArray &chunk);
    // The device goes away: the port closes itself.
    void hangUp();

    QString device; // as last opened
    int baudRate = 0;

private:
    FakeSerialPorts &m_ports;
    bool m_open = false;
};

// The machine's serial ports as a test sets them up: open results by device (default: it
// opens), device descriptions, and every port made, the newest last.
class FakeSerialPorts final : public SerialPortService
{
public:
    std::unique_ptr<SerialPort> createPort() override;
    SerialDeviceInfo deviceInfo(const QString &device) const override { return devices.value(device); }
    QList<SerialDeviceInfo> availableDevices() const override { return available; }
    QString unusableCause(const QString &device) const override { return causes.value(device); }

    // The newest port that still exists.
    FakeSerialPort *port() const { return ports.isEmpty() ? nullptr : ports.last(); }

    QHash<QString, SerialOpenError> openResults;
    QHash<QString, QString> causes; // why a device cannot be used (given with a failed open)
    QHash<QString, SerialDeviceInfo> devices;
    QList<SerialDeviceInfo> available; // the serial devices the system knows
    QList<FakeSerialPort *> ports;
    QList<QPair<QString, int>> opened; // device and speed of every successful open
};

// A shell that records the addresses it was asked to open; `opens` says whether it takes
// them.
class FakeShell final : public ShellService
{
public:
    bool openAddress(const QString &address) override
    {
        opened << address;
        return opens;
    }

    QStringList opened;
    bool opens = true;
};

// One set of fakes, wired as the services of a run.
struct FakeServices
{
    FakeMessageBox messageBox;
    FakeFileDialogs fileDialogs;
    FakeSound sound;
    FakeClock clock;
    FakePrintDialog printDialog;
    FakePrinter printer;
    FakeClipboard clipboard;
    FakeColorDialog colorDialog;
    FakeInputBox inputBox;
    FakeSerialPorts serialPorts;
    FakeShell shell;
    Services services {&messageBox, &fileDialogs, &sound,    &clock,       &printDialog, &printer,
                       &clipboard,  &colorDialog, &inputBox, &serialPorts, &shell};
};

} // namespace zerith::test
