/*
 * Decides what a probe's readings measure from the probe type and instrument type in a data file's
 * block header: galvanic and potential probes are named outright, and any other probe depends on
 * whether its instrument is an E model.
 */
#include "corrosion/ProbeMeasure.h"

namespace zerith {

bool isEModelInstrument(const QString &instrumentType)
{
    return instrumentType == QLatin1String("KT2200E") || instrumentType == QLatin1String("KT4400E")
           || instrumentType == QLatin1String("KT4410E");
}

ProbeMeasure probeMeasure(const QString &probeType, const QString &instrumentType)
{
    if (probeType == QLatin1String("Galvanic"))
        return ProbeMeasure::Current;
    if (probeType == QLatin1String("Potential"))
        return ProbeMeasure::Potential;
    return isEModelInstrument(instrumentType) ? ProbeMeasure::MetalLoss : ProbeMeasure::CorrosionRate;
}

} // namespace zerith
