#include "files/TrustedPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zerith::files {

namespace {

// A temporary file's name: a dot, the target's name (cut to fit), this marker and six
// random letters or digits.
constexpr char TemporaryMarker[] = ".zerith-";
constexpr std::size_t RandomLetters = 6;
constexpr std::size_t MarkerLength = sizeof TemporaryMarker - 1;
constexpr int MaxLinks = 40;

// The start of every temporary name for `name`: the name cut so that the whole fits in
// NAME_MAX bytes, never inside a UTF-8 character.
std::string temporaryPrefix(const std::string &name)
{
    const std::size_t room = NAME_MAX - 1 - MarkerLength - RandomLetters;
    std::size_t length = std::min(name.size(), room);
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return '.' + name.substr(0, length) + TemporaryMarker;
}

std::string randomLetters()
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[RandomLetters];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
        // Without the system's random numbers, the clock and the process still make a name
        // that O_EXCL keeps from ever being an existing file.
        unsigned long seed
            = static_cast<unsigned long>(::getpid()) * 2654435761UL ^ static_cast<unsigned long>(std::time(nullptr));
        for (unsigned char &byte : random) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string letters;
    for (const unsigned char byte : random)
        letters += Letters[byte % (sizeof Letters - 1)];
    return letters;
}

std::vector<std::string> partsOf(const std::string &path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

std::string joined(const std::string &folder, const std::string &name)
{
    return folder == "/" ? '/' + name : folder + '/' + name;
}

// The kernel's rule for following a link (fs.protected_symlinks): allowed when the user owns
// the link, when the folder holding it is not both sticky and writable by everyone, or when
// the folder's owner owns the link.
bool mayFollow(const struct stat &link, const std::string &folder)
{
    const uid_t user = ::geteuid();
    if (link.st_uid == user)
        return true;
    struct stat holder;
    if (::stat(folder.c_str(), &holder) != 0)
        return false;
    const bool shared = (holder.st_mode & S_ISVTX) && (holder.st_mode & S_IWOTH);
    return !shared || holder.st_uid == link.st_uid;
}

bool onlyDotsLeft(const std::deque<std::string> &pending)
{
    for (const std::string &part : pending)
        if (part != ".")
            return false;
    return true;
}

} // namespace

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

std::error_code resolveTrusted(const std::string &path, ResolvedPath &resolved)
{
    resolved = {};
    if (path.empty())
        return std::error_code(ENOENT, std::generic_category());
    std::string done = "/";
    if (path.front() != '/') {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here) == nullptr)
            return std::error_code(errno, std::generic_category());
        done = here;
    }
    const std::vector<std::string> parts = partsOf(path);
    std::deque<std::string> pending(parts.begin(), parts.end());
    int links = 0;
    while (!pending.empty()) {
        const std::string part = std::move(pending.front());
        pending.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            // `done` holds no link, so its parent is the folder above it.
            done = folderOf(done);
            continue;
        }
        const std::string next = joined(done, part);
        struct stat state;
        if (::lstat(next.c_str(), &state) != 0) {
            const int error = errno;
            if (error == ENOENT && onlyDotsLeft(pending)) {
                resolved.path = next;
                return {};
            }
            return std::error_code(error, std::generic_category());
        }
        if (S_ISLNK(state.st_mode)) {
            if (++links > MaxLinks)
                return std::error_code(ELOOP, std::generic_category());
            if (!mayFollow(state, done))
                return FileProblem::LinkFromAnotherUser;
            char target[PATH_MAX];
            const ssize_t length = ::readlink(next.c_str(), target, sizeof target);
            if (length < 0)
                return std::error_code(errno, std::generic_category());
            if (std::size_t(length) >= sizeof target)
                return std::error_code(ENAMETOOLONG, std::generic_category());
            const std::string to(target, std::size_t(length));
            // The system's own links to open files (/proc/self/fd/N, what /dev/stdin leads to)
            // may name no path at all ("pipe:[42]") or a file since deleted: such a link is
            // opened through its own name, and the kernel follows it.
            if (next.rfind("/proc/", 0) == 0 && onlyDotsLeft(pending)) {
                resolved.path = next;
                resolved.kernelFollows = true;
                return {};
            }
            if (to.empty())
                return std::error_code(ENOENT, std::generic_category());
            const std::vector<std::string> targetParts = partsOf(to);
            pending.insert(pending.begin(), targetParts.begin(), targetParts.end());
            if (to.front() == '/')
                done = "/";
            continue;
        }
        if (!onlyDotsLeft(pending) && !S_ISDIR(state.st_mode))
            return std::error_code(ENOTDIR, std::generic_category());
        done = next;
    }
    resolved.path = done;
    return {};
}

int makeTemporaryBeside(const std::string &target, int mode, std::string &madePath)
{
    const std::string prefix = joined(folderOf(target), temporaryPrefix(nameOf(target)));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix + randomLetters();
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Locked at once and for its whole life: an unlocked one is a leftover.
        ::flock(fd, LOCK_EX);
        madePath = std::move(candidate);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

std::string temporaryNameBeside(const std::string &target)
{
    return joined(folderOf(target), temporaryPrefix(nameOf(target)) + randomLetters());
}

void removeLeftovers(const std::string &target, const std::vector<std::string> &companionSuffixes)
{
    const std::string folder = folderOf(target);
    const std::string prefix = temporaryPrefix(nameOf(target));
    DIR *listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    const int folderFd = ::dirfd(listing);
    const uid_t user = ::geteuid();
    // Ours, a plain file, and still the file of that name.
    const auto removable = [&](const char *name, int fd, struct stat &state) {
        struct stat named;
        return ::fstat(fd, &state) == 0 && S_ISREG(state.st_mode) && state.st_uid == user
               && ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == state.st_dev
               && named.st_ino == state.st_ino;
    };
    std::vector<std::string> companions;
    while (const dirent *entry = ::readdir(listing)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (length < prefix.size() + RandomLetters || std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        if (length > prefix.size() + RandomLetters) {
            companions.emplace_back(entry->d_name);
            continue;
        }
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat state;
        // Held by no living program.
        if (removable(entry->d_name, fd, state) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    // A companion goes when the temporary file it went with is gone (removed above, or by
    // the program that made it).
    for (const std::string &name : companions) {
        const std::size_t baseLength = prefix.size() + RandomLetters;
        const std::string suffix = name.substr(baseLength);
        bool known = false;
        for (const std::string &companion : companionSuffixes)
            known = known || suffix == companion;
        struct stat base;
        if (!known || ::fstatat(folderFd, name.substr(0, baseLength).c_str(), &base, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        // (Opened only to be looked at: the temporary file it went with, and any lock on it, are gone.)
        const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat state;
        if (removable(name.c_str(), fd, state))
            ::unlinkat(folderFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(listing);
}

} // namespace zerith::files
