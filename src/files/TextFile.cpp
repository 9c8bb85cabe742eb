/*
 * Turns lines of text into Windows-1252 bytes ended by CR LF and hands them to the durable layer,
 * turning each errno or FileProblem it answers with into the program's Failure with the path
 * attached. The encoding is checked before any file call, so text that cannot be written never
 * reaches the disk. An empty file name is refused here, before the durable code sees the path.
 */
#include "files/TextFile.h"

#include "files/DurableFile.h"
#include "files/TrustedPath.h"
#include "platform/MessageBoxService.h"
#include "text/TextEncoding.h"

#include <QFileInfo>

namespace zerith {

namespace {

Result<void> outcome(const QString &path, const std::error_code &error)
{
    if (!error)
        return {};
    return failureOf(error, path);
}

Failure unwritableFailure(const QStringList &lines, const QString &path)
{
    return failureOf(files::FileProblem::UnwritableCharacter, path,
                     firstUnwritableCharacter(lines).value_or(QString()));
}

bool namesNoFile(const QString &path)
{
    // An empty path or one ending in a slash has no last part, so "reports/" gives an empty
    // fileName.
    return QFileInfo(path).fileName().isEmpty();
}

} // namespace

QString fileWriteErrorMessage(const QString &path)
{
    return QStringLiteral("There was an error writing to the file:\r\n\r\n") + path
           + QStringLiteral("\r\n\r\nMake sure that the file is not write protected\r\n"
                            "or currently in use by another application.");
}

std::optional<QByteArray> crlfLines(const QStringList &lines)
{
    // One byte per UTF-16 unit plus two for CR LF, since Windows-1252 is one byte per character:
    // lines of 3 and 5 units reserve 12.
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QString &line : lines) {
        if (!appendWindows1252(line, bytes))
            return std::nullopt;
        bytes += "\r\n";
    }
    return bytes;
}

bool checkWritable(const QStringList &lines, MessageBoxService &messages)
{
    const std::optional<QString> character = firstUnwritableCharacter(lines);
    if (!character)
        return true;
    messages.show(unwritableCharacterMessage(*character), QStringLiteral("Error!"), MessageIcon::Critical);
    return false;
}

Result<void> writeFileBytes(const QString &path, const QByteArray &bytes)
{
    if (namesNoFile(path))
        return failureOf(files::FileProblem::NoFileName, path);
    return outcome(path, durable::writeWhole(path, bytes));
}

Result<void> checkFileWritable(const QString &path)
{
    if (namesNoFile(path))
        return failureOf(files::FileProblem::NoFileName, path);
    return outcome(path, durable::checkCanWrite(path));
}

Result<void> writeTextFile(const QString &path, const QStringList &lines)
{
    const std::optional<QByteArray> bytes = crlfLines(lines);
    if (!bytes)
        return unwritableFailure(lines, path);
    return writeFileBytes(path, *bytes);
}

Result<void> appendTextFile(const QString &path, const QStringList &lines, const QStringList &titleLines)
{
    const std::optional<QByteArray> record = crlfLines(lines);
    const std::optional<QByteArray> title = crlfLines(titleLines);
    // The failure names the first character that cannot be written, looking at the title lines
    // before the record, and nothing is written.
    if (!record || !title)
        return unwritableFailure(titleLines + lines, path);
    if (namesNoFile(path))
        return failureOf(files::FileProblem::NoFileName, path);
    return outcome(path, durable::appendWhole(path, *title, *record));
}

Result<QByteArray> readSmallFile(const QString &path, qint64 maxBytes)
{
    QByteArray bytes;
    // The Failure keeps the durable layer's cause, EFBIG or NotARegularFile among them.
    if (const std::error_code error = durable::readSmallFile(path, maxBytes, bytes))
        return failureOf(error, path);
    return bytes;
}

} // namespace zerith
