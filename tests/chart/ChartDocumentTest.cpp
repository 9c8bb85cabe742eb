/*
 * Exercises ChartDocument without a window: loading a probe table, toggling markers and statistic
 * lines, the zoom and corrosion-rate pick modes, Chart Setup, series colour and unload. Tests open
 * a table with setData, load and drawChart over the included rows. pointSelected then acts as a
 * click on a 1-based point of the current drawing pass. Messages go to a FakeMessageBox, and the
 * persistent scale and colour go to a ChartDefaults that tests read back.
 */
#include "chart/ChartDocument.h"
#include "chart/ChartTestData.h"
#include "frame/ChartDefaults.h"
#include "support/FakeServices.h"
#include "text/NumberText.h"

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

using Mode = ChartDocument::ToolMode;

// A chart over a data table, opened as the data table opens it.
class Chart : public ::testing::Test
{
protected:
    // The default KT4400E instrument with a Metal Loss probe enables rate calculation. The title
    // is padded with 20 blanks on each side.
    void open(const std::shared_ptr<ProbeDataSet> &table, const QString &instrument = QStringLiteral("KT4400E"))
    {
        ChartData data;
        data.table = table;
        data.instrumentType = instrument;
        data.probeType = QStringLiteral("Metal Loss");
        data.title = QString(20, ' ') + QStringLiteral("Probe ID: P1") + QString(20, ' ');
        document.setData(data);
        document.load();
        document.drawChart(ChartType::Line, 1, table->includedRows());
    }

    // Collects the row number of each point in the current pass, so a whole list can be compared
    // at once.
    QStringList shownRows() const
    {
        QStringList rows;
        for (const ChartPoint &point : document.pass().points)
            rows << QString::number(point.row);
        return rows;
    }

    ChartDefaults defaults;
    FakeMessageBox messages;
    ChartDocument document {defaults, messages};
};

TEST_F(Chart, LoadShowsMarkersAndHidesTheStatisticLines)
{
    // Loading resets the view: markers on, mean and trend lines off, auto scale, Normal mode.
    open(dailyTable({1, 2, 3}));
    EXPECT_TRUE(document.markersVisible());
    EXPECT_EQ(document.markersCaption(), QStringLiteral("Hide &Data Markers"));
    EXPECT_FALSE(document.meanLineVisible());
    EXPECT_EQ(document.meanLineCaption(), QStringLiteral("Show &Mean Value"));
    EXPECT_EQ(document.trendLineCaption(), QStringLiteral("Show &Trend Line"));
    EXPECT_EQ(document.title(), document.data().title);
    EXPECT_TRUE(document.autoScale());
    EXPECT_EQ(document.mode(), Mode::Normal);
    EXPECT_EQ(document.toolTip(), QStringLiteral("Click a data point to find its value"));
    EXPECT_EQ(document.zoomInCaption(), QStringLiteral("Zoom &In"));
    EXPECT_EQ(document.rateCaption(), QStringLiteral("&Calculate Corrosion Rate"));

    // Each toggle flips its line's visibility and the Show/Hide word in its caption.
    document.toggleMeanLine();
    document.toggleTrendLine();
    document.toggleMarkers();
    EXPECT_TRUE(document.meanLineVisible());
    EXPECT_EQ(document.meanLineCaption(), QStringLiteral("Hide &Mean Value"));
    EXPECT_EQ(document.trendLineCaption(), QStringLiteral("Hide &Trend Line"));
    EXPECT_FALSE(document.markersVisible());
    EXPECT_EQ(document.markersCaption(), QStringLiteral("Show &Data Markers"));
}

TEST_F(Chart, ANormalClickShowsThePointsValueAndDate)
{
    // Table dates are day/month/year, and the tooltip shows month/day with a four-digit year, so
    // 14/3/00 becomes 3/14/2000.
    open(probeTable({{"12.5", "14/3/00"}, {"13", "15/3/00"}}));
    document.pointSelected(1);
    EXPECT_EQ(document.toolTip(), QStringLiteral("12.5 on 3/14/2000"));
    EXPECT_EQ(document.mode(), Mode::Normal);
}

