#include "shell/TextFile.h"

#include "platform/MessageBoxService.h"
#include "platform/TextEncoding.h"
#include "shell/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace zerith {

namespace {

FileError openError(const QString &path)
{
    const QFileInfo info(path);
    if (info.fileName().isEmpty())
        return {52, QStringLiteral("Bad file name or number")};
    if (!info.absoluteDir().exists())
        return {76, QStringLiteral("Path not found")};
    return {PermissionDeniedError, QStringLiteral("Permission denied")};
}

FileError writeError()
{
    return {57, QStringLiteral("Device I/O error")};
}

FileError folderError()
{
    return {75, QStringLiteral("Path/File access error")};
}

// The file error for what the system said (errno) when a file could not be written.
FileError systemError(const QString &path, int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EIO:
    case EFBIG:
        return writeError();
    case EISDIR:
        return folderError();
    default:
        return openError(path);
    }
}

std::optional<FileError> failure(const QString &path, int error)
{
    if (error == 0)
        return std::nullopt;
    return systemError(path, error);
}

FileError unwritableError(const QStringList &lines)
{
    return {UnwritableCharacterError, unwritableCharacterMessage(firstUnwritableCharacter(lines).value_or(QString()))};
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

std::optional<FileError> writeFileBytes(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo(path).isDir())
        return folderError();
    // A device or a fifo gets the bytes as it is; putting a regular file in its place would
    // take it away from whatever reads it (and, for root, from the whole system).
    if (durable::isSpecialFile(path))
        return failure(path, durable::writeSpecialFile(path, bytes));
    // (QSaveFile writes through a link to the file it names and keeps the link.)
    QSaveFile file(path);
    // Unbuffered, each write reaches the disk at once and a full disk is seen there: a
    // buffered write would only fail inside commit(), which does not report it and would put
    // the short file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return openError(path);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return writeError();
    }
    if (!file.commit())
        return openError(path);
    return std::nullopt;
}

std::optional<FileError> checkFileWritable(const QString &path)
{
    if (QFileInfo(path).fileName().isEmpty())
        return openError(path);
    return failure(path, durable::checkCanWrite(path));
}

std::optional<FileError> writeTextFile(const QString &path, const QStringList &lines)
{
    const std::optional<QByteArray> bytes = crlfLines(lines);
    if (!bytes)
        return unwritableError(lines);
    return writeFileBytes(path, *bytes);
}

std::optional<FileError> appendTextFile(const QString &path, const QStringList &lines, const QStringList &titleLines)
{
    const std::optional<QByteArray> record = crlfLines(lines);
    const std::optional<QByteArray> title = crlfLines(titleLines);
    if (!record || !title)
        return unwritableError(titleLines + lines);
    if (QFileInfo(path).fileName().isEmpty())
        return openError(path);
    return failure(path, durable::appendWhole(path, *title, *record));
}

std::optional<QByteArray> readSmallFile(const QString &path, qint64 maxBytes)
{
    QByteArray bytes;
    if (durable::readSmallFile(path, maxBytes, bytes) != 0)
        return std::nullopt;
    return bytes;
}

} // namespace zerith
