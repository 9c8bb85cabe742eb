// The probe register's window on a large register: 1,000 probes of 1,000 readings each, from
// the window's making until its table is on the screen, beside the register's own query of
// the probe list (what the window adds is the difference); and a probe's 100,000-reading
// history, from the double-click until its table is on the screen, and its chart.

#include "chart/ChartWindows.h"
#include "frame/AppContext.h"
#include "frame/ChartDefaults.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/SystemClock.h"
#include "platform/qt/WindowRegistry.h"
#include "register/ProbeHistoryWindow.h"
#include "register/ProbeRegister.h"
#include "register/RegisterWindow.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Prints any message to stderr and answers Ok, so an unexpected dialog shows up in the run's
// output without stopping it.
class SilentMessages final : public zerith::MessageBoxService
{
public:
    zerith::MessageAnswer show(const QString &text, const QString &, zerith::MessageIcon,
                               zerith::MessageButtons) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return zerith::MessageAnswer::Ok;
    }
};

// A data file of `probes` metal-loss elements named from `firstProbe` on, each with `readings`
// six-hourly readings, from the `firstReading`th (counted from 0) on, from the first of
// January 2000.
QByteArray dataFile(int firstProbe, int probes, int firstReading, int readings)
{
    QByteArray text;
    // About 34 bytes a reading is only an estimate to avoid regrowing the array; a wrong guess
    // costs reallocations, not correctness.
    text.reserve(qsizetype(probes) * readings * 34);
    const QDate firstDay(2000, 1, 1);
    for (int p = firstProbe; p < firstProbe + probes; ++p) {
        text += "Veldrin Company\r\nKT4400E Corrosion Data Logger  Rev 2.10\r\nMemory Download\r\n"
                "Probe Type: Metal Loss\r\nProbe Life: 10\r\nProbe ID: P"
                + QByteArray::number(p) + "\r\nReading#,Value,Date,Time\r\n";
        for (int r = firstReading; r < firstReading + readings; ++r) {
            // Four readings a day, six hours apart. For example, r = 5 falls on 2/1/2000 at 6:00,
            // and for probe P0 its value is 0.1 + 0.0005 = "0.1005".
            const QDate day = firstDay.addDays(r / 4);
            text += QByteArray::number(r + 1) + ",19," + QByteArray::number(0.1 + r * 0.0001 + (p % 7) * 0.01, 'f', 4)
                    + "," + QByteArray::number(day.day()) + "/" + QByteArray::number(day.month()) + "/"
                    + QByteArray::number(day.year()) + "," + QByteArray::number((r % 4) * 6) + ":00\r\n";
        }
    }
    return text;
}

// A register made once for the run: the files written to a temporary folder and imported,
// 10,000 readings a file (as many as a data file holds).
QString makeRegister(const QTemporaryDir &dir, const QString &name, int probes, int readings)
{
    // Files are kept to at most 10,000 readings. For 1,000 probes of 1,000 readings this gives 100
    // files of 10 probes. For 1 probe of 100,000 readings, qMax lifts 0 to 1, giving ten files of
    // 10,000 readings starting at readings 0, 10,000, and so on.
    const int probesPerFile = qMax(1, 10000 / readings);
    const int readingsPerFile = qMin(readings, 10000);
    const QString path = dir.filePath(name);
    zerith::RegisterLocation location;
    location.path = path;
    auto opened = zerith::ProbeRegister::open(location);
    // Any failure returns an empty path instead of the register's path.
    if (!opened)
        return {};
    QElapsedTimer timer;
    timer.start();
    for (int first = 0; first < probes; first += probesPerFile) {
        for (int reading = 0; reading < readings; reading += readingsPerFile) {
            // The register name, first probe and first reading together make each file name
            // distinct within the folder.
            const QString file = dir.filePath(QStringLiteral("%1-%2-%3.txt").arg(name).arg(first).arg(reading));
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                return {};
            // qMin trims the last group of probes when `probes` is not a multiple of
            // probesPerFile.
            out.write(dataFile(first, qMin(probesPerFile, probes - first), reading, readingsPerFile));
            out.close();
            // The first failed import stops the build and prints its cause, and no further files
            // are written.
            if (const auto imported = (*opened)->importFile(file); !imported) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(imported.failure().causeText()));
                return {};
            }
        }
    }
    // The build time goes to stderr only; it is not part of any benchmark's result.
    std::fprintf(stderr, "%s: %d probes of %d readings imported in %.1f s\n", qPrintable(name), probes, readings,
                 timer.nsecsElapsed() / 1e9);
    return path;
}

