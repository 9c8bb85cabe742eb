#pragma once

#include "cli/CliRunner.h"

#include <QStringList>

#include <sstream>
#include <string>

namespace zerith::test {

// One zerith-cli command line run in this process: its exit code and what it printed.
struct CliRun
{
    int code;
    std::string out;
    std::string err;
};

inline CliRun runCli(const QStringList &arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int code = zerith::runCli(arguments, out, err);
    return {code, out.str(), err.str()};
}

// A command line written as one string, split at blanks (no argument here holds one).
inline CliRun runCli(const char *line)
{
    return runCli(QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts));
}

} // namespace zerith::test
