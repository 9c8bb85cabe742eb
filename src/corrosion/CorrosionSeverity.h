#pragma once

// The severity class of a general corrosion rate, after the common practice for carbon steel
// (the table of NACE SP0775): below 1.0 mpy (0.025 mm/y) "Low", 1.0 to 4.9 mpy (0.025 to
// 0.12 mm/y) "Moderate", 5.0 to 10 mpy (0.13 to 0.25 mm/y) "High", above 10 mpy (0.25 mm/y)
// "Severe". The table's two columns are each rounded and do not meet exactly (0.025 mm/y is
// 0.98 mpy), so a rate is always classed by its value in mpy, the first column, whichever unit
// it is shown in: one coupon has one class in both units.

#include <QString>

#include <optional>

namespace zerith {

enum class CorrosionSeverity { Low, Moderate, High, Severe };

// The class of a rate in mils per year, or in millimetres per year (classed as the same rate in
// mpy, 1 mpy = 0.0254 mm/y); none for a rate below 0 or not a number.
std::optional<CorrosionSeverity> severityOfRate(double rate, bool millimetresPerYear);

// "Low", "Moderate", "High", "Severe".
QString severityText(CorrosionSeverity severity);

// Where the classes come from, for a tool tip or a message.
inline const QString SeveritySource = QStringLiteral("general corrosion of carbon steel, NACE SP0775");

} // namespace zerith
