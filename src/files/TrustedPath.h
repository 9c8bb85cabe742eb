#pragma once

#include "files/FileProblem.h"

#include <string>
#include <system_error>
#include <vector>

// Where a path really leads, found the way the kernel protects users of shared folders: a
// link that another user made in a sticky folder everyone may write (/tmp, a shared drop
// folder) is not followed unless its owner is the user or the folder's owner. The program
// resolves links itself wherever it replaces a file through a rename (the rename must go to
// the file the link names, not over the link), so it must refuse what the kernel refuses.
// The rule is applied whatever fs.protected_symlinks says: a planted link is the same
// danger on a machine where the protection is off.
namespace zerith::files {

// A path followed through every link in it, each checked by the rule above.
struct ResolvedPath
{
    // Absolute and free of links (but for the last part when `kernelFollows`); for a file
    // that does not exist yet, where it would be made.
    std::string path;
    // The last part is one of the system's own links (/proc/self/fd/1 and the like), whose
    // target is no path: it must be opened through its name.
    bool kernelFollows = false;
};

// `path` resolved, or why it cannot be: a link that may not be followed
// (FileProblem::LinkFromAnotherUser), too many links (ELOOP), a part that is missing
// (ENOENT; only the last part may be missing) or not a folder (ENOTDIR).
std::error_code resolveTrusted(const std::string &path, ResolvedPath &resolved);

std::string folderOf(const std::string &path);
std::string nameOf(const std::string &path);

// A temporary file beside `target` under a name nobody can guess, made with O_EXCL (never an
// existing file, never through a link) and locked while it lives, so that `removeLeftovers`
// can tell a copy in the making from one a killed program left. Its name fits the system's
// limit whatever the length of the target's name. -1 with errno when none can be made.
int makeTemporaryBeside(const std::string &target, int mode, std::string &madePath);

// A name for a new entry beside `target` that no one can guess (for a link to be made with
// symlink(), which fails rather than reuse a name).
std::string temporaryNameBeside(const std::string &target);

// Removes the temporary files of this user for `target` that no living program holds: what a
// program killed in the middle of a save or an append left behind. Other users' files, and
// everything else in the folder, are left alone. A temporary file's name with one of
// `companionSuffixes` after it (the files a database keeps beside it) is removed with it, and
// also when the temporary file it went with is gone.
void removeLeftovers(const std::string &target, const std::vector<std::string> &companionSuffixes = {});

} // namespace zerith::files
