// A drawing pass and a full render of the chart (offscreen, 1280x800) for 10,000 points as a
// line chart with markers, mean and trend lines, beside a bare QLineSeries of the same points;
// and zooming out from a two-point zoom back to all 10,000.

#include "chart/ChartDocument.h"
#include "chart/ChartView.h"
#include "datafile/ProbeDataSet.h"
#include "frame/ChartDefaults.h"
#include "platform/MessageBoxService.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLineSeries>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

constexpr int Points = 10000;

class SilentMessages final : public zerith::MessageBoxService
{
public:
    zerith::MessageAnswer show(const QString &, const QString &, zerith::MessageIcon, zerith::MessageButtons) override
    {
        return zerith::MessageAnswer::Ok;
    }
};

std::shared_ptr<zerith::ProbeDataSet> table()
{
    QVector<zerith::ReadingRow> rows;
    QDate date(1990, 1, 1);
    for (int i = 1; i <= Points; ++i) {
        rows.append({QString::number(i), QString::number(0.1 + i * 0.0001 + (i % 7) * 0.001),
                     date.toString(QStringLiteral("d/M/yyyy")), QStringLiteral("P"), QStringLiteral("Metal Loss")});
        date = date.addDays(1);
    }
    auto set = std::make_shared<zerith::ProbeDataSet>();
    set->fill(rows, int(rows.size()), QStringLiteral("P"), QString());
    set->sortIncludedFirst();
    return set;
}

struct ChartFixture
{
    ChartFixture()
    {
        document.setData({table(),
                          QStringLiteral("P"),
                          QStringLiteral("Metal Loss"),
                          {},
                          QStringLiteral("KT4400E"),
                          QStringLiteral("Probe ID: P"),
                          {}});
        document.load();
        document.toggleMeanLine();
        document.toggleTrendLine();
        view.resize(1280, 800);
    }
    zerith::ChartDefaults defaults;
    SilentMessages messages;
    zerith::ChartDocument document {defaults, messages};
    zerith::ChartView view;
};

// What the event loop does between two redraws of the window: Qt Charts hands the items of
// series that were taken away to it for deleting.
void deleteLeftOvers()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_DrawAndRenderChart(benchmark::State &bench)
{
    ChartFixture f;
    for (auto _ : bench) {
        f.document.drawChart(zerith::ChartType::Line, 1, Points);
        f.view.renderer().render(f.document);
        benchmark::DoNotOptimize(f.view.grab());
        deleteLeftOvers();
    }
}
BENCHMARK(BM_DrawAndRenderChart)->Unit(benchmark::kMillisecond);

void BM_DrawPassOnly(benchmark::State &bench)
{
    ChartFixture f;
    for (auto _ : bench)
        f.document.drawChart(zerith::ChartType::Line, 1, Points);
}
BENCHMARK(BM_DrawPassOnly)->Unit(benchmark::kMillisecond);

void renderBare(benchmark::State &bench, bool markers)
{
    QList<QPointF> points;
    for (int i = 1; i <= Points; ++i)
        points.append(QPointF(i, 0.1 + i * 0.0001 + (i % 7) * 0.001));
    QChartView view;
    view.resize(1280, 800);
    for (auto _ : bench) {
        auto *chart = new QChart;
        auto *line = new QLineSeries;
        line->replace(points);
        line->setPointsVisible(markers);
        chart->addSeries(line);
        chart->createDefaultAxes();
        QChart *old = view.chart();
        view.setChart(chart);
        delete old;
        benchmark::DoNotOptimize(view.grab());
    }
}
void BM_RenderBareLineSeries(benchmark::State &bench)
{
    renderBare(bench, false);
}
BENCHMARK(BM_RenderBareLineSeries)->Unit(benchmark::kMillisecond);
// For scale: the same bare series with its 10,000 markers drawn, antialiased.
void BM_RenderBareLineSeriesWithMarkers(benchmark::State &bench)
{
    renderBare(bench, true);
}
BENCHMARK(BM_RenderBareLineSeriesWithMarkers)->Unit(benchmark::kMillisecond);

void BM_ZoomOutFromTwoPoints(benchmark::State &bench)
{
    ChartFixture f;
    for (auto _ : bench) {
        bench.PauseTiming();
        f.document.drawRange(5000, 5001);
        f.view.renderer().render(f.document);
        bench.ResumeTiming();
        f.document.zoomOutCommand();
        f.view.renderer().render(f.document);
        benchmark::DoNotOptimize(f.view.grab());
        deleteLeftOvers();
    }
}
BENCHMARK(BM_ZoomOutFromTwoPoints)->Unit(benchmark::kMillisecond);

} // namespace
