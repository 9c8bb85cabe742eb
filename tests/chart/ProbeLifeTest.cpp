/*
 * Checks the probe life estimate made from a charted metal-loss table and a span given as text:
 * the share of the span used, the loss per day from a trend over reading dates, the days left, and
 * the report lines. Each test builds a chart pass with chartOf, estimates from it, and compares
 * the numbers and the lines from linesOf.
 */
#include "chart/ProbeLife.h"
#include "chart/ChartTestData.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// Charts every included row of the table as probe type Metal Loss, with instrument KT4400E unless
// another is given; messages go to a local FakeMessageBox and the statistics are dropped.
ChartPass chartOf(const std::shared_ptr<ProbeDataSet> &table, const char *instrument = "KT4400E")
{
    FakeMessageBox messages;
    ChartStatistics statistics;
    ChartPassInput input;
    input.table = table.get();
    input.lastRow = table->includedRows();
    input.probeType = QStringLiteral("Metal Loss");
    input.instrumentType = QString::fromLatin1(instrument);
    return BuildChartSeries(input, statistics, messages);
}

QStringList linesOf(const ProbeLifeEstimate &estimate)
{
    // Dates are formatted as ISO text so the expected lines do not depend on the locale.
    return probeLifeLines(estimate, [](const QDate &date) { return date.toString(Qt::ISODate); });
}

TEST(ProbeLife, TheTrendByDateMeetsTheSpan)
{
    // 1.0, 1.5 and 2.5 mils on 1, 11 and 31 March: 0.05 mils a day by date (by position it
    // would be 0.75 a reading). 2.5 of 10 mils used; (10 - 2.5) / 0.05 = 150 days after
    // 31 March is 28 August.
    const ChartPass pass = chartOf(probeTable({{"1.0", "1/3/00"}, {"1.5", "11/3/00"}, {"2.5", "31/3/00"}}));
    const std::optional<ProbeLifeEstimate> life = estimateProbeLife(pass, QStringLiteral("10"));
    ASSERT_TRUE(life);
    EXPECT_DOUBLE_EQ(life->usedPercent, 25.0);
    ASSERT_TRUE(life->lossPerDay);
    EXPECT_NEAR(*life->lossPerDay, 0.05, 1e-12);
    EXPECT_EQ(life->daysLeft, 150);
    EXPECT_EQ(linesOf(*life),
              (QStringList {"Life used: 25.0 %",
                            "At the trend's rate the element is used up around 2000-08-28 (in 150 days)"}));
}

TEST(ProbeLife, WithoutALossTrendThereIsNoEndOfLife)
{
    // Every case ends on a reading of 2 mils against a span of 10, so each reports 20.0 % used,
    // yet none has a rising trend over dates.
    const struct
    {
        const char *what;
        std::shared_ptr<ProbeDataSet> table;
        const char *used;
    } cases[] = {
        {"flat", dailyTable({2, 2, 2}), "20.0"},
        {"falling", dailyTable({3, 2.5, 2}), "20.0"},
        {"one reading", dailyTable({2}), "20.0"},
        {"one date", probeTable({{"1", "1/3/00"}, {"2", "1/3/00"}}), "20.0"},
        {"no dates", probeTable({{"1", "x"}, {"2", "y"}}), "20.0"},
    };
    for (const auto &c : cases) {
        const std::optional<ProbeLifeEstimate> life = estimateProbeLife(chartOf(c.table), QStringLiteral("10"));
        // An estimate is still returned without a trend; only the end of life is missing from it.
        ASSERT_TRUE(life) << c.what;
        EXPECT_FALSE(life->daysLeft) << c.what;
        EXPECT_EQ(linesOf(*life), (QStringList {QStringLiteral("Life used: %1 %").arg(QLatin1String(c.used)),
                                                "No loss trend: no end of life can be estimated."}))
            << c.what;
    }
}

TEST(ProbeLife, AnElementPastItsSpanOrLastingPastACenturyIsSaidSo)
{
    // The last reading, 10.5, is past the span of 10: 105.0 % used, and the report says used up
    // instead of giving a date.
    const std::optional<ProbeLifeEstimate> usedUp
        = estimateProbeLife(chartOf(dailyTable({9, 10, 10.5})), QStringLiteral("10"));
    ASSERT_TRUE(usedUp);
    EXPECT_EQ(linesOf(*usedUp),
              (QStringList {"Life used: 105.0 %", "The element is used up: the last reading has reached its span."}));
    // 0.0001 mils a day with 8 mils left: 80000 days.
    const std::optional<ProbeLifeEstimate> slow
        = estimateProbeLife(chartOf(dailyTable({2, 2.0001})), QStringLiteral("10"));
    ASSERT_TRUE(slow);
    // Only the second line is compared; the first carries the used share.
    EXPECT_EQ(linesOf(*slow).value(1),
              QStringLiteral("At the trend's rate the element lasts more than a hundred years."));
}

TEST(ProbeLife, NeedsMetalLossDataAndASpan)
{
    const auto table = dailyTable({1, 2, 3});
    // The span must be a plain positive number: empty, non-numeric, zero, negative or
    // unit-suffixed text gives no estimate, while the last check shows surrounding spaces are
    // accepted.
    for (const char *span : {"", "abc", "0", "-5", "10 mils"})
        EXPECT_FALSE(estimateProbeLife(chartOf(table), QString::fromLatin1(span))) << span;
    // The same readings charted for an instrument type the message calls a rate probe give no
    // estimate.
    EXPECT_FALSE(estimateProbeLife(chartOf(table, "KT2200"), QStringLiteral("10"))) << "a rate probe";
    EXPECT_TRUE(estimateProbeLife(chartOf(table), QStringLiteral(" 10 ")));
}

} // namespace
