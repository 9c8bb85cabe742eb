#include "files/TextFile.h"

#include "platform/MessageBoxService.h"
#include "text/TextEncoding.h"
#include "files/DurableFile.h"
#include "files/TrustedPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The file error for what the system said when a file could not be written.
FileError systemError(const QString &path, const std::error_code &error)
{
    FileError found;
    if (error == files::FileProblem::NotARegularFile || error == std::errc::is_a_directory)
        found = folderError();
    else if (error.category() == std::generic_category()
             && (error.value() == ENOSPC || error.value() == EDQUOT || error.value() == EIO || error.value() == EFBIG))
        found = writeError();
    else
        found = openError(path);
    found.cause = error;
    return found;
}

std::optional<FileError> failure(const QString &path, const std::error_code &error)
{
    if (!error)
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
    if (QFileInfo(path).fileName().isEmpty())
        return openError(path);
    return failure(path, durable::writeWhole(path, bytes));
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
    if (durable::readSmallFile(path, maxBytes, bytes))
        return std::nullopt;
    return bytes;
}

QString fileErrorCause(const FileError &error)
{
    if (!error.cause)
        return {};
    return QStringLiteral("Cause: ") + durable::causeText(error.cause) + u'.';
}

} // namespace zerith
