/*
 * Tests the chart pass on small probe tables: which rows become points, how bad numbers and dates
 * are handled, which points carry an axis label, the 32-bit statistics and their texts, and the
 * least-squares trend. Each test builds a table with probeTable or dailyTable, runs it through
 * draw, and checks the returned ChartPass together with the ChartStatistics and fake message box
 * it filled. Some tests reuse one statistics object across passes, so what a pass leaves behind is
 * part of what they check.
 */
#include "chart/ChartPass.h"
#include "chart/ChartTestData.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// Runs one pass over rows first to last; a negative last stands for the table's dataRows(), so by
// default every row is charted as Metal Loss data.
ChartPass draw(const ProbeDataSet &table, ChartStatistics &statistics, FakeMessageBox &messages, int first = 1,
               int last = -1, const QString &probeType = QStringLiteral("Metal Loss"),
               const QString &instrument = QStringLiteral("KT4400E"))
{
    ChartPassInput input;
    input.table = &table;
    input.firstRow = first;
    input.lastRow = last < 0 ? table.dataRows() : last;
    input.probeType = probeType;
    input.instrumentType = instrument;
    // The statistics and messages are filled as side effects of the pass, which is why callers
    // keep them to inspect next to the returned points.
    return BuildChartSeries(input, statistics, messages);
}

TEST(ChartPass, ValueTitleFollowsProbeTypeThenInstrument)
{
    // Each row pairs a probe type and instrument string with the expected axis title, whether the
    // rate command is offered, and the unit; the row with a lowercase instrument string checks how
    // its case is treated.
    const struct
    {
        const char *probeType;
        const char *instrument;
        const char *title;
        bool rate;
        const char *unit;
    } cases[] = {
        {"Galvanic", "KT2200E", "CURRENT (uA)", false, "uA"},
        {"Potential", "KT4400E", "POTENTIAL (mV)", false, "mV"},
        {"Metal Loss", "KT2200", "CORROSION RATE (mpy)", false, "mpy"},
        {"Metal Loss", "kt4400e", "CORROSION RATE (mpy)", false, "mpy"},
        {"Metal Loss", "KT2200E", "METAL LOSS (mils)", true, "mils"},
        {"LPR", "KT4410E", "METAL LOSS (mils)", true, "mils"},
    };
    for (const auto &c : cases) {
        const ValueTitle title = chartValueTitle(QString::fromLatin1(c.probeType), QString::fromLatin1(c.instrument));
        // The streamed probe type and instrument name the failing row, since one test walks the
        // whole table.
        EXPECT_EQ(title.title, QString::fromLatin1(c.title)) << c.probeType << " " << c.instrument;
        EXPECT_EQ(title.rateEnabled, c.rate) << c.probeType << " " << c.instrument;
        EXPECT_EQ(title.unit, QString::fromLatin1(c.unit)) << c.probeType << " " << c.instrument;
    }
}