TEST_F(Chart, ZoomInPicksTwoRowsAndZoomOutRestoresAll)
{
    open(dailyTable({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(document.zoomInEnabled());

    // The first Zoom In enters the pick mode; the same command again cancels it.
    document.zoomInCommand();
    EXPECT_EQ(document.mode(), Mode::ZoomPick);
    EXPECT_EQ(document.zoomInCaption(), QStringLiteral("Cancel Zoom &In"));
    EXPECT_EQ(document.toolTip(), QStringLiteral("Click the first data point, or right-click to exit zoom mode."));
    document.pointSelected(1);
    EXPECT_EQ(document.zoomFirstRow(), 1);
    EXPECT_EQ(document.toolTip(), QStringLiteral("Click the second data point, or right-click to exit zoom mode."));
    // The same point again: refused, still picking.
    document.pointSelected(1);
    EXPECT_EQ(messages.texts(), QStringList {"Can't zoom on a single data point!"});
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error!"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(document.mode(), Mode::ZoomPick);
    // Picking 1 and then 4 zooms to rows 1 to 4, and the statistics cover only those four points.
    document.pointSelected(4);
    EXPECT_EQ(document.mode(), Mode::Normal);
    EXPECT_EQ(document.zoomStart(), 1);
    EXPECT_EQ(document.zoomEnd(), 4);
    EXPECT_EQ(shownRows(), (QStringList {"1", "2", "3", "4"}));
    EXPECT_EQ(document.statistics().pointCount, 4);

    // Points 2 and 3 of the zoomed chart: rows 2 to 3; two points leave nothing to zoom into.
    document.zoomInCommand();
    document.pointSelected(3);
    document.pointSelected(2);
    EXPECT_EQ(document.zoomStart(), 2);
    EXPECT_EQ(document.zoomEnd(), 3);
    EXPECT_EQ(shownRows(), (QStringList {"2", "3"}));
    // A pass of two points cannot be zoomed any further.
    EXPECT_FALSE(document.zoomInEnabled());

    // A fixed scale from Chart Setup goes with Zoom Out.
    ChartDocument::Setup setup = document.setupFields();
    setup.autoScale = false;
    setup.minimum = QStringLiteral("0");
    setup.maximum = QStringLiteral("100");
    // A fixed 0 to 100 scale is applied and drawn first. Zoom Out must then return both the
    // document and the saved default to auto scale.
    ASSERT_TRUE(document.applySetup(setup));
    document.redrawChart();
    EXPECT_FALSE(document.autoScale());
    EXPECT_EQ(document.axisMaximum(), 100);
    document.zoomOutCommand();
    EXPECT_EQ(document.zoomStart(), 1);
    EXPECT_EQ(document.zoomEnd(), 8);
    EXPECT_EQ(document.pass().count(), 8);
    EXPECT_TRUE(document.autoScale());
    EXPECT_TRUE(defaults.autoScale);
    EXPECT_TRUE(document.zoomInEnabled());
}

TEST_F(Chart, ChoosingAPickCommandLeavesTheOtherMode)
{
    open(dailyTable({1, 2, 3, 4}));
    document.zoomInCommand();
    document.pointSelected(2);
    // Choosing Rate while picking for zoom leaves zoom mode and drops its first pick, so
    // zoomFirstRow reads 0.
    document.rateCommand();
    EXPECT_EQ(document.mode(), Mode::RatePick);
    EXPECT_EQ(document.zoomFirstRow(), 0);
    EXPECT_EQ(document.rateCaption(), QStringLiteral("Cancel &Calculate"));
    EXPECT_EQ(document.zoomInCaption(), QStringLiteral("Zoom &In"));
    EXPECT_EQ(document.toolTip(), QStringLiteral("Click the first data point, or right-click to cancel."));
    document.rateCommand(); // Cancel Calculate
    EXPECT_EQ(document.mode(), Mode::Normal);
    document.zoomInCommand();
    document.zoomInCommand(); // Cancel Zoom In
    EXPECT_EQ(document.mode(), Mode::Normal);
}

TEST_F(Chart, CorrosionRateBetweenTwoPoints)
{
    // 1 April to 1 May 2000 is 30 days. 1.5 mils over 30 days is 0.05 mil a day, and times 365
    // that is 18.25 mpy.
    open(probeTable({{"10.0", "1/4/00"}, {"10.2", "11/4/00"}, {"11.5", "1/5/00"}}));
    ASSERT_TRUE(document.rateEnabled());
    document.rateCommand();
    document.pointSelected(1);
    EXPECT_EQ(document.toolTip(), QStringLiteral("Click the second data point, or right-click to cancel."));
    document.pointSelected(3);
    EXPECT_EQ(document.mode(), Mode::Normal);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Corrosion Rate = 18.25 mpy\r\nfrom 4/1/2000 to 5/1/2000\r\n\r\n"
                             "Severity class: Severe (general corrosion of carbon steel, NACE SP0775)"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Corrosion Rate"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    ASSERT_TRUE(document.lastRate());
    EXPECT_EQ(document.lastRate()->rate, 18.25f);
}

TEST_F(Chart, TheEarlierPointIsFirstWhicheverWasClickedFirst)
{
    QList<double> values;
    for (int i = 0; i < 8; ++i)
        values << 1 + i * 0.5;
    open(dailyTable(values));
    document.rateCommand();
    // Values are 1 + 0.5 per step from row 1, so row 3 holds 2 and row 8 holds 4.5. 0.5 mil a day
    // times 365 is 182.5 mpy.
    document.pointSelected(8);
    document.pointSelected(3);
    EXPECT_EQ(document.lastRate()->from, QDate(2000, 3, 3));
    EXPECT_EQ(document.lastRate()->to, QDate(2000, 3, 8));
    // 2.5 mils over 5 days.
    EXPECT_EQ(messages.shown.last().text,
              QStringLiteral("Corrosion Rate = 182.5 mpy\r\nfrom 3/3/2000 to 3/8/2000\r\n\r\n"
                             "Severity class: Severe (general corrosion of carbon steel, NACE SP0775)"));
}

TEST_F(Chart, RateRefusals)
{
    // Rows hold 5 on 1 Mar, 5 on 1 Apr, 4 and 6 both on 1 May, and 7 on 1 Jan; each case below
    // breaks one rule.
    open(probeTable({{"5", "1/3/00"}, {"5", "1/4/00"}, {"4", "1/5/00"}, {"6", "1/5/00"}, {"7", "1/1/00"}}));
    const struct
    {
        int first;
        int second;
        const char *message;
        const char *title;
    } cases[] = {
        {1, 1, "Can't calculate on a single data point!", "Error!"},
        {1, 3, "Can not calculate!  The second value is less than the first value!", "Error"},
        {3, 4, "Can not calculate!  The second date is less than or equal to the first date!", "Error"},
        {4, 5, "Can not calculate!  The second date is less than or equal to the first date!", "Error"},
    };
    for (const auto &c : cases) {
        messages.shown.clear();
        document.rateCommand();
        document.pointSelected(c.first);
        document.pointSelected(c.second);
        ASSERT_EQ(messages.shown.size(), 1) << c.message;
        EXPECT_EQ(messages.shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(messages.shown[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(document.mode(), Mode::RatePick) << "a refused pick keeps the mode";
        // The first point is the lower row number, whichever was clicked first. That is why case
        // 4,5 is refused: row 5's date is before row 4's.
        EXPECT_EQ(document.rateFirstPoint(), qMin(c.first, c.second));
        document.rateCommand(); // cancel
    }
    // Equal values on two dates: a rate of 0.
    messages.shown.clear();
    document.rateCommand();
    document.pointSelected(1);
    document.pointSelected(2);
    EXPECT_EQ(messages.shown[0].text.left(22), QStringLiteral("Corrosion Rate = 0 mpy"));
    EXPECT_TRUE(messages.shown[0].text.endsWith(
        QStringLiteral("\r\n\r\nSeverity class: Low (general corrosion of carbon steel, NACE SP0775)")));
}

TEST_F(Chart, ARateBeyondThirtyTwoBitsIsRefused)
{
    // 6e38 mils over one day already exceeds the largest float, so no rate is kept.
    open(probeTable({{"-3e38", "1/3/00"}, {"3e38", "2/3/00"}}));
    document.rateCommand();
    document.pointSelected(1);
    document.pointSelected(2);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Can not calculate!  The corrosion rate is too large to be shown."));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error"));
    EXPECT_FALSE(document.lastRate().has_value());
}

TEST_F(Chart, RateIsRoundedToTwoDecimals)
{
    // 0.0001 mils over 2 days is 0.01825 mpy, shown as 0.02.
    open(probeTable({{"1", "1/3/00"}, {"1.0001", "3/3/00"}, {"1.0005", "1/1/01"}}));
    document.rateCommand();
    document.pointSelected(1);
    document.pointSelected(2);
    EXPECT_EQ(document.lastRate()->rate, 0.02f);
}

TEST_F(Chart, RateNeedsMetalLossData)
{
    // Only the instrument differs from open()'s default; with KT2200, rate stays disabled even
    // though the probe is Metal Loss.
    open(dailyTable({1, 2}), QStringLiteral("KT2200"));
    EXPECT_FALSE(document.rateEnabled());
    document.rateCommand();
    EXPECT_EQ(document.mode(), Mode::Normal);
}

TEST_F(Chart, SetupReadsAndAppliesTheChartsSettings)
{
    open(dailyTable({1, 2, 3}));
    ChartDocument::Setup setup = document.setupFields();
    EXPECT_EQ(setup.title, QStringLiteral("Probe ID: P1"));
    EXPECT_EQ(setup.typeIndex, 0);
    EXPECT_TRUE(setup.autoScale);
    // The minimum field shows axisMinimum as general number text.
    EXPECT_EQ(setup.minimum, generalText(document.axisMinimum()));

    // Auto scaling accepts any minimum and maximum and applies neither.
    setup.minimum = QStringLiteral("10");
    setup.maximum = QStringLiteral("5");
    setup.title = QStringLiteral("  Tank farm");
    setup.typeIndex = 1;
    setup.footnote = QStringLiteral("line 1\nline 2");
    EXPECT_TRUE(document.applySetup(setup));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(document.autoScale());
    EXPECT_EQ(document.chartType(), ChartType::Bar);
    // The stored title regains 20 blanks on each side, while the setup field returns it with its
    // own leading blanks intact.
    EXPECT_EQ(document.title(), QString(20, ' ') + QStringLiteral("  Tank farm") + QString(20, ' '));
    EXPECT_EQ(document.setupFields().title, QStringLiteral("  Tank farm"));
    EXPECT_EQ(document.setupFields().footnote, QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(document.setupFields().typeIndex, 1);

    // A fixed scale needs its minimum below its maximum.
    const struct
    {
        const char *min;
        const char *max;
        bool accepted;
        double appliedMin;
        double appliedMax;
    } cases[] = {
        {"5", "5", false, 0, 0},         {"6", "5", false, 0, 0},
        {"1,5", "2", true, 1.5, 2},      {"1.004", "1.006", true, 1.0, 1.01},
        {"1.001", "1.004", false, 0, 0}, {"abc", "3", true, 0, 3},
    };
    // Per the expectations, a comma is accepted as the decimal point and limits are rounded to two
    // decimals. So 1.004 and 1.006 become 1.0 and 1.01, while 1.001 and 1.004 both become 1.00 and
    // are refused. Text that is not a number reads as 0.
    for (const auto &c : cases) {
        messages.shown.clear();
        setup.autoScale = false;
        setup.minimum = QString::fromLatin1(c.min);
        setup.maximum = QString::fromLatin1(c.max);
        EXPECT_EQ(document.applySetup(setup), c.accepted) << c.min << " " << c.max;
        if (c.accepted) {
            EXPECT_FALSE(document.autoScale());
            EXPECT_FALSE(defaults.autoScale);
            EXPECT_EQ(document.axisMinimum(), c.appliedMin);
            EXPECT_EQ(document.axisMaximum(), c.appliedMax);
            EXPECT_EQ(document.setupFields().minimum, generalText(c.appliedMin));
        } else {
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].text, QStringLiteral("The maximum value must exceed the minimum value"));
            EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error"));
        }
    }
    // The fixed scale stays through later drawing passes.
    document.redrawChart();
    EXPECT_FALSE(document.autoScale());
    // The maximum of 3 from the last accepted case survives the redraw.
    EXPECT_EQ(document.axisMaximum(), 3);
}

TEST_F(Chart, ATitleWithoutItsPaddingLosesOnlyTheBlanksItHas)
{
    ChartData data;
    data.title = QStringLiteral("   Short title ");
    data.table = dailyTable({1, 2});
    document.setData(data);
    document.load();
    // Only the blanks the title actually has are removed, here 3 leading and 1 trailing.
    EXPECT_EQ(document.setupFields().title, QStringLiteral("Short title"));
    data.title = QStringLiteral("No padding at all, but longer than forty characters");
    document.setData(data);
    document.load();
    EXPECT_EQ(document.setupFields().title, data.title);
}

TEST_F(Chart, RedrawKeepsTheShownRangeWhenSomeValuesAreNotNumbers)
{
    open(probeTable({{"1", "1/3/00"}, {"x", "2/3/00"}, {"3", "3/3/00"}, {"4", "4/3/00"}}));
    // Row 2 holds x, which is not a number, so the pass has three points; two redraws must keep it
    // at three.
    ASSERT_EQ(document.pass().count(), 3);
    document.redrawChart();
    document.redrawChart();
    EXPECT_EQ(document.pass().count(), 3);
    // Zoom picks map positions to the rows they came from.
    document.zoomInCommand();
    document.pointSelected(2); // row 3
    document.pointSelected(3); // row 4
    EXPECT_EQ(document.zoomStart(), 3);
    EXPECT_EQ(document.zoomEnd(), 4);
}

TEST_F(Chart, SeriesColourIsSplitIntoItsParts)
{
    open(dailyTable({1, 2}));
    // 0x123456 is stored with 0x56 in the low byte, 0x34 next and 0x12 above it, and reads back
    // whole.
    document.setSeriesColour(0x123456);
    EXPECT_EQ(defaults.seriesColour & 0xff, 0x56u);
    EXPECT_EQ((defaults.seriesColour >> 8) & 0xff, 0x34u);
    EXPECT_EQ((defaults.seriesColour >> 16) & 0xff, 0x12u);
    EXPECT_EQ(document.seriesColour(), 0x123456u);
}

TEST_F(Chart, UnloadShowsTheWholeTableNextTime)
{
    open(dailyTable({1, 2, 3, 4}));
    document.zoomInCommand();
    document.pointSelected(1);
    document.pointSelected(2);
    // Unload discards the zoom to rows 1 to 2, so the next load covers rows 1 to 4.
    document.unload();
    EXPECT_EQ(document.zoomStart(), 1);
    EXPECT_EQ(document.zoomEnd(), 4);
}

TEST(AutomaticRange, HoldsEveryValueWithTidyEnds)
{
    // Each value becomes a point on row 1; only the values matter to automaticRange.
    auto range = [](QList<float> values) {
        QVector<ChartPoint> points;
        for (float v : values)
            points.append(ChartPoint {1, v, {}, {}});
        return automaticRange(points);
    };
    // Ends are widened to tidy numbers: 0.106 to 0.292 gives 0.1 to 0.3, and 1 to 9 gives 0 to 10.
    // A single value gets a band around it, 0 alone gets -1 to 1, and no points give 0 to 1.
    EXPECT_EQ(range({0.106f, 0.292f}), std::make_pair(0.1, 0.3));
    EXPECT_EQ(range({1, 9}), std::make_pair(0.0, 10.0));
    EXPECT_EQ(range({5}), std::make_pair(4.4, 5.6));
    EXPECT_EQ(range({0}), std::make_pair(-1.0, 1.0));
    EXPECT_EQ(range({}), std::make_pair(0.0, 1.0));
}

} // namespace