struct Setting
{
    QTemporaryDir dir;
    SilentMessages messages;
    zerith::SystemClock clock;
    zerith::Services services;
    zerith::WindowRegistry windows;
    zerith::AppContext context {services, windows};
    zerith::ChartDefaults chartDefaults;
    QString manyProbes;
    QString longHistory;

    // The message box and clock are set before the chart windows are registered and before the two
    // registers are built, both in this constructor.
    Setting()
    {
        services.messageBox = &messages;
        services.clock = &clock;
        zerith::registerChartWindows(context, chartDefaults);
        manyProbes = makeRegister(dir, QStringLiteral("many-probes.sqlite"), 1000, 1000);
        longHistory = makeRegister(dir, QStringLiteral("long-history.sqlite"), 1, 100000);
    }
};

// A function-local static, so the two registers are built once, on the first benchmark that asks,
// and shared by all three benchmarks.
Setting &setting()
{
    static Setting s;
    return s;
}

zerith::RegisterLocation fileLocation(const QString &path)
{
    zerith::RegisterLocation location;
    location.path = path;
    return location;
}

void BM_RegisterProbeListQuery(benchmark::State &state)
{
    Setting &s = setting();
    auto opened = zerith::ProbeRegister::open(fileLocation(s.manyProbes));
    if (!opened) {
        state.SkipWithError("no register");
        return;
    }
    for (auto _ : state) {
        // The run fails unless the query succeeds and returns exactly the 1,000 probes imported.
        const auto probes = (*opened)->probes(QDate::currentDate());
        if (!probes || probes->size() != 1000) {
            state.SkipWithError("the register's probes are not all there");
            break;
        }
    }
}
BENCHMARK(BM_RegisterProbeListQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegisterWindowShown(benchmark::State &state)
{
    Setting &s = setting();
    for (auto _ : state) {
        // A new window each iteration, so the timed span covers its making, its load step, the
        // repaint and the pending events.
        zerith::RegisterWindow window(s.context, fileLocation(s.manyProbes));
        window.show();
        window.runLoadStep();
        // The table is found by its object name.
        auto *table = window.findChild<QTableView *>(QStringLiteral("probeTable"));
        table->viewport()->repaint();
        QCoreApplication::processEvents();
        if (table->model()->rowCount() != 1000) {
            state.SkipWithError("the window does not show the 1,000 probes");
            break;
        }
    }
}
BENCHMARK(BM_RegisterWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistoryOf100000ReadingsShownAndCharted(benchmark::State &state)
{
    Setting &s = setting();
    // The register window is made once outside the loop, so only the opening of the history and
    // its chart is timed.
    zerith::RegisterWindow window(s.context, fileLocation(s.longHistory));
    window.show();
    window.runLoadStep();
    double chartMs = 0;
    for (auto _ : state) {
        zerith::ProbeHistoryWindow *history = window.openHistory(QStringLiteral("P0"));
        if (!history) {
            state.SkipWithError("no history");
            break;
        }
        // The reading table is painted before the chart timer starts, so the table's cost is not
        // counted in chart_ms.
        history->findChild<QTableView *>(QStringLiteral("readingTable"))->viewport()->repaint();
        QElapsedTimer chart;
        chart.start();
        history->showChart();
        QCoreApplication::processEvents();
        // The chart's time is also inside the timed span; it is summed here and reported per
        // iteration at the end.
        chartMs += chart.nsecsElapsed() / 1e6;
        // Teardown is untimed: the chart window is unloaded by its name, the history is deleted,
        // and events are processed so pending work is done before the next iteration.
        state.PauseTiming();
        s.windows.unload(zerith::ProbeHistoryWindow::chartWindowName(QStringLiteral("P0")));
        delete history;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // qMax keeps the division defined when no iteration ran.
    state.counters["chart_ms"] = benchmark::Counter(chartMs / double(qMax<qint64>(1, state.iterations())));
}
// Fixed at three iterations because each one opens and charts a 100,000-reading history.
BENCHMARK(BM_HistoryOf100000ReadingsShownAndCharted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
