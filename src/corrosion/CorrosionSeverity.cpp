#include "corrosion/CorrosionSeverity.h"

#include <cmath>

namespace zerith {

std::optional<CorrosionSeverity> severityOfRate(double rate, bool millimetresPerYear)
{
    if (std::isnan(rate) || rate < 0)
        return std::nullopt;
    constexpr double MmPerMil = 0.0254;
    const double mpy = millimetresPerYear ? rate / MmPerMil : rate;
    // The upper ends of Low, Moderate and High: a rate between a class's last value and the
    // next class's first (4.9 and 5.0 mpy) goes with the lower class.
    if (mpy < 1.0)
        return CorrosionSeverity::Low;
    if (mpy < 5.0)
        return CorrosionSeverity::Moderate;
    if (mpy <= 10.0)
        return CorrosionSeverity::High;
    return CorrosionSeverity::Severe;
}

QString severityText(CorrosionSeverity severity)
{
    switch (severity) {
    case CorrosionSeverity::Low:
        return QStringLiteral("Low");
    case CorrosionSeverity::Moderate:
        return QStringLiteral("Moderate");
    case CorrosionSeverity::High:
        return QStringLiteral("High");
    case CorrosionSeverity::Severe:
        return QStringLiteral("Severe");
    }
    return {};
}

} // namespace zerith
