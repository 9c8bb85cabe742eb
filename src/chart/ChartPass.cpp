/*
 * Turns a range of data-table rows into the points one chart drawing pass plots, then derives the
 * pass's statistics, trend line and panel texts. BuildChartSeries filters the rows, builds the
 * points and a label step, then runs computeStatistics and fitTrendLine over the finished point
 * list; statisticsTexts formats the statistics afterwards. The statistics go into a caller-owned
 * ChartStatistics, so its extremes and their dates keep earlier contents when no value passes the
 * starting bounds.
 */
#include "chart/ChartPass.h"

#include "datafile/DataFileLoader.h"
#include "datafile/ProbeDataSet.h"
#include "text/NumberText.h"
#include "text/ShortDate.h"
#include "text/TypedText.h"

#include <cmath>

namespace zerith {

// The probe type is checked first; only other probe types look at the instrument, and only an
// E-model instrument gets the rate-enabled metal-loss title.
ValueTitle chartValueTitle(const QString &probeType, const QString &instrumentType)
{
    if (probeType == QLatin1String("Galvanic"))
        return {QStringLiteral("CURRENT (uA)"), false, QStringLiteral("uA")};
    if (probeType == QLatin1String("Potential"))
        return {QStringLiteral("POTENTIAL (mV)"), false, QStringLiteral("mV")};
    if (!DataFileLoader::isEModel(instrumentType))
        return {QStringLiteral("CORROSION RATE (mpy)"), false, QStringLiteral("mpy")};
    return {QStringLiteral("METAL LOSS (mils)"), true, QStringLiteral("mils")};
}

QString ChartPoint::valueText() const
{
    return singleText(value);
}

ChartPass BuildChartSeries(const ChartPassInput &input, ChartStatistics &statistics, MessageBoxService &messages)
{
    ChartPass pass;
    pass.valueTitle = chartValueTitle(input.probeType, input.instrumentType);
    const ProbeDataSet &table = *input.table;
    const ShortDateWriter shortDate;
    // The row count is clamped to the table: firstRow 5, lastRow 20 and 12 data rows reserve 8; an
    // empty or inverted range reserves 0 rather than a negative count.
    pass.points.reserve(qMax(0, qMin(input.lastRow, table.dataRows()) - input.firstRow + 1));
    for (int row = qMax(1, input.firstRow); row <= qMin(input.lastRow, table.dataRows()); ++row) {
        // A row with any STATUS text is left out, so point positions count plotted rows only.
        if (!table.dataCell(row, ProbeDataSet::Status).isEmpty())
            continue;
        // A value beyond the 32-bit range is no more a number to the chart than a word is.
        const std::optional<float> value = singleValue(table.dataCell(row, ProbeDataSet::Value));
        if (!value)
            continue;
        ChartPoint point;
        point.row = row;
        point.date = convertDataFileDate(table.dataCell(row, ProbeDataSet::Date), messages);
        point.value = *value;
        if (input.pointTexts)
            point.label = shortDate(point.date);
        pass.points.append(std::move(point));
    }
    // For example, 25 points give a step of 3 and 9 points a step of 1.
    pass.labelStep = pass.count() / 10 + 1;
    computeStatistics(pass.points, statistics);
    pass.trend = fitTrendLine(pass.points);
    return pass;
}

void computeStatistics(const QVector<ChartPoint> &points, ChartStatistics &s)
{
    // A pass whose values all lie below -32700 never sets statMax, which then keeps its previous
    // value.
    constexpr float StartMaximum = -32700;
    constexpr float StartMinimum = 32700;
    float runningMax = StartMaximum;
    float runningMin = StartMinimum;
    s.pointCount = 0;
    s.sumY = 0;
    s.sumY2 = 0;
    for (const ChartPoint &point : points) {
        const float v = point.value;
        if (v > runningMax) {
            runningMax = v;
            s.statMax = v;
            s.statMaxDate = point.date;
        }
        if (v < runningMin) {
            runningMin = v;
            s.statMin = v;
            s.statMinDate = point.date;
        }
        // Each sum is held in 32 bits after every addition.
        s.sumY = float(double(s.sumY) + double(v));
        s.sumY2 = float(double(s.sumY2) + double(v) * double(v));
        ++s.pointCount;
    }
    if (s.pointCount == 0) {
        s.statMean = s.statVariance = s.statStdDev = 0;
        return;
    }
    const int n = s.pointCount;
    s.statMean = float(double(s.sumY) / n);
    // Variance is the mean of squares less the squared mean, each rounded to 32 bits, so rounding
    // can leave it slightly negative; fabs keeps sqrt off a negative.
    s.statVariance = float(double(float(double(s.sumY2) / n)) - double(s.statMean) * double(s.statMean));
    s.statStdDev = float(std::sqrt(std::fabs(double(s.statVariance))));
}

TrendLine fitTrendLine(const QVector<ChartPoint> &points)
{
    TrendLine line;
    const int n = int(points.size());
    if (n == 0)
        return line;
    double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
    for (int i = 0; i < n; ++i) {
        // Positions run 1..n, matching pass.trend.at(1) for the first point.
        const double x = i + 1;
        const double y = points[i].value;
        sumX += x;
        sumY += y;
        sumXY += x * y;
        sumXX += x * x;
    }
    // Zero only when n is 1 (1*1 - 1*1), giving slope 0 and an intercept equal to that single
    // value.
    const double denominator = n * sumXX - sumX * sumX;
    line.slope = denominator == 0 ? 0 : (n * sumXY - sumX * sumY) / denominator;
    line.intercept = (sumY - line.slope * sumX) / n;
    return line;
}

StatisticsTexts statisticsTexts(const ChartStatistics &s, QString (*dateText)(const QDate &))
{
    if (s.pointCount == 0)
        return {};
    // Sums held in 32 bits overflow for values near the top of that range: the field then
    // says so rather than show an infinity.
    auto number = [](float v) {
        return std::isfinite(v) ? formatPattern(double(v), u"######0.0##") : QStringLiteral("Overflow");
    };
    // An invalid date, such as the zero date of an unreadable cell, shows as empty text.
    auto date = [dateText](const QDate &d) { return d.isValid() ? dateText(d) : QString(); };
    return {number(s.statMax),  date(s.statMaxDate),    number(s.statMin),   date(s.statMinDate),
            number(s.statMean), number(s.statVariance), number(s.statStdDev)};
}

} // namespace zerith
