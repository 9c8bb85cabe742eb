#pragma once

#include "base/Result.h"

#include <QString>

#include <memory>
#include <string>

#include <sys/types.h>

// The file a register's backup is written into: made beside the target under a name nobody
// can guess, locked while it lives, and renamed over the target once the copy is whole and
// synced, so that an earlier backup stays as it was until then. The next backup into the same
// place removes what a killed one left behind (the file, and SQLite's files beside it). A
// backup is a database, which only a plain file holds: a fifo, a device or a folder as the
// target is refused, as is a link another user planted in a shared folder.
namespace zerith {

class RegisterBackupFile final
{
public:
    // Starts a backup into `outPath`, which gets exactly the permissions `mode`.
    static Result<std::unique_ptr<RegisterBackupFile>> start(const QString &outPath, mode_t mode);
    ~RegisterBackupFile();
    RegisterBackupFile(const RegisterBackupFile &) = delete;
    RegisterBackupFile &operator=(const RegisterBackupFile &) = delete;

    // Where the copy is written until it is whole (an empty file at first).
    const std::string &temporaryPath() const { return m_temporary; }
    // Syncs the copy and renames it over the target; SQLite's files beside the copy (its
    // connection closed) are removed.
    Result<void> finish();

private:
    RegisterBackupFile() = default;
    void removeCompanions() const;

    QString m_outPath;
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_finished = false;
};

} // namespace zerith
