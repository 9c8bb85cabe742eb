#include "shell/DurableFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// How an append stays whole
// -------------------------
// A database holds years of records, so an append must never cut, drop or double one, even
// when the process is killed, the disk fills up or a second program (another window, a
// script running zerith-cli) appends at the same moment. A single write() to a regular file
// is not all-or-nothing when the process dies in it, and taking back a failed write with a
// truncate can remove what another program appended in between. So every append:
//
//  1. takes an exclusive lock (flock) on the database file and holds it to the end; every
//     append of this program takes it, in any process;
//  2. checks, once locked, that the name still leads to the file it locked: the previous
//     holder may have renamed a new file over it, and a lock on the old file guards nothing
//     (when it changed, it starts again on the file now named);
//  3. decides under the lock whether the file is empty (title lines) and whether it ends in
//     a line break;
//  4. writes a copy of the file with the record added beside it, syncs it, and renames it
//     over the database. The rename is atomic: whatever happens, the name leads either to
//     the old file or to the whole new one. A failure removes the copy; the database was
//     never touched, so there is nothing to take back.
//
// A database is small (10,000 coupon records are about 2 MB), so the copy costs little next
// to the syncs. When no copy can be made beside the file (a folder the user may not write,
// a disk without room for a second copy) the record is written in place instead, still
// under the lock, and a failure is taken back by truncating to the size seen under the lock:
// no other append can have come in between. Only a kill in the middle of such an in-place
// write can leave part of a record; the next append then starts on a new line.
//
// The copy is written under a fixed hidden name beside the database (".NAME.appending"),
// only ever by the holder of the lock, so a copy left by a killed process is simply written
// over by the next append.

namespace zerith::durable {

namespace {

using namespace std::chrono_literals;

// How long an append waits for another program's append to end before it reports the file
// as in use. Appends hold the lock for milliseconds.
constexpr auto LockWait = 10s;
constexpr auto LockPoll = 2ms;
// How often an append starts again on a file renamed over the one it locked.
constexpr int MaxAttempts = 1000;

class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path finally names, following links (a link to a link included), so that the
// file is written and the links are kept. A dangling link gives the path it points to.
std::string finalTarget(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0 || std::size_t(length) >= sizeof target)
            return path;
        std::string next(target, std::size_t(length));
        if (next.empty())
            return path;
        if (next.front() != '/')
            next = folderOf(path) + '/' + next;
        path = std::move(next);
    }
    return path;
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

bool writeAllAt(int fd, const char *data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= std::size_t(written);
        offset += written;
    }
    return true;
}

