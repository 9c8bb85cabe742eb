#pragma once

#include "base/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace zerith {

class DataFileLoader;
class ProbeDataSet;
struct CliArguments;
struct CliOptionHelp;

// What the program running the commands decides for its whole process. zerith-cli ends with
// _Exit once its output is written and lets the system take its memory back at once, where
// freeing a data file's tables one string at a time costs about as much as sorting them; a
// program that runs commands and goes on (a test) keeps the defaults, which free everything.
struct CliProcess
{
    // Takes the objects a command built once its output is written; empty: they are freed.
    std::function<void(std::vector<std::shared_ptr<void>> &&)> keepUntilExit;
    // Gets the next `bytes` of the heap ready for a data file's many small tables; empty: nothing.
    std::function<void(std::size_t)> prepareHeap;
};

// Runs one zerith-cli command line (arguments without the program name), writing to `out`
// and `err`; returns the exit code: 0 success, 1 the program's error message, 2 usage.
int runCli(const QStringList &arguments, std::ostream &out, std::ostream &err, const CliProcess &process = {});

// One command's run: the objects it builds that live until its output is written, and what the
// process does for a data file's tables. Every command reaches it through its arguments.
class CommandRun
{
public:
    explicit CommandRun(const CliProcess &process)
        : m_process(process)
    {
    }
    ~CommandRun();
    CommandRun(const CommandRun &) = delete;
    CommandRun &operator=(const CommandRun &) = delete;

    template <typename T> T &keep(std::unique_ptr<T> object)
    {
        T &kept = *object;
        m_objects.push_back(std::shared_ptr<void>(std::move(object)));
        return kept;
    }
    void prepareHeap(std::size_t bytes) const;

private:
    const CliProcess &m_process;
    std::vector<std::shared_ptr<void>> m_objects;
};

// Why a command stops, as its exit code: a command line it cannot run, or any other failure.
// A command's steps answer with a Failure of this cause whose detail is the whole text to
// print; reportFailure prints it and gives the exit code.
enum class CommandProblem { Failed = 1, Usage = 2 };
std::error_code make_error_code(CommandProblem problem);

// A failure as the windowed program would report it: its message, printed a line for each of
// its lines (exit code 1).
Failure commandFailure(const QString &message);
// A command line that `command` cannot run: what is wrong, the command's usage and where its
// options are listed (exit code 2).
Failure usageFailure(const QString &command, const QString &problem);
// Prints a command's failure on `err` (any other failure as its cause) and returns its exit code.
int reportFailure(std::ostream &err, const Failure &failure);

// commandFailure and usageFailure printed at once; they return the exit code.
int failWith(std::ostream &err, const QString &message);
int usageError(std::ostream &err, const QString &command, const QString &problem);
// The message with the cause of `failure` under it ("Cause: no such file or folder.").
int failWith(std::ostream &err, const QString &message, const Failure &failure);

// The program's message with the system's cause of the failure on a line under it, as the
// command line reports it ("Cause: no such file or folder.").
QString withCause(const QString &message, const Failure &failure);

// A command line's options that may be given once only: the problem when one is repeated.
QString repeatedOption(const CliArguments &args, const QStringList &names);

// Opens the data table of a probe as CONTINUE would, with the given readings excluded as a
// double-click on each would exclude them; fails with the command's failure to report.
Result<void> openProbeTable(CommandRun &run, const QString &file, const QString &probe, const QStringList &excluded,
                            ProbeDataSet &table, DataFileLoader *usedLoader = nullptr);

// The --help lines shared by several commands.
QList<CliOptionHelp> exclusionHelp();
extern const CliOptionHelp JsonHelp;

// The UTF-8 bytes of a text, as everything is printed.
inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace zerith

template <> struct std::is_error_code_enum<zerith::CommandProblem> : std::true_type
{
};
