// Loading corrosion data files: one block of 10,000 readings, and the duplicate-heavy worst
// case of ten copies of one 1,000-reading block, each beside a bare line split of the same
// bytes for scale.

#include "datafile/DataFileLoader.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the heading and then `readings` lines of reading number, i % 97, a value of 0.(100 + i %
// 900), a two-digit day/month/year date and 08:00. For example, i = 1 gives
// "1,1,0.101,01/01/00,08:00". The day cycles 1 to 28, the month steps every 28 readings and the
// year every 336, so dates do not repeat within the first 33,600 readings.
QByteArray block(int readings)
{
    QByteArray bytes = "Veldrin Company\r\nKT4400E Corrosion Data Logger  Rev 2.10\r\nMemory Download\r\n"
                       "Probe Type: Metal Loss\r\nProbe Life: 10\r\nProbe ID: TANK-01\r\nReading#,Value,Date,Time\r\n";
    for (int i = 1; i <= readings; ++i) {
        const int day = 1 + (i - 1) % 28;
        const int month = 1 + ((i - 1) / 28) % 12;
        const int year = ((i - 1) / 336) % 100;
        bytes += QStringLiteral("%1,%2,0.%3,%4/%5/%6,08:00\r\n")
                     .arg(i)
                     .arg(i % 97)
                     .arg(100 + i % 900)
                     .arg(day, 2, 10, QLatin1Char('0'))
                     .arg(month, 2, 10, QLatin1Char('0'))
                     .arg(year, 2, 10, QLatin1Char('0'))
                     .toLatin1();
    }
    return bytes;
}

const QByteArray &singleBlock()
{
    // The function-local static is built on first use, and the call is an argument to load or
    // split, so the bytes are made before any timed loop starts.
    static const QByteArray bytes = block(10000);
    return bytes;
}

const QByteArray &repeatedBlocks()
{
    // Each of the ten copies keeps its own heading, and load is told to expect 1,000 rows, so this
    // case counts on the loader folding the repeated readings into one.
    static const QByteArray bytes = block(1000).repeated(10);
    return bytes;
}

void load(benchmark::State &state, const QByteArray &bytes, qsizetype expectedRows)
{
    for (auto _ : state) {
        // A new loader each iteration, so no state from the previous load carries over.
        zerith::DataFileLoader loader;
        // The run is marked failed both when loading reports failure and when the row count
        // differs from the one expected.
        if (!loader.loadBytes(bytes) || loader.contents().rows.size() != expectedRows)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loader.contents().rows.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void split(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        // The scale reference only cuts at '\n' and does no parsing of fields.
        const QList<QByteArray> lines = bytes.split('\n');
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_LoadSingleBlock(benchmark::State &state)
{
    load(state, singleBlock(), 10000);
}
void BM_SplitSingleBlock(benchmark::State &state)
{
    split(state, singleBlock());
}
void BM_LoadRepeatedBlocks(benchmark::State &state)
{
    load(state, repeatedBlocks(), 1000);
}
void BM_SplitRepeatedBlocks(benchmark::State &state)
{
    split(state, repeatedBlocks());
}

BENCHMARK(BM_LoadSingleBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitSingleBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRepeatedBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitRepeatedBlocks)->Unit(benchmark::kMillisecond);

} // namespace
