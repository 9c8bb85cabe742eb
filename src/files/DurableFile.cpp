#include "files/DurableFile.h"

#include "base/Result.h"
#include "files/TrustedPath.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// How a file is written whole
// ---------------------------
// A database holds years of records and a worksheet a day's work, so a write must never cut,
// drop or double anything, even when the process is killed, the disk fills up or a second
// program (another window, a script running zerith-cli, a colleague) writes at the same
// moment; and it must not change who may read the file. Two ways are used:
//
//  - The copy: a copy with the change made is written beside the file under a name nobody can
//    guess, synced, given the file's owner, group, mode, ACL and extended attributes, and
//    renamed over the file. The rename is atomic: whatever happens, the name leads either to
//    the old file or to the whole new one, and readers never see a part.
//  - In place: the bytes are written into the file itself under its lock, with the room for
//    them reserved first (so that a full disk is met before a byte is written) and taken back
//    on failure (an append truncates to the size seen under the lock; a whole write puts the
//    old content back).
//
// The copy is used only when the result cannot be told from the old file: one name leads to
// it (a hard link would be broken) and this user can give the copy the old file's owner, group
// and extended attributes (root, or the owner in the file's group). Otherwise the way is in
// place, and so it is when the copy cannot be made in a folder the user may not write or cannot
// be renamed over the file (a sticky folder where the file is another user's). An append also
// goes in place for a database too large to copy cheaply, a sparse one, and a disk without room
// for a second copy; a whole write does not (a kill in its middle would leave neither content),
// it fails and leaves the file as it was. New files are always made by the copy.
//
// An append holds an exclusive lock (flock) on the database for its whole course, and once
// locked checks that the name still leads to the file it locked (the previous holder may have
// renamed a new file over it). Only a kill in the very middle of an in-place write can leave
// part of a record; the next append then starts on a new line. A reader that reads while an
// in-place write is under way may see the record in the making for that instant.
//
// Every link the program follows itself is checked as the kernel checks links in shared
// folders (TrustedPath.h), and the files are then opened without following links.

namespace zerith::durable {

namespace {

using namespace std::chrono_literals;
using files::FileProblem;

// How long a write waits for another program's append to end before it reports the file as
// in use. Appends hold the lock for milliseconds.
constexpr auto LockWait = 10s;
constexpr auto LockPoll = 2ms;
// How often an append starts again on a file renamed over the one it locked.
constexpr int MaxAttempts = 1000;
// Larger databases are appended to in place: copying them would cost time and disk.
constexpr off_t CopyLimit = 16 * 1024 * 1024;
// The largest file written whole in place (its old content is kept to put back on failure).
constexpr off_t InPlaceLimit = 256 * 1024 * 1024;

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

std::error_code systemError(int error)
{
    return {error, std::generic_category()};
}

std::error_code lastError()
{
    return systemError(errno);
}

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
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

bool readAllAt(int fd, char *data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0) {
            errno = EIO;
            return false;
        }
        data += got;
        size -= std::size_t(got);
        offset += got;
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

// Room for `length` bytes from `offset` set aside without changing what readers see, so that
// a full disk is met before anything is written. A file system that cannot set room aside is
// written without it.
bool reserve(int fd, off_t offset, off_t length)
{
    if (length <= 0)
        return true;
    for (;;) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length) == 0)
            return true;
        if (errno == EINTR)
            continue;
        return errno == EOPNOTSUPP || errno == ENOSYS;
    }
}

// Why no copy could be made beside the file, as opposed to the write itself failing: then
// the file is written in place.
bool noRoomForCopy(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT
           || error == ENAMETOOLONG || error == EEXIST || error == EMLINK;
}

bool inGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Whether a copy renamed over the file can be made that nobody could tell from it: one name
// leads to the file, and this user can give the copy its owner and group.
bool copyCanMatch(const struct stat &state)
{
    if (state.st_nlink != 1)
        return false;
    const uid_t user = ::geteuid();
    return user == 0 || (state.st_uid == user && inGroup(state.st_gid));
}

// The names of a file's extended attributes (its ACL among them, as system.posix_acl_access);
// false when they cannot be listed.
bool attributeNames(int fd, std::set<std::string> &names)
{
    names.clear();
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    std::string list(std::size_t(size), '\0');
    size = ::flistxattr(fd, list.data(), list.size());
    if (size < 0)
        return false;
    for (std::size_t start = 0; start < std::size_t(size);) {
        const std::size_t end = list.find('\0', start);
        names.insert(list.substr(start, end - start));
        start = end == std::string::npos ? std::size_t(size) : end + 1;
    }
    return true;
}

