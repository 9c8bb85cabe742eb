#include "register/RegisterBackupFile.h"

#include "files/FileProblem.h"
#include "files/TrustedPath.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zerith {

namespace {

// The files SQLite keeps beside a database while it writes it.
const std::vector<std::string> CompanionSuffixes {"-journal", "-wal", "-shm"};

} // namespace

Result<std::unique_ptr<RegisterBackupFile>> RegisterBackupFile::start(const QString &outPath, mode_t mode)
{
    const std::string target = QFile::encodeName(QFileInfo(outPath).absoluteFilePath()).toStdString();
    files::ResolvedPath resolved;
    if (const std::error_code refused = files::resolveTrusted(target, resolved))
        return failureOf(refused, outPath);
    struct stat state;
    if (::stat(resolved.path.c_str(), &state) == 0) {
        if (S_ISDIR(state.st_mode))
            return systemFailure(EISDIR, outPath);
        if (!S_ISREG(state.st_mode))
            return failureOf(files::FileProblem::NotARegularFile, outPath,
                             QStringLiteral("a backup is a database, which only a plain file holds"));
    } else if (errno != ENOENT) {
        return systemFailure(errno, outPath);
    }
    if (resolved.kernelFollows)
        return failureOf(files::FileProblem::NotARegularFile, outPath,
                         QStringLiteral("a backup is a database, which only a plain file holds"));

    files::removeLeftovers(resolved.path, CompanionSuffixes);
    auto file = std::unique_ptr<RegisterBackupFile>(new RegisterBackupFile);
    file->m_outPath = outPath;
    file->m_target = resolved.path;
    file->m_fd = files::makeTemporaryBeside(resolved.path, int(mode), file->m_temporary);
    if (file->m_fd < 0)
        return systemFailure(errno, outPath);
    // Exactly the mode asked for: the umask has had its say in it already.
    ::fchmod(file->m_fd, mode);
    return file;
}

RegisterBackupFile::~RegisterBackupFile()
{
    if (!m_finished && !m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        removeCompanions();
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

void RegisterBackupFile::removeCompanions() const
{
    for (const std::string &suffix : CompanionSuffixes)
        ::unlink((m_temporary + suffix).c_str());
}

Result<void> RegisterBackupFile::finish()
{
    if (::fsync(m_fd) != 0)
        return systemFailure(errno, m_outPath);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return systemFailure(errno, m_outPath);
    m_finished = true;
    removeCompanions();
    if (const int folder = ::open(files::folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace zerith
