// zerith-cli as a script meets it: exit codes when its output cannot be written, and input
// that would take unbounded memory.

#include "support/WorkingFolder.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace zerith::test;

namespace {

const QString Cli = QStringLiteral(ZERITH_CLI);
const QString ErProbe = QStringLiteral(ZERITH_SAMPLES "/er-probe-kt4400e.txt");

struct ShellRun
{
    int code = -1;
    QByteArray err;
};

// Runs a shell line in which $CLI is zerith-cli.
ShellRun shell(const QString &line)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CLI"), Cli);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), line});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + process.exitCode(),
            process.readAllStandardError()};
}

} // namespace

TEST(CliOutput, AnOutputThatCannotBeWrittenIsAFailure)
{
    const QString file = QStringLiteral(" '") + ErProbe + u'\'';
    const QStringList commands = {
        QStringLiteral("$CLI probes") + file,
        QStringLiteral("$CLI export") + file + QStringLiteral(" TANK-01"),
        QStringLiteral("$CLI stats") + file + QStringLiteral(" TANK-01"),
        QStringLiteral("$CLI coupon --alloy C1010 --length 2 --width 1 --initial-weight 10 --final-weight 9.9 "
                       "--installation-date 1/1/2020 --removal-date 2/1/2020"),
        QStringLiteral("$CLI alloy Fe=100"),
    };
    const QStringList outputs = {
        QStringLiteral(" > /dev/full"), // a full disk
        QStringLiteral(" >&-"), // no standard output at all
    };
    for (const QString &command : commands) {
        ASSERT_EQ(shell(command + QStringLiteral(" > /dev/null")).code, 0) << command.toStdString();
        for (const QString &output : outputs) {
            const ShellRun failed = shell(command + output);
            EXPECT_EQ(failed.code, 1) << (command + output).toStdString();
            EXPECT_TRUE(failed.err.startsWith("The output could not be written")) << failed.err.toStdString();
        }
        // A pipe whose reader has gone, with SIGPIPE ignored as some shells and services do.
        const ShellRun broken = shell(QStringLiteral("trap '' PIPE; { sleep 0.2; ") + command
                                      + QStringLiteral("; echo $? >&2; } | true"));
        EXPECT_TRUE(broken.err.endsWith("1\n")) << command.toStdString() << ": " << broken.err.toStdString();
    }
}

TEST(CliOutput, EndlessOrHugeInputEndsWithAMessageUnderAMemoryLimit)
{
    WorkingFolder folder;
    {
        QFile oneLine(folder.filePath(QStringLiteral("one-line.txt")));
        ASSERT_TRUE(oneLine.open(QIODevice::WriteOnly));
        ASSERT_TRUE(oneLine.resize(qint64(1) << 30));
    }
    // A device is refused before it is read; a file with a line without end is read until the
    // line is too long.
    const std::pair<QString, QByteArray> inputs[] = {
        {QStringLiteral("/dev/zero"),
         "Error in File Handling!\nCause: it is not a file (a fifo, a device or a socket).\n"},
        {folder.filePath(QStringLiteral("one-line.txt")), "Error in File Handling!\n"},
    };
    for (const auto &[input, message] : inputs) {
        const ShellRun run = shell(QStringLiteral("ulimit -v 1000000; $CLI probes '") + input + u'\'');
        EXPECT_EQ(run.code, 1) << input.toStdString();
        EXPECT_EQ(run.err, message) << input.toStdString();
    }
}
