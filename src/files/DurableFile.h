#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <system_error>

// The file-system end of the program's files: whole-file writes and appends that leave a
// file either as it was or wholly written whatever happens to the process, the disk or a
// second program writing the same file; that keep who may read and write it; that never
// replace a device or a fifo and never follow a link another user planted in a shared
// folder. Reads that never take in more than a small file can hold and never wait on a fifo.
// Each call answers with the cause of a failure (an errno value or a files::FileProblem);
// TextFile turns it into the program's own file errors. See DurableFile.cpp for when a copy
// is renamed over a file and when it is written in place.
namespace zerith::durable {

// Writes `bytes` as the whole content of the file at `path` (made when it does not exist).
// A link is followed (the file it names is replaced and the link kept); a device or a fifo
// is written directly, never replaced; a fifo that nobody reads is an error (ENXIO) rather
// than a wait without end.
std::error_code writeWhole(const QString &path, const QByteArray &bytes);

// Adds `bytes` to the end of the file at `path` (made when it does not exist) as one whole:
// after any kill, power cut or failed write the file holds either all of them or none.
// `titleIfEmpty` goes first when the file is new or empty, decided under the same lock, so
// that two programs making their first append at once write it once. When the file does not
// end in a line break (a line cut by another program), a CR LF is put first, so the record
// starts on a line of its own. A device or a fifo is written directly, as a shell's `>>`
// would. A link is followed: the file it names gets the bytes and the link stays.
std::error_code appendWhole(const QString &path, const QByteArray &titleIfEmpty, const QByteArray &bytes);

// Whether a whole-file write of `path` can be made now, found without touching the file.
std::error_code checkCanWrite(const QString &path);

// The content of a regular file no larger than `maxBytes`. A special file (a fifo, a device)
// is refused without reading from it, a larger file too (EFBIG).
std::error_code readSmallFile(const QString &path, qint64 maxBytes, QByteArray &bytes);

// What opening a file gives: a descriptor to close, or why there is none.
struct OpenedFile
{
    int fd = -1;
    std::error_code error;
    // A fifo or a pipe (opened without waiting for a writer; its descriptor does not block).
    bool stream = false;
};

// Opens the file for writing (made when it does not exist; emptied when `truncate`, else
// written at its end) without waiting on a fifo that nobody reads; the descriptor blocks
// again once open.
OpenedFile openForWriting(const QString &path, bool truncate);

// Opens a file to read. A regular file always; a fifo or a pipe only when `streams` is true
// (then without waiting for a writer: see waitForData); anything else is refused
// (FileProblem::NotARegularFile).
OpenedFile openForReading(const QString &path, bool streams = false);

// For a stream from openForReading: reads what is there, waiting up to `firstByteWait` for
// the first byte (nothing by then: FileProblem::NothingArrived) and then as long as a writer
// holds the other end. 0 at its end.
qint64 readStream(int fd, char *buffer, qint64 size, bool first, std::chrono::milliseconds firstByteWait,
                  std::error_code &error);

// How long a reader of a fifo waits for its first byte before it gives up.
inline constexpr std::chrono::seconds StreamFirstByteWait {5};

} // namespace zerith::durable
