#include "cli/CliRunner.h"

#include "Version.h"

#include <ostream>

namespace zerith {

namespace {

constexpr const char *Usage =
    "usage: zerith-cli COMMAND [ARGUMENTS]\n"
    "       zerith-cli --version\n";

} // namespace

int runCli(const QStringList &arguments, std::ostream &out, std::ostream &err)
{
    if (arguments.size() == 1 && arguments[0] == QLatin1String("--version")) {
        out << "zerith-cli " << VersionText << "\n";
        return 0;
    }
    err << Usage;
    return 2;
}

} // namespace zerith
