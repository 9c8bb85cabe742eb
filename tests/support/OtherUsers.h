#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <sys/types.h>

// Colleagues sharing folders, for the tests of files in folders several users write: spare
// user and group ids (no account is needed for them), a job run as one of them in a child
// process, and the folders such a team shares. Becoming another user needs root, which CI
// has; without it `available()` is false and says why.
namespace zerith::test {

struct OtherUser
{
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups; // supplementary groups
};

inline constexpr gid_t TeamGroup = 4300;
// Alice and Bob are in the team; Carol is not.
inline const OtherUser Alice {4201, 4201, {TeamGroup}};
inline const OtherUser Bob {4202, 4202, {TeamGroup}};
inline const OtherUser Carol {4203, 4203, {}};

// Whether this process can run jobs as other users; the reason when it cannot.
bool canBecomeOtherUsers(QString *whyNot = nullptr);

// Runs `job` in a child process as `user` and gives its result (the child's exit status;
// -1 when the child could not become the user or died).
int runAs(const OtherUser &user, const std::function<int()> &job);

// Makes `path` belong to `user` (a link itself, not what it leads to).
bool giveTo(const QString &path, const OtherUser &user, gid_t group = gid_t(-1));

// A folder tree as a plant's engineers share it: `shared` is writable by everyone and sticky
// (as /tmp), `team` is the team's project folder (group-writable, new files in the team's
// group), `private` is root's own. The tree is removed at the end.
class SharedFolders
{
public:
    SharedFolders();
    QString shared(const QString &name = {}) const;
    QString team(const QString &name = {}) const;
    QString privateFile(const QString &name) const;

private:
    QTemporaryDir m_root;
};

// fs.protected_symlinks switched on for the life of the object and put back after, so that
// the kernel's own refusal can be set beside the program's.
class ProtectedSymlinks
{
public:
    ProtectedSymlinks();
    ~ProtectedSymlinks();
    ProtectedSymlinks(const ProtectedSymlinks &) = delete;
    ProtectedSymlinks &operator=(const ProtectedSymlinks &) = delete;
    bool on() const { return m_on; }

private:
    QByteArray m_before;
    bool m_on = false;
};

} // namespace zerith::test
