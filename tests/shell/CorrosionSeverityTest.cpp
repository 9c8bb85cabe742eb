/*
 * Checks that severityOfRate puts a corrosion rate into a class using the bounds of its unit, mpy
 * or mm/y, and that it gives no class for a negative or NaN rate.
 */
#include "shell/CorrosionSeverity.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zerith;

namespace {

TEST(CorrosionSeverity, ClassesARateByTheColumnOfItsUnit)
{
    // Cases sit on both sides of each bound to show which class holds the bound itself: 5.0 mpy is
    // High, 10.0 is High, but 10.01 is Severe.
    const struct { double rate; bool mm; const char *expected; } cases[] = {
        {0.0, false, "Low"},       {0.99, false, "Low"},       {1.0, false, "Moderate"}, {4.9, false, "Moderate"},
        {4.95, false, "Moderate"}, {5.0, false, "High"},       {10.0, false, "High"},    {10.01, false, "Severe"},
        {0.024, true, "Low"},      {0.025, true, "Moderate"},  {0.12, true, "Moderate"}, {0.13, true, "High"},
        {0.25, true, "High"},      {0.2501, true, "Severe"},
        // 1.0 mpy is 0.0254 mm/y: Moderate in both units.
        {0.0254, true, "Moderate"},
    };
    for (const auto &c : cases) {
        const std::optional<CorrosionSeverity> severity = severityOfRate(c.rate, c.mm);
        ASSERT_TRUE(severity) << c.rate;
        EXPECT_EQ(severityText(*severity), QString::fromLatin1(c.expected)) << c.rate << (c.mm ? " mm/y" : " mpy");
    }
}

TEST(CorrosionSeverity, AWeightGainOrNoNumberHasNoClass)
{
    EXPECT_FALSE(severityOfRate(-1.3495, false));
    EXPECT_FALSE(severityOfRate(std::nan(""), true));
}

} // namespace
