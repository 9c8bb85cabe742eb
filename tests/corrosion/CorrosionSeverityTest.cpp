/*
 * Checks that severityOfRate sorts a corrosion rate into Low, Moderate, High or Severe by its
 * value in mpy, converting a mm/y rate first, and that severityText gives each class its name.
 */
#include "corrosion/CorrosionSeverity.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zerith;

namespace {

TEST(CorrosionSeverity, ClassesARateByItsValueInMpyWhateverTheUnit)
{
    const struct
    {
        // In mpy, or in mm/y when mm is true.
        double rate;
        bool mm;
        const char *expected;
    } cases[] = {
        {0.0, false, "Low"},
        {0.99, false, "Low"},
        {1.0, false, "Moderate"},
        {4.9, false, "Moderate"},
        {4.95, false, "Moderate"},
        {5.0, false, "High"},
        {10.0, false, "High"},
        {10.01, false, "Severe"},
        // In mm/y the same rate in mpy decides (1 mpy = 0.0254 mm/y), not the rounded mm/y column:
        // 0.025 mm/y is 0.98 mpy, 0.25 mm/y 9.84 mpy.
        {0.024, true, "Low"},
        {0.025, true, "Low"},
        {0.0252, true, "Low"},
        {0.0254, true, "Moderate"},
        {0.12, true, "Moderate"},
        {0.127, true, "High"},
        {0.25, true, "High"},
        {0.254, true, "High"},
        {0.2541, true, "Severe"},
    };
    // The boundaries in the table: below 1 mpy is Low, 1 to under 5 is Moderate, 5 to 10 is High,
    // above 10 is Severe. For example, 0.254 mm/y is exactly 10 mpy (High), while 0.2541 mm/y is
    // about 10.004 mpy (Severe).
    for (const auto &c : cases) {
        const std::optional<CorrosionSeverity> severity = severityOfRate(c.rate, c.mm);
        ASSERT_TRUE(severity) << c.rate;
        EXPECT_EQ(severityText(*severity), QString::fromLatin1(c.expected)) << c.rate << (c.mm ? " mm/y" : " mpy");
    }
}

TEST(CorrosionSeverity, AWeightGainOrNoNumberHasNoClass)
{
    // A negative rate and NaN both give an empty optional.
    EXPECT_FALSE(severityOfRate(-1.3495, false));
    EXPECT_FALSE(severityOfRate(std::nan(""), true));
}

} // namespace
