#pragma once

#include "base/Result.h"

#include <QString>

#include <optional>
#include <string>

#include <sys/stat.h>

// The files an SQLite register is kept in, as the file system holds them: the database, the
// files SQLite keeps beside it while it works (the write-ahead log "-wal" and its index
// "-shm", or the rollback journal "-journal") and the folder they share. SQLite takes
// whatever lies beside a database under those names, and makes them as whoever runs it: in a
// folder other users may write, that lets a stranger's file in and lets one colleague's file
// lock the others out. So, before SQLite opens anything:
//  - only companion files that could be trusted are let through: those of the database's
//    owner, of root and of this user, and, in a team's folder (one its group may write and
//    others may not), those of anyone when the group may write the database anyway;
//  - a new database gets the folder's group and the group's write permission in a team's
//    folder, and otherwise what the umask gives; an existing database keeps the mode its
//    owner set;
//  - a write-ahead log is used only in a folder no one but its owner may write and on a
//    local disk. Elsewhere the register keeps a rollback journal (kept as a file and emptied
//    after each change, so that a colleague may empty a journal another left): its readers
//    make no file at all, and a network file system, where SQLite's write-ahead log cannot
//    work, is safe from it.
// After SQLite made its files, those of this user get the database's group and mode.
namespace zerith {

class SqliteFiles final
{
public:
    // How SQLite keeps a change before it is in the database file.
    enum class Journal { WriteAheadLog, Rollback };

    // Whether a folder is on a network file system (NFS, SMB, ...). Replaceable, for tests,
    // which have no network share: setNetworkFolderCheck gives the check it replaced.
    using NetworkFolderCheck = bool (*)(const QString &folder);
    static NetworkFolderCheck setNetworkFolderCheck(NetworkFolderCheck check);

    // Looks at the database at `database` (a path free of links; the file may not exist
    // yet) and at what lies beside it, before SQLite opens anything. `shown` names the
    // register in failures.
    static Result<SqliteFiles> inspect(const std::string &database, const QString &shown);

    // The mode a new file gets from this process's umask, read without changing it.
    static mode_t umaskedMode(mode_t mode);

    bool exists() const { return m_database.has_value(); }
    bool onNetworkFileSystem() const { return m_network; }
    // Refuses companion files that may not be trusted, and ones that are no plain files,
    // naming the file, its owner and what to do.
    Result<void> checkCompanions() const;
    // Why this user may not write the register (with what would let them); empty when they
    // may.
    QString readOnlyReason() const;
    // Refuses to let a user who may only read open a register kept with a write-ahead log
    // (`writeAheadLogged`, as its header says) in a folder others share, where SQLite would
    // make its log and index as that user, shutting out those who write it.
    Result<void> checkReaderMakesNoFiles(bool writeAheadLogged) const;
    // How the register should keep its changes in this folder.
    Journal journal() const;
    // A write-ahead log with content that no open connection uses: what a program that ended
    // without closing the register left, or a file put there. It is to be checked before it
    // is taken in.
    bool unclaimedWriteAheadLog() const { return m_unclaimedLog; }
    std::string companionPath(const char *suffix) const { return m_path + suffix; }

    // Makes the empty database file with the group and mode it should have. False when it
    // exists already (another program made it meanwhile).
    Result<bool> createDatabase();
    // Removes the database file createDatabase made while it is still empty.
    void removeCreatedDatabase() const;
    // Gives the companion files this user made the database's group and mode, so that
    // whoever may write the database may write them.
    void shareCompanions() const;

private:
    SqliteFiles() = default;

    struct Companion
    {
        const char *suffix;
        std::optional<struct stat> state;
    };

    bool teamFolder() const;
    bool trusted(const struct stat &companion) const;
    bool writeAheadLogInUse() const;

    std::string m_path;
    QString m_shown;
    struct stat m_folder = {};
    std::optional<struct stat> m_database;
    Companion m_companions[3] = {{"-wal", {}}, {"-shm", {}}, {"-journal", {}}};
    bool m_network = false;
    bool m_readOnlyFileSystem = false;
    bool m_unclaimedLog = false;
    bool m_created = false;
};

} // namespace zerith