bool copyContent(int from, int to, off_t size)
{
    constexpr std::size_t ChunkSize = 256 * 1024;
    std::string buffer(ChunkSize, '\0');
    off_t offset = 0;
    while (offset < size) {
        const ssize_t got = ::pread(from, buffer.data(), std::min<off_t>(off_t(ChunkSize), size - offset), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        if (!writeAll(to, buffer.data(), std::size_t(got)))
            return false;
        offset += got;
    }
    return true;
}

bool clearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// An exclusive lock within LockWait; EWOULDBLOCK when another program holds it longer.
bool lockWithin(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(LockPoll);
    }
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool endsWithLineBreak(int fd, off_t size)
{
    char last = 0;
    return size == 0 || (::pread(fd, &last, 1, size - 1) == 1 && last == '\n');
}

void syncFolder(const std::string &folder)
{
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

// Why no copy could be made beside the file, as opposed to the write itself failing: then
// the record is written in place.
bool noRoomForCopy(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT
        || error == ENAMETOOLONG || error == EEXIST || error == ELOOP || error == EISDIR;
}

struct CopyResult
{
    int error = 0;
    bool copyFailed = false; // the copy could not be made (as opposed to the rename)
};

// Step 4: a synced copy with the bytes added, renamed over the file.
CopyResult replaceWithAppended(int file, const struct stat &state, const std::string &target,
                               const std::string &added)
{
    const std::string folder = folderOf(target);
    const std::string copyPath = folder + "/." + nameOf(target) + ".appending";
    ::unlink(copyPath.c_str());
    Descriptor copy(::open(copyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!copy.valid())
        return {errno, true};
    // The copy takes the database's permissions and, where the system lets us, its owner.
    ::fchmod(copy.get(), state.st_mode & 07777);
    [[maybe_unused]] const int owned = ::fchown(copy.get(), state.st_uid, state.st_gid);
    if (!copyContent(file, copy.get(), state.st_size) || !writeAll(copy.get(), added.data(), added.size())
        || ::fsync(copy.get()) != 0 || ::close(copy.release()) != 0) {
        const int error = errno;
        ::unlink(copyPath.c_str());
        return {error, true};
    }
    if (::rename(copyPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(copyPath.c_str());
        return {error, false};
    }
    syncFolder(folder);
    return {};
}

// The fallback: the bytes written at the end under the lock, taken back on failure.
int appendInPlace(int file, off_t size, const std::string &added)
{
    if (!writeAllAt(file, added.data(), added.size(), size) || ::fdatasync(file) != 0) {
        const int error = errno;
        [[maybe_unused]] const int truncated = ::ftruncate(file, size);
        return error;
    }
    return 0;
}

} // namespace

bool isSpecialFile(const QString &path)
{
    struct stat state;
    return ::stat(localPath(path).c_str(), &state) == 0 && !S_ISREG(state.st_mode) && !S_ISDIR(state.st_mode);
}

int writeSpecialFile(const QString &path, const QByteArray &bytes)
{
    const Descriptor file(openForWriting(path, false));
    if (!file.valid())
        return errno;
    return writeAll(file.get(), bytes.constData(), std::size_t(bytes.size())) ? 0 : errno;
}

int openForWriting(const QString &path, bool truncate)
{
    Descriptor file(::open(localPath(path).c_str(),
                           O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (truncate ? O_TRUNC : O_APPEND), 0666));
    if (!file.valid() || !clearNonBlocking(file.get()))
        return -1;
    return file.release();
}

int appendWhole(const QString &path, const QByteArray &titleIfEmpty, const QByteArray &bytes)
{
    const std::string target = finalTarget(localPath(path));
    if (isSpecialFile(path)) {
        const Descriptor file(::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK));
        if (!file.valid() || !clearNonBlocking(file.get()))
            return errno;
        return writeAll(file.get(), bytes.constData(), std::size_t(bytes.size())) ? 0 : errno;
    }
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const Descriptor file(::open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666));
        if (!file.valid())
            return errno;
        struct stat locked;
        if (::fstat(file.get(), &locked) != 0)
            return errno;
        if (S_ISDIR(locked.st_mode))
            return EISDIR;
        if (!S_ISREG(locked.st_mode))
            return EINVAL;
        if (!lockWithin(file.get()))
            return errno;
        struct stat named;
        if (::stat(target.c_str(), &named) != 0 || !sameFile(named, locked))
            continue;
        if (::fstat(file.get(), &locked) != 0)
            return errno;

        std::string added;
        if (locked.st_size == 0)
            added.assign(titleIfEmpty.constData(), std::size_t(titleIfEmpty.size()));
        else if (!endsWithLineBreak(file.get(), locked.st_size))
            added = "\r\n";
        added.append(bytes.constData(), std::size_t(bytes.size()));

        const CopyResult copied = replaceWithAppended(file.get(), locked, target, added);
        if (copied.error == 0)
            return 0;
        if (copied.copyFailed && noRoomForCopy(copied.error))
            return appendInPlace(file.get(), locked.st_size, added);
        return copied.error;
    }
    return EAGAIN;
}

int checkCanWrite(const QString &path)
{
    const std::string target = finalTarget(localPath(path));
    struct stat state;
    if (::stat(target.c_str(), &state) == 0) {
        if (S_ISDIR(state.st_mode))
            return EISDIR;
        if (!S_ISREG(state.st_mode))
            return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
    }
    std::string probe = folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
    const Descriptor made(::mkostemp(probe.data(), O_CLOEXEC));
    if (!made.valid())
        return errno;
    ::unlink(probe.c_str());
    return 0;
}

int readSmallFile(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    bytes.clear();
    const std::string local = localPath(path);
    struct stat state;
    // Looked at before opening, so that opening a device has no effect on it, and again once
    // open, in case the name was given to another file in between.
    if (::stat(local.c_str(), &state) != 0)
        return errno;
    if (!S_ISREG(state.st_mode))
        return S_ISDIR(state.st_mode) ? EISDIR : EINVAL;
    const Descriptor file(::open(local.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid())
        return errno;
    if (::fstat(file.get(), &state) != 0)
        return errno;
    if (!S_ISREG(state.st_mode))
        return EINVAL;
    if (state.st_size > maxBytes)
        return EFBIG;
    // One byte past the bound is asked for, so that a file that grew since is told apart.
    try {
        bytes.resize(qsizetype(state.st_size) + 1);
    } catch (const std::bad_alloc &) {
        return ENOMEM;
    }
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > maxBytes) {
                bytes.clear();
                return EFBIG;
            }
            bytes.resize(qMin<qint64>(maxBytes + 1, qint64(have) * 2 + 4096));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + have, std::size_t(bytes.size() - have));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            bytes.clear();
            return error;
        }
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(have);
    return 0;
}

} // namespace zerith::durable
