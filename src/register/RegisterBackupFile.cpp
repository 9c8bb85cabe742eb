/*
 * Makes the file a register backup is copied into, and puts it in place of the target once the
 * copy is complete. start resolves and checks the target and removes what an interrupted backup
 * left. It then opens either an unnamed O_TMPFILE in the target's folder or a named temporary
 * beside it. The caller writes the copy through temporaryPath, and finish syncs it and renames it
 * over the target. m_unnamed and m_finished tell the destructor and removeCompanions what there is
 * to clean.
 */
#include "register/RegisterBackupFile.h"

#include "files/FileProblem.h"
#include "files/TrustedPath.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zerith {

namespace {

// The files SQLite keeps beside a database while it writes it.
const std::vector<std::string> CompanionSuffixes {"-journal", "-wal", "-shm"};

} // namespace

Result<std::unique_ptr<RegisterBackupFile>> RegisterBackupFile::start(const QString &outPath, mode_t mode,
                                                                      Naming naming)
{
    // The path is made absolute and encoded in the file-name encoding before it reaches the system
    // calls.
    const std::string target = QFile::encodeName(QFileInfo(outPath).absoluteFilePath()).toStdString();
    files::ResolvedPath resolved;
    if (const std::error_code refused = files::resolveTrusted(target, resolved))
        return failureOf(refused, outPath);
    struct stat state;
    // stat follows links, so it checks whatever the resolved target is. A folder is reported as
    // EISDIR, and any other non-regular file is refused.
    if (::stat(resolved.path.c_str(), &state) == 0) {
        if (S_ISDIR(state.st_mode))
            return systemFailure(EISDIR, outPath);
        if (!S_ISREG(state.st_mode))
            return failureOf(files::FileProblem::NotARegularFile, outPath,
                             QStringLiteral("a backup is a database, which only a plain file holds"));
    } else if (errno != ENOENT) {
        return systemFailure(errno, outPath);
    }
    // A resolved path the kernel would still follow is refused with the same message as a
    // non-plain file.
    if (resolved.kernelFollows)
        return failureOf(files::FileProblem::NotARegularFile, outPath,
                         QStringLiteral("a backup is a database, which only a plain file holds"));

    // This clears the journal, WAL and SHM files that an interrupted backup may have left beside
    // the target.
    files::removeLeftovers(resolved.path, CompanionSuffixes);
    auto file = std::unique_ptr<RegisterBackupFile>(new RegisterBackupFile);
    file->m_outPath = outPath;
    file->m_target = resolved.path;
    if (naming == Naming::UnnamedWherePossible)
        file->m_fd = ::open(files::folderOf(resolved.path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (file->m_fd >= 0) {
        file->m_unnamed = true;
        // This path lets SQLite open the unnamed file and lets finish link it, though the file has
        // no name of its own.
        file->m_temporary = "/proc/self/fd/" + std::to_string(file->m_fd);
    } else {
        file->m_fd = files::makeTemporaryBeside(resolved.path, int(mode), file->m_temporary);
        if (file->m_fd < 0)
            return systemFailure(errno, outPath);
    }
    // Exactly the mode asked for: the umask has had its say in it already.
    ::fchmod(file->m_fd, mode);
    return file;
}

RegisterBackupFile::~RegisterBackupFile()
{
    // Only an unfinished named temporary is unlinked here; an unnamed one disappears when its
    // descriptor is closed below.
    if (!m_finished && !m_unnamed && !m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        removeCompanions();
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

void RegisterBackupFile::removeCompanions() const
{
    // An unnamed copy's path is /proc/self/fd/N, and no companion files are looked for beside it.
    if (m_unnamed)
        return;
    for (const std::string &suffix : CompanionSuffixes)
        ::unlink((m_temporary + suffix).c_str());
}

Result<void> RegisterBackupFile::finish()
{
    // The data is synced before any rename, so that after a crash the target's name does not point
    // at a partly written copy.
    if (::fsync(m_fd) != 0)
        return systemFailure(errno, m_outPath);
    if (m_unnamed) {
        // Named beside the target (a name nobody can guess, which linkat never reuses), then
        // renamed over it: only a kill between the two leaves a file, which the next backup
        // removes.
        std::string named;
        int linked = -1;
        // Each attempt uses a fresh name, and only EEXIST is retried. After eight collisions
        // EEXIST is reported.
        for (int attempt = 0; attempt < 8 && linked != 0; ++attempt) {
            named = files::temporaryNameBeside(m_target);
            // AT_SYMLINK_FOLLOW makes linkat link the file that /proc/self/fd/N refers to, rather
            // than the link itself.
            linked = ::linkat(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno != EEXIST)
                return systemFailure(errno, m_outPath);
        }
        if (linked != 0)
            return systemFailure(EEXIST, m_outPath);
        // rename replaces the target in one step. If it fails, the extra name is removed so that
        // nothing stray is left beside the target.
        if (::rename(named.c_str(), m_target.c_str()) != 0) {
            const int error = errno;
            ::unlink(named.c_str());
            return systemFailure(error, m_outPath);
        }
    } else if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        return systemFailure(errno, m_outPath);
    }
    // Once the copy has been renamed, the destructor must not unlink the temporary name.
    m_finished = true;
    removeCompanions();
    // Syncing the folder makes the rename itself last through a crash. If the folder cannot be
    // opened, this step is skipped, because the copy is already in place.
    if (const int folder = ::open(files::folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace zerith
