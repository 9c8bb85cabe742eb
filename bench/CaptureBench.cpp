// Capturing a 1 MB instrument dump written at full speed into a pseudo-terminal: through
// the program's serial port and capture text, through the whole download center window
// (offscreen; until the capture is complete in memory and on disk, with the time the pane
// then needs to show it all as a counter), and, as the floor, `cat` reading the same kind
// of pseudo-terminal. Each run checks that the capture is byte for byte what was sent.

#include "download/DownloadCenter.h"
#include "download/DownloadWindow.h"
#include "frame/AppContext.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/WindowRegistry.h"
#include "platform/serial/QtSerialPortService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// About a megabyte of readings in the instrument's own form (CR LF line ends, so the
// capture is the same bytes).
QByteArray instrumentDump()
{
    QByteArray dump = "Veldrin Company\r\nKT2200 Corrosion Data Logger  Rev 2.10\r\nMemory Download\r\n"
                      "Probe Type: Galvanic\r\nProbe ID: GAL-7\r\nReading#,Value,Date,Time\r\n";
    for (int reading = 1; dump.size() < 1024 * 1024; ++reading)
        dump += QByteArray::number(reading) + ",0." + QByteArray::number(100 + reading % 900) + ",25/03/00,08:00\r\n";
    return dump;
}

const QByteArray Dump = instrumentDump();

// A raw pseudo-terminal pair; the far end is written by a thread at full speed.
struct Pty
{
    Pty()
    {
        char name[256] = {};
        if (::openpty(&far, &near, name, nullptr, nullptr) != 0)
            return;
        termios settings = {};
        ::tcgetattr(near, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(near, TCSANOW, &settings);
        path = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        if (writer.joinable())
            writer.join();
        ::close(far);
        ::close(near);
    }
    void play(const QByteArray &bytes)
    {
        writer = std::thread([this, bytes] {
            qsizetype done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(far, bytes.constData() + done, size_t(bytes.size() - done));
                if (n <= 0)
                    return;
                done += n;
            }
        });
    }

    int far = -1;
    int near = -1;
    QString path;
    std::thread writer;
};

class SilentMessages final : public zerith::MessageBoxService
{
public:
    zerith::MessageAnswer show(const QString &, const QString &, zerith::MessageIcon, zerith::MessageButtons) override
    {
        return zerith::MessageAnswer::Ok;
    }
};

// Runs the event loop until `done` or ten seconds have passed.
template <class Done> bool runUntil(Done done)
{
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

void BM_CaptureThroughThePort(benchmark::State &state)
{
    zerith::QtSerialPortService ports;
    for (auto _ : state) {
        Pty pty;
        const auto port = ports.createPort();
        zerith::CaptureText capture;
        port->setReceiveHandler([&](const QByteArray &chunk) { capture.receive(chunk); });
        if (!port->open(pty.path, 9600)) {
            state.SkipWithError("the pseudo-terminal could not be opened");
            return;
        }
        pty.play(Dump);
        const bool complete = runUntil([&] { return capture.text().size() >= Dump.size(); });
        if (!complete || capture.text() != Dump) {
            state.SkipWithError("the capture is not what was sent");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * Dump.size());
}
BENCHMARK(BM_CaptureThroughThePort)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureThroughTheWindow(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    SilentMessages messages;
    zerith::QtSerialPortService ports;
    zerith::Services services;
    services.messageBox = &messages;
    services.serialPorts = &ports;
    zerith::WindowRegistry windows;
    zerith::AppContext context {services, windows};
    double paneMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Pty pty;
        QFile::remove(QStringLiteral("COM1"));
        QFile::link(pty.path, QStringLiteral("COM1"));
        zerith::DownloadWindow window(context);
        window.show();
        window.runLoadStep();
        window.center().startCapture();
        if (!window.center().isPortOpen()) {
            state.SkipWithError("the pseudo-terminal could not be opened");
            break;
        }
        state.ResumeTiming();
        pty.play(Dump);
        const bool complete = runUntil([&] { return window.center().capture().text().size() >= Dump.size(); });
        state.PauseTiming();
        QElapsedTimer pane;
        pane.start();
        window.flushCapturePane();
        paneMs += pane.nsecsElapsed() / 1e6;
        state.ResumeTiming();
        if (!complete || window.center().capture().text() != Dump
            || QFile(QStringLiteral("LastCapture.txt")).size() != Dump.size()) {
            state.SkipWithError("the capture is not what was sent");
            break;
        }
    }
    QDir::setCurrent(previous);
    state.SetBytesProcessed(state.iterations() * Dump.size());
    state.counters["pane_catch_up_ms"] = benchmark::Counter(paneMs / double(qMax<qint64>(1, state.iterations())));
}
BENCHMARK(BM_CaptureThroughTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: `cat` reading the pseudo-terminal into a pipe that is read to the end.
void BM_CatReadsThePty(benchmark::State &state)
{
    for (auto _ : state) {
        Pty pty;
        int out[2];
        if (::pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t cat = ::fork();
        if (cat == 0) {
            ::dup2(pty.near, 0);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execlp("cat", "cat", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        pty.play(Dump);
        QByteArray received;
        received.reserve(Dump.size());
        char buffer[65536];
        while (received.size() < Dump.size()) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
        ::kill(cat, SIGKILL);
        ::waitpid(cat, nullptr, 0);
        ::close(out[0]);
        if (received != Dump) {
            state.SkipWithError("cat did not read what was sent");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * Dump.size());
}
BENCHMARK(BM_CatReadsThePty)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
