#pragma once

#include <QString>

// What a probe's readings measure, as its data file's block header says (its probe type and
// the instrument that read it), and the unit they are in.
namespace zerith {

enum class ProbeMeasure {
    MetalLoss, // an electrical-resistance element read by an E-model instrument: mils
    CorrosionRate, // a linear-polarisation probe: mpy
    Current, // a galvanic probe: uA
    Potential, // mV
};

ProbeMeasure probeMeasure(const QString &probeType, const QString &instrumentType);

// Whether an instrument is an E model (KT2200E, KT4400E, KT4410E), whose files give a probe
// life line and an extra field in every reading line.
bool isEModelInstrument(const QString &instrumentType);

} // namespace zerith