TEST(ChartPass, PlotsIncludedNumericRowsWithoutGaps)
{
    // Reading 2 is not a number and is skipped, and reading 4 is excluded, so three of the five
    // readings are plotted.
    auto table
        = probeTable({{"1.5", "1/3/00"}, {"abc", "2/3/00"}, {"2.5", "3/3/00"}, {"9", "4/3/00"}, {"3", "5/3/00"}});
    table->toggleExclusion(4, 4); // reading 4 (9) goes to the end, excluded
    ChartStatistics statistics;
    FakeMessageBox messages;
    const ChartPass pass = draw(*table, statistics, messages);
    ASSERT_EQ(pass.count(), 3);
    // Points keep their table row numbers, so the skipped row shows as a jump from row 1 to row 3,
    // not as a gap in the series.
    EXPECT_EQ(pass.points[0].row, 1);
    EXPECT_EQ(pass.points[1].row, 3);
    EXPECT_EQ(pass.points[1].value, 2.5f);
    EXPECT_EQ(pass.points[1].valueText(), QStringLiteral("2.5"));
    // Dates are read day first (3/3/00 is 3 March 2000), while labels are written
    // month/day/four-digit year, as 3/25/2000 in the window tests shows.
    EXPECT_EQ(pass.points[1].date, QDate(2000, 3, 3));
    EXPECT_EQ(pass.points[1].label, QStringLiteral("3/3/2000"));
    // The exclusion moved reading 4 to the end, so row 4 now holds reading 5, dated 5 March.
    EXPECT_EQ(pass.points[2].date, QDate(2000, 3, 5));
    EXPECT_EQ(statistics.statMax, 3.0f); // the excluded 9 is not the maximum
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(ChartPass, ABadDateIsReportedOnceAndPlottedAtTheZeroDate)
{
    // 31/02/00 names no real day and x is no date; each gives one message, yet all four readings
    // stay plotted.
    auto table = probeTable({{"1", "1/3/00"}, {"2", "31/02/00"}, {"3", "x"}, {"4", "4/3/00"}});
    ChartStatistics statistics;
    FakeMessageBox messages;
    const ChartPass pass = draw(*table, statistics, messages);
    EXPECT_EQ(pass.count(), 4);
    EXPECT_EQ(messages.texts(), (QStringList {"INVALID DATE(s)", "INVALID DATE(s)"}));
    // The invalid date is kept as the date the test name calls zero, rather than dropping the
    // point.
    EXPECT_EQ(pass.points[1].date, QDate(1899, 12, 30));
}

TEST(ChartPass, LabelsEveryPointBelowTenThenEverySth)
{
    // count values 0 to count - 1 are charted one a day; step is the expected labelStep and
    // labelled the 1-based positions carrying a label.
    const struct
    {
        int count;
        int step;
        QList<int> labelled;
    } cases[] = {
        {9, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {10, 2, {1, 3, 5, 7, 9}},
        {25, 3, {1, 4, 7, 10, 13, 16, 19, 22, 25}},
        {24, 3, {1, 4, 7, 10, 13, 16, 19, 22}},
    };
    for (const auto &c : cases) {
        QList<double> values;
        for (int i = 0; i < c.count; ++i)
            values << i;
        ChartStatistics statistics;
        FakeMessageBox messages;
        const ChartPass pass = draw(*dailyTable(values), statistics, messages);
        EXPECT_EQ(pass.labelStep, c.step) << c.count;
        QList<int> labelled;
        // Labels fall on position 1 and every step-th one after it: 24 points with step 3 give 1,
        // 4, ..., 22, and 25 is labelled only when a 25th point exists.
        for (int k = 1; k <= pass.count(); ++k)
            if (pass.labelled(k))
                labelled << k;
        EXPECT_EQ(labelled, c.labelled) << c.count;
    }
}

TEST(ChartStatistics, ComputedInThirtyTwoBitArithmetic)
{
    FakeMessageBox messages;
    {
        ChartStatistics s;
        // Values 1 to 4: mean 2.5, and the variance divides by n, not n - 1: (2.25 + 0.25 + 0.25 +
        // 2.25) / 4 = 1.25, whose square root is 1.118034.
        draw(*dailyTable({1, 2, 3, 4}), s, messages);
        EXPECT_EQ(s.pointCount, 4);
        EXPECT_EQ(s.statMean, 2.5f);
        EXPECT_EQ(s.statVariance, 1.25f);
        EXPECT_FLOAT_EQ(s.statStdDev, 1.118034f);
        // The date formatter is passed in, so the test chooses ISO dates; the number texts below
        // show 4 written as 4.0 and 1.118034 as 1.118.
        const StatisticsTexts texts = statisticsTexts(s, [](const QDate &d) { return d.toString(Qt::ISODate); });
        EXPECT_EQ(texts.mean, QStringLiteral("2.5"));
        EXPECT_EQ(texts.variance, QStringLiteral("1.25"));
        EXPECT_EQ(texts.standardDeviation, QStringLiteral("1.118"));
        EXPECT_EQ(texts.maximum, QStringLiteral("4.0"));
        EXPECT_EQ(texts.maximumDate, QStringLiteral("2000-03-04"));
        EXPECT_EQ(texts.minimumDate, QStringLiteral("2000-03-01"));
    }
    {
        // A single point: its date for both extremes, no spread.
        ChartStatistics s;
        draw(*dailyTable({7}), s, messages);
        const StatisticsTexts texts = statisticsTexts(s, [](const QDate &d) { return d.toString(Qt::ISODate); });
        EXPECT_EQ(texts.mean, QStringLiteral("7.0"));
        EXPECT_EQ(texts.variance, QStringLiteral("0.0"));
        EXPECT_EQ(texts.standardDeviation, QStringLiteral("0.0"));
        EXPECT_EQ(texts.maximumDate, texts.minimumDate);
    }
    {
        // Equal values: the earlier reading keeps the extreme.
        ChartStatistics s;
        // The second 9 ties the maximum without replacing it, so the maximum's date stays 2 March.
        draw(*dailyTable({5, 9, 9}), s, messages);
        EXPECT_EQ(s.statMaxDate, QDate(2000, 3, 2));
        EXPECT_EQ(s.statMinDate, QDate(2000, 3, 1));
    }
}

TEST(ChartStatistics, NeverShowAnInfinity)
{
    // A value beyond 32 bits is not a number to the chart; huge values that fit overflow the
    // 32-bit sums, and the panel says so.
    auto table = probeTable({{"1e30", "1/3/00"}, {"1e308", "2/3/00"}, {"2e30", "3/3/00"}});
    ChartStatistics statistics;
    FakeMessageBox messages;
    const ChartPass pass = draw(*table, statistics, messages);
    // 1e308 does not fit a float, so reading 2 is dropped; 1e30 and 2e30 fit, but 1e30 squared is
    // 1e60, far past a float's range, hence the Overflow texts.
    ASSERT_EQ(pass.count(), 2);
    EXPECT_EQ(pass.points[1].row, 3);
    const StatisticsTexts texts = statisticsTexts(statistics, [](const QDate &d) { return d.toString(Qt::ISODate); });
    // 2e30 is the largest value kept, read on 3 March.
    EXPECT_EQ(texts.maximumDate, QStringLiteral("2000-03-03"));
    EXPECT_EQ(texts.variance, QStringLiteral("Overflow"));
    EXPECT_EQ(texts.standardDeviation, QStringLiteral("Overflow"));
    for (const QString &field : {texts.maximum, texts.minimum, texts.mean, texts.variance, texts.standardDeviation}) {
        EXPECT_FALSE(field.contains(QLatin1String("inf"), Qt::CaseInsensitive)) << field.toStdString();
        EXPECT_FALSE(field.contains(QLatin1String("nan"), Qt::CaseInsensitive)) << field.toStdString();
    }
}

TEST(ChartStatistics, ExtremesStartFromFixedBoundsAndKeepEarlierValues)
{
    FakeMessageBox messages;
    // One statistics object serves three passes, so each expectation checks what a pass keeps from
    // the one before.
    ChartStatistics s;
    draw(*dailyTable({3, 8}), s, messages);
    EXPECT_EQ(s.statMax, 8.0f);
    // Values at or beyond the bounds never become extremes: the earlier ones stay.
    draw(*dailyTable({-32700, -40000}), s, messages);
    // Neither -32700 nor -40000 gets past the maximum's starting bound, so the 8 of the first pass
    // remains, while -40000 does pass the minimum's bound.
    EXPECT_EQ(s.statMax, 8.0f);
    EXPECT_EQ(s.statMin, -40000.0f);
    draw(*dailyTable({32700, 32800}), s, messages);
    // 32700 and 32800 do not get below the minimum's starting bound, so -40000 stays while 32800
    // becomes the maximum.
    EXPECT_EQ(s.statMin, -40000.0f);
    EXPECT_EQ(s.statMax, 32800.0f);
}

TEST(ChartStatistics, NoPlottedPointLeavesTheFieldsEmpty)
{
    FakeMessageBox messages;
    ChartStatistics s;
    // Neither abc nor the empty string is a number, so nothing is plotted.
    const ChartPass pass = draw(*probeTable({{"abc", "1/1/00"}, {"", "2/1/00"}}), s, messages);
    EXPECT_EQ(pass.count(), 0);
    EXPECT_EQ(s.pointCount, 0);
    EXPECT_EQ(s.statMean, 0.0f);
    // With no point the mean and maximum texts stay empty instead of showing zeros, and the
    // formatter's x is not used for them.
    const StatisticsTexts texts = statisticsTexts(s, [](const QDate &) { return QStringLiteral("x"); });
    EXPECT_TRUE(texts.mean.isEmpty());
    EXPECT_TRUE(texts.maximum.isEmpty());
    EXPECT_EQ(pass.trend.slope, 0);
}

TEST(ChartStatistics, ZoomedRangesDescribeOnlyTheirPoints)
{
    QList<double> values;
    for (int i = 1; i <= 30; ++i)
        values << i;
    FakeMessageBox messages;
    ChartStatistics s;
    // Rows 10 to 20 hold the values 10 to 20: 11 points, mean 15.
    draw(*dailyTable(values), s, messages, 10, 20);
    EXPECT_EQ(s.pointCount, 11);
    EXPECT_EQ(s.statMin, 10.0f);
    EXPECT_EQ(s.statMax, 20.0f);
    EXPECT_EQ(s.statMean, 15.0f);
}

TEST(TrendLine, FitsPositionsOneToN)
{
    FakeMessageBox messages;
    ChartStatistics s;
    // Positions 1 to n, not dates, are the x values: 2, 4, 6, 8 give slope 2 and intercept 0.
    const ChartPass pass = draw(*dailyTable({2, 4, 6, 8}), s, messages);
    EXPECT_DOUBLE_EQ(pass.trend.slope, 2);
    EXPECT_DOUBLE_EQ(pass.trend.at(1), 2);
    // For 1, 3, 2, 4 both means are 2.5; the sum of products of deviations is 4 and of squared x
    // deviations 5, so slope 0.8 and intercept 2.5 - 0.8 * 2.5 = 0.5.
    const ChartPass noisy = draw(*dailyTable({1, 3, 2, 4}), s, messages);
    EXPECT_DOUBLE_EQ(noisy.trend.slope, 0.8);
    EXPECT_DOUBLE_EQ(noisy.trend.intercept, 0.5);
    // A single point has no spread in x, yet the fit still passes through its value at position 1.
    const ChartPass single = draw(*dailyTable({5}), s, messages);
    EXPECT_DOUBLE_EQ(single.trend.at(1), 5);
}

} // namespace
