#include "shell/TextFile.h"

#include "platform/MessageBoxService.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
        return FileError{75, QStringLiteral("Path/File access error")};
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

std::optional<FileError> writeTextFile(const QString &path, const QStringList &lines)
{
    const std::optional<QByteArray> bytes = crlfLines(lines);
    if (!bytes)
        return unwritableError(lines);
    return writeFileBytes(path, *bytes);
}

std::optional<FileError> appendTextFile(const QString &path, const QStringList &lines)
{
    const std::optional<QByteArray> encoded = crlfLines(lines);
    if (!encoded)
        return unwritableError(lines);
    const QByteArray &bytes = *encoded;
    QFile file(path);
    // Unbuffered, so that nothing of a failed append is left waiting in a buffer: taking it
    // back would first try to write it out again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return openError(path);
    const qint64 before = file.size();
    if (file.write(bytes) != bytes.size()) {
        // Take back what this append wrote, so the file holds only whole lines.
        file.resize(before);
        return writeError();
    }
    return std::nullopt;
}

} // namespace zerith
