#include "cli/CliRunner.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zerith;

namespace {

struct CliRun
{
    int code;
    std::string out;
    std::string err;
};

CliRun run(const QStringList &arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int code = runCli(arguments, out, err);
    return {code, out.str(), err.str()};
}

} // namespace

TEST(Cli, VersionAndUsage)
{
    const CliRun version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "zerith-cli 3.1.9\n");

    for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("no-such-command")}}) {
        const CliRun usage = run(arguments);
        EXPECT_EQ(usage.code, 2);
        EXPECT_TRUE(usage.out.empty());
        EXPECT_NE(usage.err.find("usage: zerith-cli"), std::string::npos);
    }
}