// Gives the copy the file's owner, group, mode, ACL and extended attributes; false when one of
// them cannot be given (the copy would then be another file to its readers).
bool matchAttributes(int copy, int original, const struct stat &state)
{
    struct stat made;
    if (::fstat(copy, &made) != 0)
        return false;
    if ((made.st_uid != state.st_uid || made.st_gid != state.st_gid) && ::fchown(copy, state.st_uid, state.st_gid) != 0)
        return false;
    std::set<std::string> wanted;
    std::set<std::string> present;
    if (!attributeNames(original, wanted) || !attributeNames(copy, present))
        return false;
    // What the folder's default ACL gave the copy and the file does not have goes.
    for (const std::string &name : present)
        if (!wanted.count(name) && ::fremovexattr(copy, name.c_str()) != 0)
            return false;
    for (const std::string &name : wanted) {
        const ssize_t size = ::fgetxattr(original, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        std::string value(std::size_t(size), '\0');
        const ssize_t got = ::fgetxattr(original, name.c_str(), value.data(), value.size());
        if (got < 0 || ::fsetxattr(copy, name.c_str(), value.data(), std::size_t(got), 0) != 0)
            return false;
    }
    // The mode last: setting an ACL sets the group bits from its mask, which the file's mode
    // already holds.
    if (::fchmod(copy, state.st_mode & 07777) != 0 || ::fstat(copy, &made) != 0)
        return false;
    return made.st_uid == state.st_uid && made.st_gid == state.st_gid
           && (made.st_mode & 07777) == (state.st_mode & 07777);
}

struct CopyOutcome
{
    std::error_code error;
    // The copy could not be made or put in place, and nothing was changed: the file may be
    // written in place instead.
    bool tryInPlace = false;
};

// Whether a copy that could not be made for `error` leaves the in-place way open. An append
// may go in place on a full disk (the room for its record is set aside first); a whole write
// may not, since a kill in the middle would leave neither the old content nor the new.
using InPlaceAfter = bool (*)(int error);

bool appendInPlaceAfter(int error)
{
    return noRoomForCopy(error);
}

bool writeInPlaceAfter(int error)
{
    return error == EACCES || error == EPERM;
}

// The copy: a temporary file beside `target`, filled by `fill`, given the attributes of the
// file it replaces (`original` and its `state`; none for a new file), synced and renamed over
// the target.
CopyOutcome replaceByCopy(const std::string &target, int original, const struct stat *state,
                          const std::function<bool(int)> &fill, InPlaceAfter inPlaceAfter)
{
    files::removeLeftovers(target);
    std::string copyPath;
    // A copy of an existing file is readable by its maker alone until it has the file's
    // attributes; a new file is made as the system makes new files.
    Descriptor copy(files::makeTemporaryBeside(target, state ? 0600 : 0666, copyPath));
    if (!copy.valid())
        return {lastError(), state && inPlaceAfter(errno)};
    const auto discard = [&](std::error_code error, bool tryInPlace) {
        ::unlink(copyPath.c_str());
        return CopyOutcome {error, tryInPlace};
    };
    if (state && !matchAttributes(copy.get(), original, *state))
        return discard(systemError(EPERM), true);
    if (!fill(copy.get()) || ::fsync(copy.get()) != 0) {
        const int error = errno;
        return discard(systemError(error), state && inPlaceAfter(error));
    }
    if (::rename(copyPath.c_str(), target.c_str()) != 0) {
        // A sticky folder refuses the rename over another user's file (EPERM).
        const int error = errno;
        return discard(systemError(error), state && (error == EPERM || error == EACCES));
    }
    syncFolder(files::folderOf(target));
    return {};
}

// The in-place way of an append: the bytes written at the end under the lock, taken back on
// failure.
std::error_code appendInPlace(int file, off_t size, const std::string &added)
{
    if (!reserve(file, size, off_t(added.size())))
        return lastError();
    if (!writeAllAt(file, added.data(), added.size(), size) || ::fdatasync(file) != 0) {
        const int error = errno;
        [[maybe_unused]] const int truncated = ::ftruncate(file, size);
        return systemError(error);
    }
    return {};
}

// The in-place way of a whole write: the new content over the old one, the old one put back
// on failure.
std::error_code writeInPlace(const std::string &target, int openFlags, const QByteArray &bytes)
{
    const Descriptor file(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | openFlags));
    if (!file.valid())
        return lastError();
    struct stat state;
    if (::fstat(file.get(), &state) != 0)
        return lastError();
    if (!S_ISREG(state.st_mode))
        return FileProblem::NotARegularFile;
    if (!clearNonBlocking(file.get()) || !lockWithin(file.get()) || ::fstat(file.get(), &state) != 0)
        return lastError();
    if (state.st_size > InPlaceLimit)
        return systemError(EFBIG);
    std::string old(std::size_t(state.st_size), '\0');
    if (!readAllAt(file.get(), old.data(), old.size(), 0))
        return lastError();
    const off_t size = off_t(bytes.size());
    if (!reserve(file.get(), 0, size))
        return lastError();
    if (!writeAllAt(file.get(), bytes.constData(), std::size_t(bytes.size()), 0) || ::ftruncate(file.get(), size) != 0
        || ::fdatasync(file.get()) != 0) {
        const int error = errno;
        if (writeAllAt(file.get(), old.data(), old.size(), 0) && ::ftruncate(file.get(), state.st_size) == 0)
            ::fdatasync(file.get());
        return systemError(error);
    }
    return {};
}

