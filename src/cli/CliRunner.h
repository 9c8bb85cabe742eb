#pragma once

#include <QString>
#include <QStringList>

#include <iosfwd>
#include <string>

namespace zerith {

// Runs one zerith-cli command line (arguments without the program name), writing to `out`
// and `err`; returns the exit code: 0 success, 1 the program's error message, 2 usage.
int runCli(const QStringList &arguments, std::ostream &out, std::ostream &err);

// A failure as the windowed program would report it: its message on `err`, a line for each
// of its lines; returns the exit code 1.
int failWith(std::ostream &err, const QString &message);

// A command line that `command` cannot run: what is wrong, the command's usage and where its
// options are listed, on `err`; returns the exit code 2.
int usageError(std::ostream &err, const QString &command, const QString &problem);

// The UTF-8 bytes of a text, as everything is printed.
inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace zerith
