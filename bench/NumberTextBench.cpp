// Number texts and date conversion run for every cell of a table or chart; these keep an
// eye on their cost.

#include "text/NumberText.h"
#include "text/TypedText.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FormatPattern(benchmark::State &state)
{
    double value = 0.1234;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zerith::formatPattern(value, u"######0.0##"));
        value += 1.37;
    }
}
BENCHMARK(BM_FormatPattern);

void BM_LeadingNumber(benchmark::State &state)
{
    const QString text = QStringLiteral("  123.456e-2 mils");
    for (auto _ : state)
        benchmark::DoNotOptimize(zerith::leadingNumber(text));
}
BENCHMARK(BM_LeadingNumber);

void BM_ConvertDate(benchmark::State &state)
{
    const QString text = QStringLiteral("25/03/00");
    for (auto _ : state)
        benchmark::DoNotOptimize(zerith::tryConvertDataFileDate(text));
}
BENCHMARK(BM_ConvertDate);

void BM_SingleText(benchmark::State &state)
{
    float value = 0.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zerith::singleText(value));
        value += 0.37f;
    }
}
BENCHMARK(BM_SingleText);

} // namespace