// Writes into a device or a fifo as a shell's redirection would, never waiting on a fifo
// that nobody reads (ENXIO).
std::error_code writeSpecial(const std::string &target, int openFlags, const char *data, std::size_t size)
{
    const Descriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | openFlags));
    if (!file.valid() || !clearNonBlocking(file.get()))
        return lastError();
    return writeAll(file.get(), data, size) ? std::error_code() : lastError();
}

// Opening flags for a resolved path: never through a link, but for the system's own links.
int noFollow(const files::ResolvedPath &resolved)
{
    return resolved.kernelFollows ? 0 : O_NOFOLLOW;
}

int statResolved(const files::ResolvedPath &resolved, struct stat &state)
{
    return resolved.kernelFollows ? ::stat(resolved.path.c_str(), &state) : ::lstat(resolved.path.c_str(), &state);
}

} // namespace

std::error_code writeWhole(const QString &path, const QByteArray &bytes)
{
    files::ResolvedPath resolved;
    if (const std::error_code error = files::resolveTrusted(localPath(path), resolved))
        return error;
    const std::string &target = resolved.path;
    const auto fill = [&](int copy) { return writeAll(copy, bytes.constData(), std::size_t(bytes.size())); };
    struct stat state;
    if (statResolved(resolved, state) != 0) {
        if (errno != ENOENT)
            return lastError();
        return replaceByCopy(target, -1, nullptr, fill, writeInPlaceAfter).error;
    }
    if (S_ISDIR(state.st_mode))
        return systemError(EISDIR);
    // A device or a fifo gets the bytes as it is; putting a regular file in its place would
    // take it away from whatever reads it (and, for root, from the whole system).
    if (!S_ISREG(state.st_mode))
        return writeSpecial(target, noFollow(resolved), bytes.constData(), std::size_t(bytes.size()));
    if (!resolved.kernelFollows && copyCanMatch(state)) {
        const Descriptor original(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (original.valid() && ::fstat(original.get(), &state) == 0 && S_ISREG(state.st_mode)) {
            const CopyOutcome copied = replaceByCopy(target, original.get(), &state, fill, writeInPlaceAfter);
            if (!copied.tryInPlace)
                return copied.error;
        }
    }
    return writeInPlace(target, noFollow(resolved), bytes);
}

std::error_code appendWhole(const QString &path, const QByteArray &titleIfEmpty, const QByteArray &bytes)
{
    files::ResolvedPath resolved;
    if (const std::error_code error = files::resolveTrusted(localPath(path), resolved))
        return error;
    const std::string &target = resolved.path;
    struct stat state;
    if (statResolved(resolved, state) == 0 && !S_ISREG(state.st_mode) && !S_ISDIR(state.st_mode))
        return writeSpecial(target, noFollow(resolved) | O_APPEND, bytes.constData(), std::size_t(bytes.size()));
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const Descriptor file(
            ::open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | noFollow(resolved), 0666));
        if (!file.valid())
            return lastError();
        struct stat locked;
        if (::fstat(file.get(), &locked) != 0)
            return lastError();
        if (S_ISDIR(locked.st_mode))
            return systemError(EISDIR);
        if (!S_ISREG(locked.st_mode))
            return FileProblem::NotARegularFile;
        if (!lockWithin(file.get()))
            return lastError();
        struct stat named;
        if (::stat(target.c_str(), &named) != 0 || !sameFile(named, locked))
            continue;
        if (::fstat(file.get(), &locked) != 0)
            return lastError();

        std::string added;
        if (locked.st_size == 0)
            added.assign(titleIfEmpty.constData(), std::size_t(titleIfEmpty.size()));
        else if (!endsWithLineBreak(file.get(), locked.st_size))
            added = "\r\n";
        added.append(bytes.constData(), std::size_t(bytes.size()));

        const bool sparse = off_t(locked.st_blocks) * 512 < locked.st_size;
        if (!resolved.kernelFollows && locked.st_size <= CopyLimit && !sparse && copyCanMatch(locked)) {
            const CopyOutcome copied = replaceByCopy(
                target, file.get(), &locked,
                [&](int copy) {
                    return copyContent(file.get(), copy, locked.st_size) && writeAll(copy, added.data(), added.size());
                },
                appendInPlaceAfter);
            if (!copied.tryInPlace)
                return copied.error;
        }
        return appendInPlace(file.get(), locked.st_size, added);
    }
    return systemError(EAGAIN);
}

