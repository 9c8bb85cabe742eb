#pragma once

#include "register/ProbeRegister.h"

#include <QString>

#include <optional>

// The columns of the register's probe list, as the register window shows them and
// `zerith-cli register list` prints them: one text per column, made in one place so that the
// two always agree.
namespace zerith {

enum class ProbeColumn {
    ProbeId,
    Type,
    Location,
    Readings,
    FirstReading,
    LastReading,
    DaysSinceLast,
    RateMpy,
    RateMmPerYear,
    LifeUsed,
    Severity,
    Count
};

QString probeColumnHeading(ProbeColumn column);
// The column's text for a probe: dates ISO, rates to four decimals, life used to one; empty
// where the register knows no value.
QString probeColumnText(const ProbeSummary &probe, ProbeColumn column);
// The number a numeric column sorts by (none for a text column or an unknown value).
std::optional<double> probeColumnNumber(const ProbeSummary &probe, ProbeColumn column);

} // namespace zerith
