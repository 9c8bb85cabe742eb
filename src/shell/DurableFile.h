#pragma once

#include <QByteArray>
#include <QString>

// The file-system end of the program's text files: appends that leave a record whole or
// absent whatever happens to the process, the disk or a second program writing the same
// file; writes that never replace a device or a fifo; reads that never take in more than a
// small file can hold. Each call answers with the system's error number (errno), 0 when all
// went well; TextFile turns it into the program's own file errors.
namespace zerith::durable {

// Adds `bytes` to the end of the file at `path` (made when it does not exist) as one whole:
// after any kill, power cut or failed write the file holds either all of them or none.
// `titleIfEmpty` goes first when the file is new or empty, decided under the same lock, so
// that two programs making their first append at once write it once. When the file does not
// end in a line break (a line cut by another program), a CR LF is put first, so the record
// starts on a line of its own. A device or a fifo is written directly, as a shell's `>>`
// would. A link is followed: the file it names gets the bytes and the link stays.
int appendWhole(const QString &path, const QByteArray &titleIfEmpty, const QByteArray &bytes);

// Whether the path names something that exists and is neither a regular file nor a folder
// (a device, a fifo, a socket), following links.
bool isSpecialFile(const QString &path);

// Writes the bytes directly into a special file, as a shell's `>` would; a fifo that nobody
// reads is an error (ENXIO) rather than a wait without end.
int writeSpecialFile(const QString &path, const QByteArray &bytes);

// Whether a whole-file write of `path` can be made now: for a regular or a new file, a
// temporary file can be made beside the file the path names; for a special file, it may be
// written. Nothing is left behind and the file itself is not touched.
int checkCanWrite(const QString &path);

// The content of a regular file no larger than `maxBytes`. A special file (a fifo, a device)
// is refused without reading from it (EINVAL), a larger file too (EFBIG).
int readSmallFile(const QString &path, qint64 maxBytes, QByteArray &bytes);

// Opens the file for writing (made when it does not exist; emptied when `truncate`, else
// written at its end) without waiting on a fifo that nobody reads; the descriptor (blocking
// again once open), or -1 with errno set.
int openForWriting(const QString &path, bool truncate);

} // namespace zerith::durable
