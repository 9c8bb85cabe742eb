#pragma once

#include "chart/ChartPass.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zerith {

// How much of a metal-loss element is used, and when the readings' trend reaches its span.
//
// The span is the file's probe life (in the unit of the readings, mils). The life used is
// the last charted reading over the span. The trend is the least-squares slope of the
// charted readings against their dates, in the reading unit per day; while it is positive
// and the element not yet used up, the end of life is where the last reading, growing at
// that rate, meets the span:
//     days left = (span - last reading) / slope, counted from the last dated reading.
struct ProbeLifeEstimate
{
    double span = 0;
    double lastReading = 0;
    double usedPercent = 0;
    // Loss per day by the readings' dates; none with fewer than two dates to fit.
    std::optional<double> lossPerDay;
    // The last date a charted reading carries: where the days left are counted from.
    QDate lastDate;
    // Set when there is a loss trend and the span is not yet reached.
    std::optional<qint64> daysLeft;
    QDate endDate;

    bool usedUp() const { return lastReading >= span; }
};

// Estimates are made beyond this many days only as "more than a hundred years".
inline constexpr qint64 LongestLifeDays = 36525;

// The estimate for the charted points of a metal-loss probe, or none when the data is not
// metal loss, nothing is charted, or the probe life is not a positive number.
std::optional<ProbeLifeEstimate> estimateProbeLife(const ChartPass &pass, const QString &probeLife);

// The lines shown under the statistics: the life used, then the end of life or why there is
// none.
QStringList probeLifeLines(const ProbeLifeEstimate &estimate, const std::function<QString(const QDate &)> &dateText);

// The line above the life lines when the chart shows part of a probe's readings (a zoom, a
// range): which readings the estimate covers ("Over the 5 readings charted, 2000-03-25 to
// 2000-03-29, of 24:").
QString chartedRangeLine(const ChartPass &pass, int includedReadings,
                         const std::function<QString(const QDate &)> &dateText);

} // namespace zerith
