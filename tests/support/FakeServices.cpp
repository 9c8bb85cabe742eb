/*
 * Bodies of the test fakes: each records what it was asked in a public list, then answers from a
 * queue the test fills, falling back to a fixed default when the queue is empty. The printer
 * gathers `current` through its setters and print calls and moves it into `documents` at endDoc.
 * Serial ports take their open results and causes from the FakeSerialPorts they were made by.
 */
#include "support/FakeServices.h"

#include <QPainter>

namespace zerith::test {

MessageAnswer FakeMessageBox::show(const QString &text, const QString &title, MessageIcon icon, MessageButtons buttons)
{
    shown.append({text, title, icon, buttons, {}});
    // The hook gets the record already appended, so `shown` includes this message while it runs.
    if (whileShown)
        whileShown(shown.last());
    if (!answers.isEmpty())
        return answers.dequeue();
    // With an empty script, YesNo and YesNoCancel get Yes; Ok and OkCancel fall through to Ok.
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        break;
    }
    return MessageAnswer::Ok;
}

void FakeMessageBox::showFailure(const QString &text, const QString &title, MessageIcon icon, const QString &cause)
{
    shown.append({text, title, icon, MessageButtons::Ok, cause});
    if (whileShown)
        whileShown(shown.last());
    // A failure box has no answer to give, but it still takes one from the script so the answers
    // queued for later boxes stay in step.
    if (!answers.isEmpty())
        answers.dequeue();
}

QStringList FakeMessageBox::texts() const
{
    QStringList result;
    for (const Shown &message : shown)
        result << message.text;
    return result;
}

FileDialogResult FakeFileDialogs::openFile(const FileDialogOptions &options)
{
    openRequests << options;
    return next();
}

FileDialogResult FakeFileDialogs::saveFile(const FileDialogOptions &options)
{
    saveRequests << options;
    return next();
}

FileDialogResult FakeFileDialogs::next()
{
    // An empty script gives cancelled(), a default-built result.
    return results.isEmpty() ? cancelled() : results.dequeue();
}

FileDialogResult FakeFileDialogs::chosen(const QString &path)
{
    FileDialogResult result;
    result.status = FileDialogResult::Status::Accepted;
    result.path = path;
    return result;
}

FileDialogResult FakeFileDialogs::cancelled()
{
    return {};
}

FileDialogResult FakeFileDialogs::failed(const QString &error)
{
    FileDialogResult result;
    result.status = FileDialogResult::Status::Failed;
    result.error = error;
    return result;
}

PrintDialogResult FakePrintDialog::showPrintDialog(const PrintDialogOptions &options)
{
    requests << options;
    return results.isEmpty() ? PrintDialogResult {} : results.dequeue();
}

PrintDialogResult FakePrintDialog::accepted(int copies, PageOrientation orientation)
{
    PrintDialogResult result;
    result.status = PrintDialogResult::Status::Accepted;
    result.copies = copies;
    result.orientation = orientation;
    return result;
}

PrintDialogResult FakePrintDialog::failed()
{
    PrintDialogResult result;
    result.status = PrintDialogResult::Status::Failed;
    result.error = QStringLiteral("no printer");
    return result;
}

QStringList FakePrinter::Document::texts() const
{
    QStringList result;
    for (const Line &line : lines)
        result << line.text;
    return result;
}

QImage FakePrinter::Document::drawn(qsizetype index) const
{
    if (index < 0 || index >= drawings.size() || drawings[index].boundingRect().isEmpty())
        return {};
    const QRect bounds = drawings[index].boundingRect();
    QImage image(bounds.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A drawing whose bounds start at (40, 30) and measure 100 by 50 fills the 100 by 50 image
    // from its corner.
    painter.translate(-bounds.topLeft());
    // Played at the size it was recorded at, whatever resolution the picture claims.
    painter.scale(qreal(drawings[index].logicalDpiX()) / image.logicalDpiX(),
                  qreal(drawings[index].logicalDpiY()) / image.logicalDpiY());
    painter.drawPicture(QPointF(0, 0), drawings[index]);
    return image;
}

void FakePrinter::setFont(const QString &family, double pointSize)
{
    // An empty family or a size of zero or less leaves that part of the font as it was, so one
    // part can change alone.
    if (!family.isEmpty())
        m_family = family;
    if (pointSize > 0)
        m_pointSize = pointSize;
}

bool FakePrinter::endDoc(QString *error)
{
    // The flag holds for one call only, and the failed document is still dropped through killDoc,
    // so it never reaches `documents`.
    if (failNextEndDoc) {
        failNextEndDoc = false;
        if (error)
            *error = QStringLiteral("printer failed");
        killDoc();
        return false;
    }
    documents.append(current);
    killDoc();
    return true;
}

void FakePrinter::killDoc()
{
    current = Document {};
    // The font goes back to Courier New at 10 points, so a font set for one document does not
    // carry into the next.
    m_family = QStringLiteral("Courier New");
    m_pointSize = 10;
}

FakeSerialPort::FakeSerialPort(FakeSerialPorts &ports)
    : m_ports(ports)
{
}

FakeSerialPort::~FakeSerialPort()
{
    m_ports.ports.removeOne(this);
}

Result<void> FakeSerialPort::open(const QString &path, int speed)
{
    // A second open of a port already open fails, whatever the device's scripted result.
    if (m_open)
        return failureOf(SerialOpenError::CannotOpen, path);
    const SerialOpenError result = m_ports.openResults.value(path, SerialOpenError::None);
    if (result != SerialOpenError::None)
        return failureOf(result, path, m_ports.causes.value(path));
    m_open = true;
    device = path;
    baudRate = speed;
    m_ports.opened.append({path, speed});
    return {};
}

void FakeSerialPort::play(const QByteArray &chunk)
{
    if (m_open)
        received(chunk);
}

void FakeSerialPort::hangUp()
{
    // Closing itself is reported once; a port already closed, by close() or an earlier hang-up,
    // stays quiet.
    if (!m_open)
        return;
    m_open = false;
    closedByItself();
}

std::unique_ptr<SerialPort> FakeSerialPorts::createPort()
{
    // The caller owns the port; the list keeps only a plain pointer, which the port's destructor
    // removes, so port() never hands out a destroyed one.
    auto port = std::make_unique<FakeSerialPort>(*this);
    ports.append(port.get());
    return port;
}

} // namespace zerith::test
