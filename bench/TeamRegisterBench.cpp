// Importing a download into a team's register on a PostgreSQL server (one of the benchmark's
// own, on this machine's socket) beside the same into an SQLite file: a data file of 10,000
// readings all new, then another of the same 10,000 readings all there already (what a
// successive download mostly is).

#include "register/ProbeRegister.h"
#include "register/RegisterLocation.h"
#include "support/PostgresServer.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Two metal-loss elements of 5,000 daily readings each; `variant` changes the file's bytes
// (its header), not its readings.
QString writeDownload(const QString &path, int variant)
{
    QByteArray text;
    for (const char *probe : {"BIG-01", "BIG-02"}) {
        text += "Veldrin Company\r\nKT4400E Corrosion Data Logger  Rev 2." + QByteArray::number(10 + variant)
                + "\r\nMemory Download\r\nProbe Type: Metal Loss\r\nProbe Life: 10\r\nProbe ID: " + probe
                + "\r\nReading#,Value,Date,Time\r\n";
        const QDate first(2000, 1, 1);
        for (int day = 0; day < 5000; ++day) {
            const QDate date = first.addDays(day);
            text += QStringLiteral("%1,19,%2,%3/%4/%5,08:00\r\n")
                        .arg(day + 1)
                        .arg(0.1 + day * 0.001, 0, 'f', 3)
                        .arg(date.day(), 2, 10, QLatin1Char('0'))
                        .arg(date.month(), 2, 10, QLatin1Char('0'))
                        .arg(date.year())
                        .toLatin1();
        }
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

zerith::test::PostgresServer &server()
{
    static zerith::test::PostgresServer running;
    return running;
}

// range(0): 0 an SQLite file, 1 the server; range(1): 0 all new, 1 all there already.
void BM_ImportDownload(benchmark::State &state)
{
    const bool onServer = state.range(0) == 1;
    const bool allThere = state.range(1) == 1;
    if (onServer && !server().failure().isEmpty()) {
        state.SkipWithError(qPrintable(server().failure()));
        return;
    }
    QTemporaryDir dir;
    const QString first = writeDownload(dir.filePath(QStringLiteral("first.txt")), 0);
    const QString second = writeDownload(dir.filePath(QStringLiteral("second.txt")), 1);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString name = dir.filePath(QStringLiteral("r%1.sqlite").arg(round));
        if (onServer) {
            const QString database = QStringLiteral("bench_%1_%2").arg(state.range(1)).arg(round);
            server().createDatabase(database);
            name = server().uri(QStringLiteral("postgres"), database);
        }
        ++round;
        auto opened = zerith::ProbeRegister::open(*zerith::parseRegisterLocation(name));
        if (!opened) {
            state.SkipWithError(qPrintable(opened.failure().causeText()));
            return;
        }
        if (allThere && !(*opened)->importFile(first).ok()) {
            state.SkipWithError("the first download was not imported");
            return;
        }
        state.ResumeTiming();
        const auto report = (*opened)->importFile(allThere ? second : first);
        state.PauseTiming();
        if (!report || report->added + report->alreadyThere != 10000) {
            state.SkipWithError("the download was not imported whole");
            return;
        }
        opened->reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ImportDownload)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"server", "allThere"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
