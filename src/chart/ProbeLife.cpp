/*
 * Estimates how much of a metal-loss probe's element is used and when it runs out, then words the
 * result. estimateProbeLife reads the probe life, takes the last charted reading as the amount
 * used, and fits a least-squares line through the dated points with slopePerDay to project the end
 * date. probeLifeLines turns an estimate into display lines, and chartedRangeLine heads them when
 * only part of the readings is charted. The caller supplies the date formatting.
 */
#include "chart/ProbeLife.h"

#include "text/NumberText.h"
#include "text/TypedText.h"

#include <cmath>

namespace zerith {

namespace {

// The least-squares slope of the values against their dates (days), over the points that
// carry a real date; none when fewer than two different dates are left.
std::optional<double> slopePerDay(const QVector<ChartPoint> &points, QDate &lastDate)
{
    // A point carrying zeroDate() is treated as undated and skipped, just like an invalid date.
    const QDate unknown = zeroDate();
    QDate first;
    double n = 0, sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
    for (const ChartPoint &point : points) {
        if (!point.date.isValid() || point.date == unknown)
            continue;
        if (!first.isValid())
            first = point.date;
        // lastDate is only ever raised, so it ends as the latest date seen, not the date of the
        // last point; the estimate passes it in still invalid.
        if (!lastDate.isValid() || point.date > lastDate)
            lastDate = point.date;
        // Days from the first dated reading keep the sums small and exact.
        const double x = double(first.daysTo(point.date));
        const double y = point.value;
        n += 1;
        sumX += x;
        sumY += y;
        sumXY += x * y;
        sumXX += x * x;
    }
    // The denominator is n times the sum of x squared less the square of the sum of x; it is zero
    // when every dated point falls on one day. For days 0 and 10 with values 2 and 4 it is 200 -
    // 100 = 100, and the slope is (80 - 60) / 100 = 0.2 per day.
    const double denominator = n * sumXX - sumX * sumX;
    if (n < 2 || denominator <= 0)
        return std::nullopt;
    const double slope = (n * sumXY - sumX * sumY) / denominator;
    return std::isfinite(slope) ? std::optional<double>(slope) : std::nullopt;
}

} // namespace

std::optional<ProbeLifeEstimate> estimateProbeLife(const ChartPass &pass, const QString &probeLife)
{
    // A comma is read as the decimal point, so "12,5" gives 12.5. A NaN span fails the "> 0" test
    // and an infinite one the isfinite test.
    const std::optional<double> span = numericValue(commaToPoint(probeLife.trimmed()));
    if (!pass.valueTitle.rateEnabled || pass.points.isEmpty() || !span || !(*span > 0) || !std::isfinite(*span))
        return std::nullopt;
    ProbeLifeEstimate estimate;
    estimate.span = *span;
    estimate.lastReading = pass.points.last().value;
    // A tiny span can make this infinite; probeLifeLines words that case instead of printing it.
    estimate.usedPercent = estimate.lastReading / estimate.span * 100;
    estimate.lossPerDay = slopePerDay(pass.points, estimate.lastDate);
    // With no slope, a zero or negative slope, or the span already reached, daysLeft stays empty
    // and there is no end date.
    if (estimate.lossPerDay && *estimate.lossPerDay > 0 && !estimate.usedUp()) {
        // For example, span 10, last reading 6 and slope 0.2 give (10 - 6) / 0.2 = 20 days, so the
        // end date is 20 days after lastDate.
        const double days = std::round((estimate.span - estimate.lastReading) / *estimate.lossPerDay);
        if (days <= double(LongestLifeDays)) {
            estimate.daysLeft = qint64(days);
            estimate.endDate = estimate.lastDate.addDays(*estimate.daysLeft);
        } else {
            // One past the limit marks "more than a hundred years"; endDate is left unset.
            estimate.daysLeft = LongestLifeDays + 1;
        }
    }
    return estimate;
}

QStringList probeLifeLines(const ProbeLifeEstimate &estimate, const std::function<QString(const QDate &)> &dateText)
{
    // A span too small to divide by (a probe life of 1e-308) gives no percentage: said so,
    // rather than "Inf %".
    if (!std::isfinite(estimate.usedPercent))
        return {QStringLiteral("The probe life %1 is too small to work out the life used from.")
                    .arg(QString::number(estimate.span, 'g', 8))};
    QStringList lines {QStringLiteral("Life used: %1 %").arg(formatPattern(estimate.usedPercent, u"##0.0"))};
    // Used-up is tested first because daysLeft is never set for a used-up element.
    if (estimate.usedUp())
        lines << QStringLiteral("The element is used up: the last reading has reached its span.");
    else if (!estimate.daysLeft)
        lines << QStringLiteral("No loss trend: no end of life can be estimated.");
    else if (*estimate.daysLeft > LongestLifeDays)
        lines << QStringLiteral("At the trend's rate the element lasts more than a hundred years.");
    else
        lines << QStringLiteral("At the trend's rate the element is used up around %1 (in %2 %3)")
                     .arg(dateText(estimate.endDate))
                     .arg(*estimate.daysLeft)
                     .arg(*estimate.daysLeft == 1 ? QStringLiteral("day") : QStringLiteral("days"));
    return lines;
}

QString chartedRangeLine(const ChartPass &pass, int includedReadings,
                         const std::function<QString(const QDate &)> &dateText)
{
    // The wording is built before the empty check, and an empty pass yields an empty line. A
    // single point reads "Over the reading charted, <date>, of N:".
    const qsizetype charted = pass.points.size();
    const QString readings
        = charted == 1 ? QStringLiteral("the reading charted") : QStringLiteral("the %1 readings charted").arg(charted);
    if (charted == 0)
        return {};
    const QDate first = pass.points.first().date;
    const QDate last = pass.points.last().date;
    const QString dates = first == last ? dateText(first) : dateText(first) + QStringLiteral(" to ") + dateText(last);
    return QStringLiteral("Over %1, %2, of %3:").arg(readings, dates).arg(includedReadings);
}

} // namespace zerith
