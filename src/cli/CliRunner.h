#pragma once

#include <QStringList>

#include <iosfwd>

namespace zerith {

// Runs one zerith-cli command line (arguments without the program name), writing to `out`
// and `err`; returns the exit code: 0 success, 1 the program's error message, 2 usage.
int runCli(const QStringList &arguments, std::ostream &out, std::ostream &err);

// A failure as the windowed program would report it: its message on `err`, a line for each
// of its lines; returns the exit code 1.
int failWith(std::ostream &err, const QString &message);

} // namespace zerith
