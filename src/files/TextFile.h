#pragma once

#include "base/Result.h"
#include "files/FileProblem.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zerith {

class MessageBoxService;

// Writes the lines, each ended by CR LF, as the whole content of the file. A failed write
// leaves an existing file as it was; its owner, group, mode, ACL and links are kept. A link
// is followed (the file it names is replaced and the link kept) unless another user planted
// it in a shared folder; a device or a fifo is written directly, never replaced. Text is
// written in Windows-1252; lines with a character it cannot hold are refused before anything
// is written (FileProblem::UnwritableCharacter, the character as the detail).
Result<void> writeTextFile(const QString &path, const QStringList &lines);
// The same with the bytes given as they are.
Result<void> writeFileBytes(const QString &path, const QByteArray &bytes);
// Why writeFileBytes could not write the path now, found without touching it (for a long
// task that ends in a write: fail before the work, not after it).
Result<void> checkFileWritable(const QString &path);

// Adds the lines, each ended by CR LF, after the existing content as one whole (creating the
// file when it does not exist): after a kill, a full disk or another program appending at the
// same time, the file holds all of them or none, and the lines already in it are never
// touched. The title lines go first when the file is new or empty. See DurableFile.cpp.
Result<void> appendTextFile(const QString &path, const QStringList &lines, const QStringList &titleLines = {});

// The content of a small file read whole; a failure when it cannot be read, is larger than
// `maxBytes` (EFBIG), or is not a regular file (a fifo or a device is never read from).
Result<QByteArray> readSmallFile(const QString &path, qint64 maxBytes);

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
