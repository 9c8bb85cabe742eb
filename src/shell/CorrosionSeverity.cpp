#include "shell/CorrosionSeverity.h"

#include <cmath>

namespace zerith {

std::optional<CorrosionSeverity> severityOfRate(double rate, bool millimetresPerYear)
{
    if (std::isnan(rate) || rate < 0)
        return std::nullopt;
    // The upper ends of Low, Moderate and High in the unit shown: a rate between a class's
    // last value and the next class's first (4.9 and 5.0 mpy) goes with the lower class.
    const double low = millimetresPerYear ? 0.025 : 1.0;
    const double moderate = millimetresPerYear ? 0.13 : 5.0;
    const double high = millimetresPerYear ? 0.25 : 10.0;
    if (rate < low)
        return CorrosionSeverity::Low;
    if (rate < moderate)
        return CorrosionSeverity::Moderate;
    if (rate <= high)
        return CorrosionSeverity::High;
    return CorrosionSeverity::Severe;
}

QString severityText(CorrosionSeverity severity)
{
    switch (severity) {
    case CorrosionSeverity::Low: return QStringLiteral("Low");
    case CorrosionSeverity::Moderate: return QStringLiteral("Moderate");
    case CorrosionSeverity::High: return QStringLiteral("High");
    case CorrosionSeverity::Severe: return QStringLiteral("Severe");
    }
    return {};
}

} // namespace zerith
