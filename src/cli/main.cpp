// zerith-cli: the program's logic for scripts and batch work.

#include "cli/CliRunner.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int code = zerith::runCli(arguments, std::cout, std::cerr);
    // Output that could not be written (a full disk, a closed pipe) is a failure.
    std::cout.flush();
    if (code == 0 && !std::cout)
        return 1;
    return code;
}
