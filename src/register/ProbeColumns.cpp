/*
 * Turns a ProbeSummary into the probe list's column headings, cell texts and sort numbers, each
 * picked by a switch on ProbeColumn; two small helpers give an empty text for a missing number or
 * an invalid date, so unknown values show as blank cells and not as zeros.
 */
#include "register/ProbeColumns.h"

#include "text/NumberText.h"

namespace zerith {

namespace {

// Formats through formatPattern only when a value is present; an empty optional gives an empty
// text rather than a formatted zero.
QString numberText(const std::optional<double> &value, const char16_t *pattern)
{
    return value ? formatPattern(*value, pattern) : QString();
}

// Keeps only the date part, in ISO form (yyyy-MM-dd), and drops the time of day; an invalid moment
// gives an empty text.
QString dateText(const QDateTime &moment)
{
    return moment.isValid() ? moment.date().toString(Qt::ISODate) : QString();
}

} // namespace

// Count only marks how many columns there are and has no heading; it, like any value outside the
// enum, falls through to the empty string below.
QString probeColumnHeading(ProbeColumn column)
{
    switch (column) {
    case ProbeColumn::ProbeId:
        return QStringLiteral("Probe ID");
    case ProbeColumn::Type:
        return QStringLiteral("Type");
    case ProbeColumn::Location:
        return QStringLiteral("Location");
    case ProbeColumn::Readings:
        return QStringLiteral("Readings");
    case ProbeColumn::FirstReading:
        return QStringLiteral("First Reading");
    case ProbeColumn::LastReading:
        return QStringLiteral("Last Reading");
    case ProbeColumn::DaysSinceLast:
        return QStringLiteral("Days Since");
    case ProbeColumn::RateMpy:
        return QStringLiteral("Rate (mpy)");
    case ProbeColumn::RateMmPerYear:
        return QStringLiteral("Rate (mm/y)");
    case ProbeColumn::LifeUsed:
        return QStringLiteral("Life Used (%)");
    case ProbeColumn::Severity:
        return QStringLiteral("Severity");
    case ProbeColumn::Count:
        break;
    }
    return {};
}

QString probeColumnText(const ProbeSummary &probe, ProbeColumn column)
{
    switch (column) {
    case ProbeColumn::ProbeId:
        return probe.probeId;
    case ProbeColumn::Type:
        return probe.probeType;
    case ProbeColumn::Location:
        return probe.location;
    case ProbeColumn::Readings:
        return QString::number(probe.readings);
    case ProbeColumn::FirstReading:
        return dateText(probe.firstReading);
    case ProbeColumn::LastReading:
        return dateText(probe.lastReading);
    case ProbeColumn::DaysSinceLast:
        // An unknown day count stays blank rather than showing 0.
        return probe.daysSinceLast ? QString::number(*probe.daysSinceLast) : QString();
    case ProbeColumn::RateMpy:
        return numberText(probe.rateMpy, u"##0.0000");
    case ProbeColumn::RateMmPerYear:
        return numberText(probe.rateMmPerYear, u"##0.0000");
    case ProbeColumn::LifeUsed:
        return numberText(probe.lifeUsedPercent, u"##0.0");
    case ProbeColumn::Severity:
        return probe.severity;
    case ProbeColumn::Count:
        break;
    }
    return {};
}

// Only five columns give a number: the text columns, both date columns and Count reach the default
// and give none, and an unknown day count also gives none rather than zero.
std::optional<double> probeColumnNumber(const ProbeSummary &probe, ProbeColumn column)
{
    switch (column) {
    case ProbeColumn::Readings:
        return probe.readings;
    case ProbeColumn::DaysSinceLast:
        return probe.daysSinceLast ? std::optional<double>(double(*probe.daysSinceLast)) : std::nullopt;
    case ProbeColumn::RateMpy:
        return probe.rateMpy;
    case ProbeColumn::RateMmPerYear:
        return probe.rateMmPerYear;
    case ProbeColumn::LifeUsed:
        return probe.lifeUsedPercent;
    default:
        return std::nullopt;
    }
}

} // namespace zerith
