/*
 * Turns a probe's register history into the rows and title a chart is built from, and then into
 * ChartData. registerChartData numbers the readings from 1 in the order of the history and writes
 * each date as day/month/year. It also lists excluded readings by their row numbers. registerChart
 * fills a ProbeDataSet from those rows and excludes both the register's readings and any extra row
 * numbers the caller passes.
 */
#include "register/RegisterChartData.h"

#include "datafile/ProbeDataSet.h"

namespace zerith {

RegisterChartData registerChartData(const ProbeSummary &probe, const QList<HistoryReading> &history, int downloads,
                                    const std::function<QString(const QDate &)> &dateText)
{
    RegisterChartData data;
    data.probeId = probe.probeId;
    data.probeType = probe.probeType;
    data.instrument = probe.instrument;
    data.probeLife = probe.span;
    data.valueHeading = ProbeDataSet::valueHeading(probe.probeType, probe.instrument);
    data.rows.reserve(history.size());
    int number = 0;
    for (const HistoryReading &reading : history) {
        // Row numbers start at 1 and also key the exclusions: if the third reading is excluded,
        // "3" goes into data.excluded.
        const QString row = QString::number(++number);
        const QDate day = reading.takenAt.date();
        // The date is written without zero padding: day 5 of month 3 becomes "5/3/" followed by
        // the year.
        data.rows.append({row, reading.valueText,
                          QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year()), probe.probeId,
                          probe.probeType});
        if (reading.excluded)
            data.excluded << row;
    }
    QString span;
    // The span is taken from the first and last entries, so it follows the order the history was
    // given in. An empty history leaves nothing between the colon and the comma in the title.
    if (!history.isEmpty())
        span = dateText(history.first().takenAt.date()) + QStringLiteral(" to ")
               + dateText(history.last().takenAt.date());
    data.title = QStringLiteral("%1 %2: %3, %4 %5")
                     .arg(probe.probeId, probe.probeType, span)
                     .arg(downloads)
                     .arg(downloads == 1 ? QStringLiteral("download") : QStringLiteral("downloads"));
    return data;
}

ChartData registerChart(const RegisterChartData &data, const QStringList &alsoExcluded)
{
    auto table = std::make_shared<ProbeDataSet>();
    table->fill(data.rows, int(data.rows.size()), data.probeId, data.valueHeading);
    table->sortIncludedFirst();
    // The caller's extra row numbers are excluded together with the register's own exclusions.
    table->excludeReadings(data.excluded + alsoExcluded);
    return {table, data.probeId, data.probeType, data.probeLife, data.instrument, data.title, data.probeLife};
}

} // namespace zerith