std::error_code checkCanWrite(const QString &path)
{
    files::ResolvedPath resolved;
    if (const std::error_code error = files::resolveTrusted(localPath(path), resolved))
        return error;
    const std::string &target = resolved.path;
    struct stat state;
    const bool exists = statResolved(resolved, state) == 0;
    if (exists && S_ISDIR(state.st_mode))
        return systemError(EISDIR);
    if (exists && !S_ISREG(state.st_mode))
        return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? std::error_code() : lastError();
    std::string probe;
    const Descriptor made(files::makeTemporaryBeside(target, 0600, probe));
    if (made.valid()) {
        ::unlink(probe.c_str());
        return {};
    }
    const int error = errno;
    // No copy can be made, but an existing file can still be written in place.
    if (exists && writeInPlaceAfter(error) && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0)
        return {};
    return systemError(error);
}

OpenedFile openForWriting(const QString &path, bool truncate)
{
    files::ResolvedPath resolved;
    if (const std::error_code error = files::resolveTrusted(localPath(path), resolved))
        return {-1, error};
    Descriptor file(::open(
        resolved.path.c_str(),
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | noFollow(resolved) | (truncate ? O_TRUNC : O_APPEND), 0666));
    if (!file.valid() || !clearNonBlocking(file.get()))
        return {-1, lastError()};
    return {file.release(), {}};
}

OpenedFile openForReading(const QString &path, bool streams)
{
    files::ResolvedPath resolved;
    if (const std::error_code error = files::resolveTrusted(localPath(path), resolved))
        return {-1, error};
    // Looked at before opening, so that opening a device has no effect on it, and again once
    // open, in case the name was given to another file in between.
    struct stat state;
    if (::stat(resolved.path.c_str(), &state) != 0)
        return {-1, lastError()};
    const auto acceptable = [streams](const struct stat &seen) -> std::error_code {
        if (S_ISREG(seen.st_mode) || (streams && S_ISFIFO(seen.st_mode)))
            return {};
        return S_ISDIR(seen.st_mode) ? systemError(EISDIR) : make_error_code(FileProblem::NotARegularFile);
    };
    if (const std::error_code refused = acceptable(state))
        return {-1, refused};
    Descriptor file(::open(resolved.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | noFollow(resolved)));
    if (!file.valid() || ::fstat(file.get(), &state) != 0)
        return {-1, lastError()};
    if (const std::error_code refused = acceptable(state))
        return {-1, refused};
    const bool stream = S_ISFIFO(state.st_mode);
    if (!stream && !clearNonBlocking(file.get()))
        return {-1, lastError()};
    return {file.release(), {}, stream};
}

qint64 readStream(int fd, char *buffer, qint64 size, bool first, std::chrono::milliseconds firstByteWait,
                  std::error_code &error)
{
    error.clear();
    for (;;) {
        // A fifo that no program has opened for writing shows nothing, not even its end, so
        // the first byte is waited for only so long; after it, a writer holds the other end
        // and its end is seen.
        pollfd watched {fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, first ? int(firstByteWait.count()) : -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            error = lastError();
            return -1;
        }
        if (ready == 0) {
            error = FileProblem::NothingArrived;
            return -1;
        }
        const ssize_t got = ::read(fd, buffer, std::size_t(size));
        if (got >= 0)
            return got;
        if (errno != EAGAIN && errno != EINTR) {
            error = lastError();
            return -1;
        }
    }
}

std::error_code readSmallFile(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    bytes.clear();
    const OpenedFile opened = openForReading(path);
    if (opened.error)
        return opened.error;
    const Descriptor file(opened.fd);
    struct stat state;
    if (::fstat(file.get(), &state) != 0)
        return lastError();
    if (state.st_size > maxBytes)
        return systemError(EFBIG);
    // One byte past the bound is asked for, so that a file that grew since is told apart.
    try {
        bytes.resize(qsizetype(state.st_size) + 1);
    } catch (const std::bad_alloc &) {
        return systemError(ENOMEM);
    }
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > maxBytes) {
                bytes.clear();
                return systemError(EFBIG);
            }
            bytes.resize(qMin<qint64>(maxBytes + 1, qint64(have) * 2 + 4096));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + have, std::size_t(bytes.size() - have));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const std::error_code error = lastError();
            bytes.clear();
            return error;
        }
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(have);
    return {};
}

} // namespace zerith::durable
