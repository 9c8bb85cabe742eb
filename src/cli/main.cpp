// zerith-cli: the program's logic for scripts and batch work.

#include "cli/CliChart.h"
#include "cli/CliRunner.h"
#include "cli/HeapPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// A build with the address sanitizer checks for leaks when the program exits, which _Exit skips:
// the check is made before it.
#if defined(__SANITIZE_ADDRESS__)
#define ZERITH_CHECKS_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZERITH_CHECKS_LEAKS 1
#endif
#endif
#ifdef ZERITH_CHECKS_LEAKS
#include <sanitizer/lsan_interface.h>
#endif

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

// The chart command draws with the windows' libraries, from a module loaded for it alone (the
// other commands start without them). The module makes the application (one that can draw,
// without a display) and hands in the drawing; without it, a plain application is made and the
// chart command says why it cannot draw.
//
// Only the commands that wait for a serial port (capture, ports) need an application and its
// event loop; the others run without one, which spares a short command the event
// dispatcher's set-up (about a tenth of its time).
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    const auto command = [&](const char *name) { return argc >= 2 && std::strcmp(argv[1], name) == 0; };
    // A register's database driver is a plugin, which only an application loads.
    bool usesRegister = command("register");
    for (int i = 2; i < argc && !usesRegister; ++i)
        usesRegister = std::strcmp(argv[i], "--register") == 0 || std::strncmp(argv[i], "--register=", 11) == 0;
    if (command("capture") || command("ports") || (usesRegister && !command("chart")))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (!command("chart"))
        return nullptr;
#ifdef ZERITH_CHART_MODULE
    const QString path = QDir::cleanPath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + u'/'
                                         + QStringLiteral(ZERITH_CHART_MODULE));
    QLibrary module(path); // never unloaded: the application lives in it
    using MakeApplication = QCoreApplication *(*)(int *, char **);
    const auto make = reinterpret_cast<MakeApplication>(module.resolve("zerithChartApplication"));
    const auto draw = reinterpret_cast<zerith::ChartPictureDrawer>(module.resolve("zerithChartPictureDrawing"));
    if (make && draw) {
        zerith::setChartPictureDrawer(draw);
        return std::unique_ptr<QCoreApplication>(make(&argc, argv));
    }
    zerith::setChartPictureDrawer(nullptr, QStringLiteral("Charts cannot be drawn: %1").arg(module.errorString()));
#else
    zerith::setChartPictureDrawer(nullptr, QStringLiteral("Charts cannot be drawn: this zerith-cli was built without "
                                                          "the windows' libraries."));
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    holdClosedStandardStreams();
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    // The arguments as the application reads them: in the locale's encoding.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The program ends with _Exit once its output is written: what a command built is kept
    // rather than freed one string at a time, and the heap is grown ahead of a data file's tables.
    std::vector<std::shared_ptr<void>> keptUntilExit;
    zerith::CliProcess process;
    process.keepUntilExit = [&](std::vector<std::shared_ptr<void>> &&objects) {
        for (std::shared_ptr<void> &object : objects)
            keptUntilExit.push_back(std::move(object));
    };
    process.prepareHeap = zerith::prepareHeap;
    if (argc >= 2 && std::strcmp(argv[1], "register") == 0)
        zerith::reuseLargeBlocks();
    int code = 1;
    try {
        code = zerith::runCli(arguments, std::cout, std::cerr, process);
    } catch (const std::bad_alloc &) {
        // The command is given up with a word, never with an abort.
        std::cerr << "There is not enough memory to finish the command.\n";
    }
    // The output is written (runCli flushes it and says when it could not be); what the
    // command built is left for the system to take back with the process.
#ifdef ZERITH_CHECKS_LEAKS
    // What is kept on purpose is still reachable and not counted; anything lost fails the command.
    __lsan_do_leak_check();
#endif
    std::_Exit(code);
}
