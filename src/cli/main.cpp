// zerith-cli: the program's logic for scripts and batch work.

#include "cli/CliRunner.h"

#include <QCoreApplication>

#include <iostream>
#include <new>

int main(int argc, char *argv[])
{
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
