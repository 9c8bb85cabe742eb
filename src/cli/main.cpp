// zerith-cli: the program's logic for scripts and batch work.

#include "cli/CliRunner.h"

#include <QCoreApplication>

#include <iostream>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A standard stream that was closed is held by /dev/null opened the wrong way round, so that
// no file opened later takes its place: output written there fails, as it must.
void holdClosedStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1)
            continue;
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    holdClosedStandardStreams();
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    try {
        return zerith::runCli(arguments, std::cout, std::cerr);
    } catch (const std::bad_alloc &) {
        // The command is given up with a word, never with an abort.
        std::cerr << "There is not enough memory to finish the command.\n";
        return 1;
    }
}
