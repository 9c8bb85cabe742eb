// zerith-cli: the program's logic for scripts and batch work.

#include "cli/CliRunner.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return zerith::runCli(arguments, std::cout, std::cerr);
}
