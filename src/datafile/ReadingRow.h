#pragma once

#include <QString>

#include <array>

namespace zerith {

// One stored reading of a corrosion data file, every field as text exactly as found in the
// file: reading number, value, date (day/month/year), probe ID, probe type.
using ReadingRow = std::array<QString, 5>;

} // namespace zerith
