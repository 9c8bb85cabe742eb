#pragma once

#include "base/Result.h"

#include <QString>

#include <memory>
#include <string>

#include <sys/types.h>

// The file a register's backup is written into: made in the target's folder without a name
// (O_TMPFILE), so that a backup killed on its way leaves nothing behind, and given a name and
// renamed over the target only once the copy is whole and synced, so that an earlier backup
// stays as it was until then. Where the file system makes no unnamed files, it is made beside
// the target under a name nobody can guess, locked while it lives, and the next backup into
// the same place removes what a killed one left (the file, and SQLite's files beside it). A
// backup is a database, which only a plain file holds: a fifo, a device or a folder as the
// target is refused, as is a link another user planted in a shared folder.
namespace zerith {

class RegisterBackupFile final
{
public:
    // Starts a backup into `outPath`, which gets exactly the permissions `mode`; in a file
    // without a name where the file system makes one, unless the copy must be made through a
    // name of its own (`named`: a register opened on it as any other).
    enum class Naming { UnnamedWherePossible, Named };
    static Result<std::unique_ptr<RegisterBackupFile>> start(const QString &outPath, mode_t mode,
                                                             Naming naming = Naming::UnnamedWherePossible);
    ~RegisterBackupFile();
    RegisterBackupFile(const RegisterBackupFile &) = delete;
    RegisterBackupFile &operator=(const RegisterBackupFile &) = delete;

    // Where the copy is written until it is whole (an empty file at first): the unnamed file
    // as /proc/self/fd/N (a link of the system's own to this program's descriptor), or the
    // named one.
    const std::string &temporaryPath() const { return m_temporary; }
    bool temporaryIsUnnamed() const { return m_unnamed; }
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
    bool m_unnamed = false;
    bool m_finished = false;
};

} // namespace zerith
