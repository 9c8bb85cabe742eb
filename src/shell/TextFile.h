#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zerith {

class MessageBoxService;

// Why a file could not be written, as the program reports it: a number and a description
// (70 "Permission denied" for a file or folder that cannot be written).
struct FileError
{
    int number = 0;
    QString description;
};

inline constexpr int PermissionDeniedError = 70;
inline constexpr int UnwritableCharacterError = 93;

// Writes the lines, each ended by CR LF, as the whole content of the file. An existing file
// is replaced only once the new content is complete: a failed write leaves it as it was.
// Text is written in Windows-1252; lines with a character it cannot hold are refused before
// anything is written.
std::optional<FileError> writeTextFile(const QString &path, const QStringList &lines);
// The same with the bytes given as they are.
std::optional<FileError> writeFileBytes(const QString &path, const QByteArray &bytes);

// Adds the lines, each ended by CR LF, after the existing content (creating the file when
// it does not exist). The lines already in the file are never touched.
std::optional<FileError> appendTextFile(const QString &path, const QStringList &lines);

// The message for a file that could not be written: the path, and the advice to check that
// it is not write protected or in use.
QString fileWriteErrorMessage(const QString &path);

// The bytes of lines ended by CR LF, in Windows-1252 as data files are read; nothing when a
// character cannot be written.
std::optional<QByteArray> crlfLines(const QStringList &lines);

// Whether the lines can be written as they are; otherwise the message naming the first
// character that cannot (refused input: critical icon, title "Error!") and false.
bool checkWritable(const QStringList &lines, MessageBoxService &messages);

} // namespace zerith
