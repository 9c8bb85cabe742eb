// The cost of adding one coupon record to a database of 10,000 records: the program's append
// (a lock, a synced copy renamed over the file) against a plain append at the end of the
// file (open, one write, close), which is fast but leaves a cut record when the process is
// killed and can take another program's record back on a failure.

#include "files/TextFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int DatabaseRecords = 10000;

const QString Record = QStringLiteral(
    "17,C1010,7.87,100,Rectangle,1,0.635,7.620,1.270,0.1600,22.58,01/01/1997,12:30,02/01/1997,12:30,744.00,"
    "10.0,9.95,0.1146,1.3495,Tank 3 bottom, north side");

// A folder holding a database of DatabaseRecords records under a heading.
struct Database
{
    Database()
    {
        QByteArray bytes = "Veldrin Corrosion Monitoring Systems\r\nCorrosion Coupon Database\r\n\r\n"
                           "Coupon Batch Job 3/5/2026\r\nSeq#,Alloy,...\r\n";
        const QByteArray line = Record.toLatin1() + "\r\n";
        for (int record = 0; record < DatabaseRecords; ++record)
            bytes += line;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("CorrosionCoupon.csv"));
};

void BM_AppendWhole(benchmark::State &state)
{
    const Database database;
    for (auto _ : state) {
        if (!zerith::appendTextFile(database.path, {Record}))
            state.SkipWithError("the append failed");
    }
    state.counters["file_MB"] = double(QFile(database.path).size()) / 1e6;
}
BENCHMARK(BM_AppendWhole)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlainAppendReference(benchmark::State &state)
{
    const Database database;
    const QByteArray line = Record.toLatin1() + "\r\n";
    for (auto _ : state) {
        QFile file(database.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
            || file.write(line) != line.size())
            state.SkipWithError("the append failed");
    }
}
BENCHMARK(BM_PlainAppendReference)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
