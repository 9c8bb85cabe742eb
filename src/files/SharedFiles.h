#pragma once

// Where the program finds its own files (the chime DING.WAV, the help document help.rtf, the
// logo): in the working folder first, so that a user's copy there wins; then in the data
// folder of the installation the running program belongs to (share/zerith beside its bin
// folder, so that an installation moved as a whole still finds them); then, for a program
// run from the build tree, in the project's resources.

#include <QString>
#include <QStringList>

namespace zerith {

// The folders searched after the working folder, in order.
QStringList sharedDataFolders();

// `name` itself when the working folder holds a file of that name, otherwise its path in the
// first of `folders` that holds one; empty when none does.
QString locateSharedFile(const QString &name, const QStringList &folders = sharedDataFolders());

} // namespace zerith
