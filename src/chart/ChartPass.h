#pragma once

#include <QDate>
#include <QString>
#include <QVector>

namespace zerith {

class MessageBoxService;
class ProbeDataSet;

// One plotted point of a drawing pass.
struct ChartPoint
{
    int row = 0; // the data-table row it came from
    float value = 0; // the reading value, 32-bit
    QDate date; // the reading date (the zero date when it was not a date)
    QString label; // the date in the system's short date form

    // The value as the chart holds it: its shortest text. Made when asked for (a tip or a
    // rate needs one or two of them), not for every point of every pass.
    QString valueText() const;
};

// The least-squares line through the plotted values against their positions 1..n.
struct TrendLine
{
    double intercept = 0;
    double slope = 0;
    double at(double position) const { return intercept + slope * position; }
};

// Summary statistics of the values a chart drawing pass plotted, in 32-bit arithmetic. The
// extremes and their dates keep their earlier contents when no value of a pass passes the
// starting bounds.
struct ChartStatistics
{
    int pointCount = 0;
    float sumY = 0;
    float sumY2 = 0;
    float statMax = 0;
    QDate statMaxDate;
    float statMin = 0;
    QDate statMinDate;
    float statMean = 0;
    float statVariance = 0;
    float statStdDev = 0;
};

// The value-axis title of a probe, and whether its data allows a corrosion rate (metal-loss
// data of the E-model instruments only).
struct ValueTitle
{
    QString title;
    bool rateEnabled = false;
    QString unit; // the unit of the values, as the title names it in brackets
};
ValueTitle chartValueTitle(const QString &probeType, const QString &instrumentType);

// What one drawing pass puts into the chart.
struct ChartPass
{
    QVector<ChartPoint> points;
    ValueTitle valueTitle;
    int labelStep = 1; // one category label every labelStep points
    TrendLine trend;

    int count() const { return int(points.size()); }
    // Whether point `position` (1-based) carries its category label.
    bool labelled(int position) const { return count() < 10 || position % labelStep == 1; }
};

// Statistics and labels take the whole range; the value title follows the probe and
// instrument types.
struct ChartPassInput
{
    const ProbeDataSet *table = nullptr;
    int firstRow = 1;
    int lastRow = 0;
    QString probeType;
    QString instrumentType;
    // Each point's value text and date label, which only a chart shown needs (its labels,
    // tool tips and corrosion rate): statistics alone are drawn without them.
    bool pointTexts = true;
};

// The drawing pass: every row of the range whose STATUS is empty and whose value is a number
// becomes a point, numbered without gaps; a date that is not a date is reported (once per
// row) and plotted at the zero date. The statistics are recomputed into `statistics`.
ChartPass BuildChartSeries(const ChartPassInput &input, ChartStatistics &statistics, MessageBoxService &messages);

// The statistics of plotted values, in 32-bit arithmetic with the extremes starting from
// the fixed bounds -32700 and 32700.
void computeStatistics(const QVector<ChartPoint> &points, ChartStatistics &statistics);

TrendLine fitTrendLine(const QVector<ChartPoint> &points);

// The texts of the statistics panel. With no plotted point every field is empty.
struct StatisticsTexts
{
    QString maximum, maximumDate, minimum, minimumDate, mean, variance, standardDeviation;
};
StatisticsTexts statisticsTexts(const ChartStatistics &statistics, QString (*dateText)(const QDate &));

} // namespace zerith
