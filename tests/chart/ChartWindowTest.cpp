/*
 * Drives the chart window through the steps a user takes: opening a sample file, proceeding from
 * the loader to the data table and pressing its chart button, then clicking points, picking zoom
 * or rate ranges, using setup, printing, saving and copying. The fixture registers the windows
 * with a test kit whose fake message box, dialogs, printer and clipboard record what the window
 * asked for and produced, and tests read those records. Helpers map a point's chart position to
 * view coordinates and gather the visible text items of the scene, so tests can check what a
 * person would see. Tests start a pick mode before calling pointSelected, and queue a fake dialog
 * result before the action that opens the dialog; a missing result acts as a cancel.
 */
#include "chart/ChartWindow.h"
#include "app/WindowCatalogue.h"
#include "chart/ChartSetupDialog.h"
#include "chart/ChartTestData.h"
#include "chart/ChartView.h"
#include "datafile/DataTableWindow.h"
#include "datafile/LoaderWindow.h"
#include "frame/WindowNames.h"
#include "platform/qt/Twips.h"
#include "support/PdfPrinting.h"
#include "support/PictureFiles.h"
#include "support/TestFiles.h"
#include "support/WidgetLookup.h"
#include "support/WindowTestKit.h"

#include <QAccessible>
#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// Each test gets a fresh kit; grid is set by openChart so tests can close or reuse the data table
// window it opened.
class ChartWindowTest : public ::testing::Test
{
protected:
    ChartWindowTest()
    {
        // Windows are registered before any test loads one by name; the chart defaults passed here
        // are the ones later tests read back, as autoScale and seriesColour.
        registerWindows(kit.context, kit.chartDefaults);
        kit.recordRoads();
    }

    // Main menu > Data Analysis > the sample > CONTINUE > Chart Data.
    ChartWindow *openChart(const QString &file = QStringLiteral(ZERITH_SAMPLES "/er-probe-kt4400e.txt"))
    {
        // The main menu is loaded first so the later windows open from it as they do in the
        // application; openDataFile then shows the loader for the file.
        kit.windows.load(WindowNames::MainMenu);
        kit.context.openDataFile(file);
        auto *loader = kit.windows.find<LoaderWindow>(WindowNames::Loader);
        // Without a loader window there is nothing to proceed from, so nullptr goes back for the
        // caller's ASSERT_NE to catch.
        if (!loader)
            return nullptr;
        loader->proceed();
        grid = kit.windows.find<DataTableWindow>(WindowNames::DataTable);
        // The button is clicked through QTest rather than calling a method, so the button's own
        // signal opens the chart.
        QTest::mouseClick(widget<QPushButton>(*grid, "chartButton"), Qt::LeftButton);
        return kit.windows.find<ChartWindow>(WindowNames::Chart);
    }

    static QLineSeries *line(ChartWindow *chart)
    {
        // qobject_cast gives nullptr when the renderer's series is not a line, as it is after
        // switching to a bar chart.
        return qobject_cast<QLineSeries *>(chart->chartView()->renderer().dataSeries());
    }

    // A left click on point `position` as the user would make it.
    static void clickPoint(ChartWindow *chart, int position)
    {
        ChartView *view = chart->chartView();
        // pointPosition is in chart coordinates; mapping to the scene and then to the view makes
        // the click land where the point is drawn.
        const QPointF inChart = view->renderer().pointPosition(position);
        const QPoint inView = view->mapFromScene(view->chart()->mapToScene(inChart));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, inView);
    }

    ChartSetupDialog *setupDialog() { return kit.windows.find<ChartSetupDialog>(WindowNames::ChartSetup); }

    WindowTestKit kit;
    DataTableWindow *grid = nullptr;
};

TEST_F(ChartWindowTest, ChartDataDrawsTheIncludedReadings)
{
    ChartWindow *chart = openChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("Data Chart"));
    EXPECT_EQ(widget<QTabWidget>(*chart, "tabs")->currentIndex(), 0);
    EXPECT_EQ(widget<QTabWidget>(*chart, "tabs")->tabText(0), QStringLiteral("METAL LOSS (mils)"));
    EXPECT_EQ(widget<QTabWidget>(*chart, "tabs")->tabText(1), QStringLiteral("STATISTICAL DATA"));
    // The window pads the title with twenty blanks on each side of the probe's line.
    const QString blanks(20, QLatin1Char(' '));
    EXPECT_EQ(chart->document().title(),
              blanks + QStringLiteral("Probe ID: TANK-01    Probe Type: Metal Loss    Probe Life: 10 mils") + blanks);
    ChartRenderer &renderer = chart->chartView()->renderer();
    EXPECT_EQ(renderer.valueAxis()->titleText(), QStringLiteral("METAL LOSS (mils)"));
    EXPECT_EQ(renderer.categoryAxis()->titleText(), QStringLiteral("Date"));
    ASSERT_NE(line(chart), nullptr);
    // The sample has 24 included readings and all are plotted.
    EXPECT_EQ(line(chart)->count(), 24);
    EXPECT_TRUE(renderer.markersShown());
    EXPECT_EQ(line(chart)->pen().color(), QColor(0, 0, 255));
    EXPECT_EQ(renderer.categoryAxis()->count(), 8); // points 1, 4, 7, ..., 22
    EXPECT_EQ(renderer.categoryAxis()->categoriesLabels().first(), QStringLiteral("3/25/2000"));
    EXPECT_FALSE(renderer.meanLine()->isVisible());
    EXPECT_FALSE(renderer.trendLine()->isVisible());
    EXPECT_EQ(chart->chartView()->chart()->plotAreaBackgroundBrush().color(), QColor(Qt::white));

    EXPECT_EQ(widget<QAction>(*chart, "markersAction")->text(), QStringLiteral("Hide &Data Markers"));
    EXPECT_EQ(widget<QAction>(*chart, "meanAction")->text(), QStringLiteral("Show &Mean Value"));
    EXPECT_EQ(widget<QAction>(*chart, "trendAction")->text(), QStringLiteral("Show &Trend Line"));
    EXPECT_FALSE(widget<QAction>(*chart, "markupAction")->isVisible());
    EXPECT_FALSE(widget<QAction>(*chart, "markupAction")->isEnabled());
    EXPECT_FALSE(widget<QAction>(*chart, "printSetupAction")->isVisible());
    EXPECT_FALSE(widget<QAction>(*chart, "printStatisticsAction")->isEnabled());
    EXPECT_TRUE(widget<QAction>(*chart, "rateAction")->isEnabled());
    EXPECT_TRUE(widget<QAction>(*chart, "zoomInAction")->isEnabled());
    EXPECT_EQ(widget<QAction>(*chart, "rateAction")->shortcut(), QKeySequence(Qt::Key_F7));

    // The statistics tab.
    EXPECT_EQ(widget<QLineEdit>(*chart, "maximumField")->text(), QStringLiteral("0.292"));
    // The extremes: 0.106 on the first date, 25 March, and 0.292 on 17 April, 23 days later, the
    // 24th daily reading.
    EXPECT_EQ(widget<QLineEdit>(*chart, "maximumDateField")->text(), QStringLiteral("4/17/2000"));
    EXPECT_EQ(widget<QLineEdit>(*chart, "minimumField")->text(), QStringLiteral("0.106"));
    EXPECT_EQ(widget<QLineEdit>(*chart, "minimumDateField")->text(), QStringLiteral("3/25/2000"));
    EXPECT_FALSE(widget<QLineEdit>(*chart, "meanField")->text().isEmpty());
    EXPECT_EQ(widget<QLabel>(*chart, "probeLabel")->text(),
              QStringLiteral("Probe Type: Metal Loss   Probe ID: TANK-01"));
    expectAccessibleNames(chart);
}

TEST_F(ChartWindowTest, EveryDrawingFromADataTableShowsThatTablesTitle)
{
    const QString twoProbes = QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt");
    ChartWindow *chart = openChart(twoProbes);
    ASSERT_NE(chart, nullptr);
    const ChartDocument &drawn = chart->document();
    // Proceeding without choosing a probe charts GAL-7.
    EXPECT_TRUE(drawn.title().contains(QLatin1String("Probe ID: GAL-7"))) << drawn.title().toStdString();

    // The table closes, the other probe's table opens and charts into the open chart.
    grid->close();
    kit.context.openDataFile(twoProbes);
    auto *loader = kit.windows.find<LoaderWindow>(WindowNames::Loader);
    ASSERT_NE(loader, nullptr);
    // The probe is chosen by its text in the loader's list, not by an index, so the order of
    // probes in the file does not matter.
    widget<QComboBox>(*loader, "probeList")
        ->setCurrentIndex(widget<QComboBox>(*loader, "probeList")->findText(QStringLiteral("LPR-2")));
    loader->proceed();
    grid = kit.windows.find<DataTableWindow>(WindowNames::DataTable);
    QTest::mouseClick(widget<QPushButton>(*grid, "chartButton"), Qt::LeftButton);
    // The table's chart button reuses the open chart window instead of opening a second one.
    EXPECT_EQ(kit.windows.find<ChartWindow>(WindowNames::Chart), chart);
    EXPECT_TRUE(drawn.title().contains(QLatin1String("Probe ID: LPR-2    Probe Type: LPR")))
        << drawn.title().toStdString();
    EXPECT_EQ(widget<QLabel>(*chart, "probeLabel")->text(), QStringLiteral("Probe Type: LPR   Probe ID: LPR-2"));

    // A title the user set in Chart Setup stays while the same probe is charted again...
    widget<QAction>(*chart, "titleAction")->trigger();
    widget<QLineEdit>(*setupDialog(), "titleField")->setText(QStringLiteral("Tank 7, east wall"));
    QTest::mouseClick(widget<QPushButton>(*setupDialog(), "okButton"), Qt::LeftButton);
    processEvents();
    // Charting the same probe again keeps the title the user typed.
    QTest::mouseClick(widget<QPushButton>(*grid, "chartButton"), Qt::LeftButton);
    EXPECT_TRUE(drawn.title().contains(QLatin1String("Tank 7, east wall"))) << drawn.title().toStdString();

    // ...and gives way to the title of another probe.
    grid->close();
    // The loader is loaded directly, without opening the file again, and proceeds with GAL-7, a
    // different probe from the one the user titled.
    loader = qobject_cast<LoaderWindow *>(kit.windows.load(WindowNames::Loader));
    ASSERT_NE(loader, nullptr);
    loader->proceed();
    grid = kit.windows.find<DataTableWindow>(WindowNames::DataTable);
    QTest::mouseClick(widget<QPushButton>(*grid, "chartButton"), Qt::LeftButton);
    EXPECT_TRUE(drawn.title().contains(QLatin1String("Probe ID: GAL-7"))) << drawn.title().toStdString();
}

TEST_F(ChartWindowTest, AnOpenChartFollowsAnotherFileLoadedIntoItsTable)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("three.txt"));
    // Three readings behind the header lines the loader reads, with probe life 5 and probe ID T3.
    writeAll(small, "Veldrin Company\r\nKT4400E Rev 1\r\nx\r\nProbe Type: Metal Loss\r\nProbe Life: 5\r\n"
                    "Probe ID: T3\r\nReading#\r\n1,0,0.1,1/1/00,x\r\n2,0,0.2,2/1/00,x\r\n3,0,0.3,3/1/00,x\r\n");
    ChartWindow *chart = openChart();
    ASSERT_NE(chart, nullptr);
    // Zoom in, then points 2 and 6: five points shown.
    widget<QAction>(*chart, "zoomInAction")->trigger();
    chart->pointSelected(2);
    chart->pointSelected(6);
    EXPECT_EQ(line(chart)->count(), 5);

    // The new file's 3 readings replace the table's 24, and the chart shows them with their
    // own title, not the old probe's.
    kit.context.openDataFile(small);
    auto *loader = kit.windows.find<LoaderWindow>(WindowNames::Loader);
    ASSERT_NE(loader, nullptr);
    loader->proceed();
    EXPECT_EQ(kit.windows.find<ChartWindow>(WindowNames::Chart), chart);
    // Loading the file into the open table replaces its rows, and the chart follows without its
    // button being pressed.
    EXPECT_EQ(grid->dataSet().dataRows(), 3);
    EXPECT_EQ(line(chart)->count(), 3);
    EXPECT_TRUE(chart->document().title().contains(QStringLiteral("Probe ID: T3")));
    EXPECT_TRUE(chart->document().title().contains(QStringLiteral("Probe Life: 5 mils")));
    // The old zoom range is dropped: zooming out ends at the new file's third reading.
    widget<QAction>(*chart, "zoomOutAction")->trigger();
    EXPECT_EQ(line(chart)->count(), 3);
    EXPECT_EQ(chart->document().zoomEnd(), 3);
}

// The texts the chart shows, as a person reads them (blanks that rich text keeps are
// non-breaking ones).
QStringList shownTexts(ChartWindow *chart)
{
    QStringList texts;
    // Hidden text items are skipped, and no-break spaces become ordinary blanks so titles compare
    // with plain strings.
    for (QGraphicsItem *item : chart->chartView()->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            texts << text->toPlainText().replace(QChar::Nbsp, QLatin1Char(' '));
    return texts;
}

// The date labels along the bottom of the plot, each with where it is drawn.
QList<QPair<QString, QRectF>> dateLabels(ChartWindow *chart)
{
    QList<QPair<QString, QRectF>> labels;
    const QChart *drawn = chart->chartView()->chart();
    const QRectF plot = drawn->mapRectToScene(drawn->plotArea());
    for (QGraphicsItem *item : chart->chartView()->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        // Only visible texts whose top is at or below the plot's bottom edge count as date labels;
        // the Date axis title lies there too and is dropped next.
        if (!text || !text->isVisible() || text->sceneBoundingRect().top() < plot.bottom())
            continue;
        if (text->toPlainText() == QLatin1String("Date"))
            continue; // the axis title
        labels.append({text->toPlainText(), text->sceneBoundingRect()});
    }
    return labels;
}

TEST_F(ChartWindowTest, DateLabelsAreNeverCutShort)
{
    // Restores the default locale when the scope ends, even when an assertion returns early; saved
    // is a member, so it is built from the old default before the constructor's body sets the new
    // one.
    struct LocaleScope
    {
        explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
        ~LocaleScope() { QLocale::setDefault(saved); }
        QLocale saved;
    };
    // Only the main menu is loaded: each chart is drawn straight from ChartData, with no file.
    kit.windows.load(WindowNames::MainMenu);
    for (const QLocale &locale :
         {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        LocaleScope scope(locale);
        // Point counts near the chart pass's labelling thresholds and far above them, with values
        // 0 to 6 repeating.
        for (const int count : {2, 5, 9, 10, 24, 61, 400, 3000}) {
            QList<double> values;
            for (int i = 0; i < count; ++i)
                values << i % 7;
            ChartData data;
            data.table = dailyTable(values);
            data.title = QString(20, QLatin1Char(' ')) + QStringLiteral("Probe ID: P1") + QString(20, QLatin1Char(' '));
            kit.context.drawChart(data, ChartType::Line, 1, count);
            auto *chart = kit.windows.find<ChartWindow>(WindowNames::Chart);
            ASSERT_NE(chart, nullptr);
            for (const bool smallest : {false, true}) {
                // Each chart is checked at its minimum size and at a size given in twips through
                // the window's twips helper.
                chart->resize(smallest ? chart->minimumSize() : QSize(twips(chart, 12000), twips(chart, 8400)));
                // Several rounds of events let the resize and the axis layout settle before the
                // labels are read.
                for (int i = 0; i < 4; ++i)
                    processEvents();
                const auto labels = dateLabels(chart);
                const std::string where = locale.name().toStdString() + ", " + std::to_string(count) + " points"
                                          + (smallest ? ", smallest window" : "");
                // At least two labels must show, none may end in an ellipsis, and no two label
                // rectangles may intersect.
                EXPECT_GE(labels.size(), 2) << where;
                for (const auto &label : labels)
                    EXPECT_FALSE(label.first.endsWith(QLatin1String("...")))
                        << where << ": " << label.first.toStdString();
                for (qsizetype i = 0; i < labels.size(); ++i)
                    for (qsizetype j = i + 1; j < labels.size(); ++j)
                        EXPECT_FALSE(labels[i].second.intersects(labels[j].second))
                            << where << ": " << labels[i].first.toStdString() << " over "
                            << labels[j].first.toStdString();
            }
            // Under the C locale the dates are written the international way.
            if (locale.language() == QLocale::C && count == 5) {
                // With five points the first label is reading 1's date, 1 March 2000, written in
                // ISO form rather than month/day/year.
                EXPECT_EQ(chart->chartView()->renderer().categoryAxis()->categoriesLabels().first(),
                          QStringLiteral("2000-03-01"));
            }
        }
    }
}

TEST_F(ChartWindowTest, TheTitleKeepsItsBlanks)
{
    ChartWindow *chart = openChart(QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt"));
    ASSERT_NE(chart, nullptr);
    processEvents();
    EXPECT_TRUE(shownTexts(chart).contains(QStringLiteral("Probe ID: GAL-7    Probe Type: Galvanic")))
        << shownTexts(chart).join(QLatin1Char('|')).toStdString();
    // A title the user types keeps its blanks too, and markup stays text.
    widget<QAction>(*chart, "titleAction")->trigger();
    // Angle brackets, an ampersand and three blanks in a row would be lost or read as markup if
    // the title were set as rich text unescaped.
    widget<QLineEdit>(*setupDialog(), "titleField")->setText(QStringLiteral("Tank <7>   east & west"));
    QTest::mouseClick(widget<QPushButton>(*setupDialog(), "okButton"), Qt::LeftButton);
    processEvents();
    EXPECT_TRUE(shownTexts(chart).contains(QStringLiteral("Tank <7>   east & west")))
        << shownTexts(chart).join(QLatin1Char('|')).toStdString();
}

TEST_F(ChartWindowTest, ClickingPointsShowsValuesAndComputesTheRate)
{
    ChartWindow *chart = openChart();
    // Activated so the tooltip and the key presses go to this window.
    activate(chart);
    clickPoint(chart, 2);
    // Point 2 is the second reading: 26 March, value 0.114.
    EXPECT_EQ(chart->chartView()->toolTip(), QStringLiteral("0.114 on 3/26/2000"));
    // The value stays shown after the button is released, until the pointer leaves the point.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("0.114 on 3/26/2000"));
    ChartView *view = chart->chartView();
    const QPoint onPoint = view->mapFromScene(view->chart()->mapToScene(view->renderer().pointPosition(2)));
    // A small move that stays on the point keeps the tooltip up past the 400 ms wait; a move 60
    // pixels away hides it within two seconds.
    movePointer(view->viewport(), onPoint + QPoint(2, 1));
    QTest::qWait(400);
    EXPECT_TRUE(QToolTip::isVisible());
    movePointer(view->viewport(), onPoint + QPoint(60, 0));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));

    activate(chart);
    // F7 enters the rate pick mode: the action's text turns to a cancel, the cursor changes and
    // the tooltip says what to click.
    QTest::keyClick(chart, Qt::Key_F7);
    EXPECT_EQ(widget<QAction>(*chart, "rateAction")->text(), QStringLiteral("Cancel &Calculate"));
    EXPECT_EQ(chart->chartView()->cursor().shape(), Qt::WhatsThisCursor);
    EXPECT_EQ(chart->chartView()->toolTip(), QStringLiteral("Click the first data point, or right-click to cancel."));
    // The later point is picked first: 21 (14 April, 0.267), then 1 (25 March, 0.106); the message
    // still runs from the earlier date, with (0.267 - 0.106) / 20 * 365 = 2.94 mpy.
    clickPoint(chart, 21);
    clickPoint(chart, 1);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    // 0.267 - 0.106 over 20 days, times 365.
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
              QStringLiteral("Corrosion Rate = 2.94 mpy\r\nfrom 3/25/2000 to 4/14/2000\r\n\r\n"
                             "Severity class: Moderate (general corrosion of carbon steel, NACE SP0775)"));
    // After the second pick the mode ends by itself, with the action text and the arrow cursor
    // back.
    EXPECT_EQ(widget<QAction>(*chart, "rateAction")->text(), QStringLiteral("&Calculate Corrosion Rate"));
    EXPECT_EQ(chart->chartView()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ChartWindowTest, EscapeLeavesAPickModeThenClosesTheWindow)
{
    ChartWindow *chart = openChart();
    activate(chart);
    // F5 starts the zoom pick mode.
    QTest::keyClick(chart, Qt::Key_F5);
    EXPECT_EQ(widget<QAction>(*chart, "zoomInAction")->text(), QStringLiteral("Cancel Zoom &In"));
    EXPECT_EQ(chart->chartView()->cursor().shape(), Qt::CrossCursor);
    // One point of the two is picked before Escape.
    chart->pointSelected(4);
    // The first Escape cancels the pick mode and drops the half-chosen range instead of closing
    // the window, so zoomFirstRow is back to 0.
    QTest::keyClick(chart, Qt::Key_Escape);
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::Chart));
    EXPECT_EQ(widget<QAction>(*chart, "zoomInAction")->text(), QStringLiteral("Zoom &In"));
    EXPECT_EQ(chart->document().zoomFirstRow(), 0);
    // With no pick mode active, Escape closes the window.
    QTest::keyClick(chart, Qt::Key_Escape);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Chart));
}

TEST_F(ChartWindowTest, ZoomRedrawsTheChosenRowsAndClosingResetsTheRange)
{
    ChartWindow *chart = openChart();
    widget<QAction>(*chart, "zoomInAction")->trigger();
    // Picks in reverse order, 10 then 5, still chart rows 5 to 10: six points, the earliest dated
    // 29 March.
    chart->pointSelected(10);
    chart->pointSelected(5);
    EXPECT_EQ(line(chart)->count(), 6);
    EXPECT_EQ(widget<QLineEdit>(*chart, "minimumDateField")->text(), QStringLiteral("3/29/2000"));
    EXPECT_EQ(chart->document().zoomStart(), 5);
    // Closing forgets the zoom; reopening from the table's Chart action charts rows 1 to 24.
    chart->close();
    processEvents();
    // Opened again, the chart shows the whole table.
    auto *grid = kit.windows.find<DataTableWindow>(WindowNames::DataTable);
    ASSERT_NE(grid, nullptr);
    widget<QAction>(*grid, "chartAction")->trigger();
    chart = kit.windows.find<ChartWindow>(WindowNames::Chart);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->document().zoomStart(), 1);
    EXPECT_EQ(chart->document().zoomEnd(), 24);
}

TEST_F(ChartWindowTest, TheStatisticsTabSwitchesTheCommandsAndEndsPickModes)
{
    ChartWindow *chart = openChart();
    // A zoom pick mode is active when the statistics tab is chosen.
    widget<QAction>(*chart, "zoomInAction")->trigger();
    // Choosing the statistics tab disables the chart's commands and tools menu, enables statistics
    // printing and ends the pick mode, so back on the chart tab the cursor is the arrow.
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    EXPECT_FALSE(widget<QAction>(*chart, "copyAction")->isEnabled());
    EXPECT_FALSE(widget<QAction>(*chart, "printChartAction")->isEnabled());
    EXPECT_FALSE(widget<QMenu>(*chart, "toolsMenu")->isEnabled());
    EXPECT_TRUE(widget<QAction>(*chart, "printStatisticsAction")->isEnabled());
    EXPECT_EQ(chart->document().mode(), ChartDocument::ToolMode::Normal);
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(0);
    EXPECT_TRUE(widget<QAction>(*chart, "copyAction")->isEnabled());
    EXPECT_TRUE(widget<QMenu>(*chart, "toolsMenu")->isEnabled());
    EXPECT_FALSE(widget<QAction>(*chart, "printStatisticsAction")->isEnabled());
    EXPECT_EQ(chart->chartView()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ChartWindowTest, TheStatisticsTabShowsTheElementsRemainingLife)
{
    // 24 daily readings from 0.106 to 0.292 mils of a 10-mil element: 0.00889 mils a day by
    // least squares, (10 - 0.292) / 0.00889 = 1092 days after 17 April 2000.
    ChartWindow *chart = openChart();
    // 2.9 % is 0.292 of the element's 10 mils.
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    EXPECT_TRUE(widget<QLabel>(*chart, "lifeLabel")->isVisible());
    EXPECT_EQ(widget<QLabel>(*chart, "lifeLabel")->text(),
              QStringLiteral("Life used: 2.9 %\n"
                             "At the trend's rate the element is used up around 4/14/2003 "
                             "(in 1092 days)"));
    // Assistive technology hears the lines, not only the label's name.
    QAccessibleInterface *life = QAccessible::queryAccessibleInterface(widget<QLabel>(*chart, "lifeLabel"));
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->text(QAccessible::Description), widget<QLabel>(*chart, "lifeLabel")->text());
    // A zoom to readings 1 to 5: the lines say which readings they stand on; zoomed out again,
    // they cover all of them and say nothing more.
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(0);
    widget<QAction>(*chart, "zoomInAction")->trigger();
    chart->pointSelected(1);
    chart->pointSelected(5);
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    // Zoomed to readings 1 to 5, the text first names the range, its dates 25 to 29 March and the
    // table's 24 readings, then the life figures.
    EXPECT_TRUE(widget<QLabel>(*chart, "lifeLabel")
                    ->text()
                    .startsWith(QStringLiteral("Over the 5 readings charted, 3/25/2000 to 3/29/2000, "
                                               "of 24:\nLife used: 1.2 %\n")))
        << widget<QLabel>(*chart, "lifeLabel")->text().toStdString();
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(0);
    widget<QAction>(*chart, "zoomOutAction")->trigger();
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    EXPECT_TRUE(widget<QLabel>(*chart, "lifeLabel")->text().startsWith(QStringLiteral("Life used: 2.9 %")))
        << widget<QLabel>(*chart, "lifeLabel")->text().toStdString();
    // Galvanic data has no life to show.
    chart->close();
    chart = openChart(QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt"));
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    EXPECT_FALSE(widget<QLabel>(*chart, "lifeLabel")->isVisible());
}

TEST_F(ChartWindowTest, TogglesShowTheStatisticLinesAndMarkers)
{
    ChartWindow *chart = openChart();
    activate(chart);
    // Ctrl+M shows the mean line, Ctrl+T the trend line, and Ctrl+D hides the markers, which start
    // shown.
    QTest::keyClick(chart, Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(chart, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(chart, Qt::Key_D, Qt::ControlModifier);
    ChartRenderer &renderer = chart->chartView()->renderer();
    EXPECT_TRUE(renderer.meanLine()->isVisible());
    EXPECT_EQ(renderer.meanLine()->pen().style(), Qt::DashLine);
    EXPECT_TRUE(renderer.trendLine()->isVisible());
    EXPECT_EQ(renderer.trendLine()->pen().style(), Qt::DashDotLine);
    EXPECT_FALSE(renderer.markersShown());
    EXPECT_EQ(widget<QAction>(*chart, "meanAction")->text(), QStringLiteral("Hide &Mean Value"));
    EXPECT_EQ(widget<QAction>(*chart, "markersAction")->text(), QStringLiteral("Show &Data Markers"));
    // The mean line stands at the mean of the plotted values.
    EXPECT_FLOAT_EQ(float(renderer.meanLine()->at(0).y()), chart->document().statistics().statMean);
}

TEST_F(ChartWindowTest, SetupDisablesTheChartAndRedrawsItWhenClosed)
{
    ChartWindow *chart = openChart();
    activate(chart);
    // Ctrl+F opens setup on its first tab and disables the chart window until the dialog closes.
    QTest::keyClick(chart, Qt::Key_F, Qt::ControlModifier);
    ChartSetupDialog *setup = setupDialog();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->windowTitle(), QStringLiteral("Chart Setup"));
    EXPECT_EQ(widget<QTabWidget>(*setup, "tabs")->currentIndex(), 0);
    EXPECT_FALSE(chart->isEnabled());
    EXPECT_EQ(widget<QLineEdit>(*setup, "titleField")->text(),
              QStringLiteral("Probe ID: TANK-01    Probe Type: Metal Loss    Probe Life: 10 mils"));
    EXPECT_TRUE(widget<QCheckBox>(*setup, "titleShown")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>(*setup, "automaticScale")->isChecked());
    // While automatic scale is on, the scale fields and their group are disabled.
    EXPECT_FALSE(widget<QLineEdit>(*setup, "scaleMinimum")->isEnabled());
    EXPECT_FALSE(widget<QGroupBox>(*setup, "scaleGroup")->isEnabled());
    EXPECT_TRUE(widget<QRadioButton>(*setup, "Option1_0")->isChecked());
    EXPECT_TRUE(widget<QPushButton>(*setup, "okButton")->isDefault());
    expectAccessibleNames(setup);

    // Cancel after changes: nothing applied, but the chart is drawn again.
    const int revision = chart->document().revision();
    widget<QLineEdit>(*setup, "titleField")->setText(QStringLiteral("changed"));
    widget<QRadioButton>(*setup, "Option1_1")->setChecked(true);
    QTest::mouseClick(widget<QPushButton>(*setup, "cancelButton"), Qt::LeftButton);
    EXPECT_TRUE(chart->isEnabled());
    // The revision counter rises, so Cancel redraws the chart even though none of the changed
    // title or chart type is applied.
    EXPECT_GT(chart->document().revision(), revision);
    EXPECT_EQ(chart->document().chartType(), ChartType::Line);
    EXPECT_TRUE(chart->chartView()->chart()->title().contains(QLatin1String("TANK-01")));
    processEvents();

    // The plot tab: a fixed scale that is refused, then one that is taken.
    widget<QAction>(*chart, "plotSetupAction")->trigger();
    setup = setupDialog();
    ASSERT_NE(setup, nullptr);
    // Opened from plot setup, the dialog starts on tab 1.
    EXPECT_EQ(widget<QTabWidget>(*setup, "tabs")->currentIndex(), 1);
    widget<QTabWidget>(*setup, "tabs")->setCurrentIndex(0);
    widget<QCheckBox>(*setup, "automaticScale")->setChecked(false);
    EXPECT_TRUE(widget<QLineEdit>(*setup, "scaleMinimum")->isEnabled());
    // Equal minimum and maximum are refused with a message; the dialog stays open on tab 1 and the
    // chart stays disabled.
    widget<QLineEdit>(*setup, "scaleMinimum")->setText(QStringLiteral("5"));
    widget<QLineEdit>(*setup, "scaleMaximum")->setText(QStringLiteral("5"));
    QTest::mouseClick(widget<QPushButton>(*setup, "okButton"), Qt::LeftButton);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("The maximum value must exceed the minimum value"));
    EXPECT_EQ(widget<QTabWidget>(*setup, "tabs")->currentIndex(), 1);
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::ChartSetup));
    EXPECT_FALSE(chart->isEnabled());
    // A comma as decimal separator is accepted: 0,05 becomes 0.05 on the axis.
    widget<QLineEdit>(*setup, "scaleMinimum")->setText(QStringLiteral("0,05"));
    widget<QLineEdit>(*setup, "scaleMaximum")->setText(QStringLiteral("0.4"));
    widget<QPlainTextEdit>(*setup, "footnoteField")->setPlainText(QStringLiteral("Tank 1, north wall"));
    QTest::mouseClick(widget<QPushButton>(*setup, "okButton"), Qt::LeftButton);
    EXPECT_TRUE(chart->isEnabled());
    EXPECT_EQ(chart->chartView()->renderer().valueAxis()->min(), 0.05);
    EXPECT_EQ(chart->chartView()->renderer().valueAxis()->max(), 0.4);
    EXPECT_EQ(chart->chartView()->renderer().footnote()->toPlainText(), QStringLiteral("Tank 1, north wall"));
    // Turning automatic scale off is written back to the shared chart defaults.
    EXPECT_FALSE(kit.chartDefaults.autoScale);
}

TEST_F(ChartWindowTest, TheColourGoesToTheBarsThenToTheLine)
{
    ChartWindow *chart = openChart();
    widget<QAction>(*chart, "plotSetupAction")->trigger();
    ChartSetupDialog *setup = setupDialog();
    // Option1_1 switches to a bar chart, and the bars take the series colour (0, 0, 255).
    widget<QRadioButton>(*setup, "Option1_1")->setChecked(true);
    QTest::mouseClick(widget<QPushButton>(*setup, "okButton"), Qt::LeftButton);
    processEvents();
    auto *bars = qobject_cast<QBarSeries *>(chart->chartView()->renderer().dataSeries());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->barSets().first()->color(), QColor(0, 0, 255));

    // Colour values hold red in the low byte: the dialog starts from 0xff0000 for the blue (0, 0,
    // 255), and 0x0000c0 comes back as (192, 0, 0).
    kit.fakes.colorDialog.results.enqueue(std::optional<quint32>(0x0000c0)); // dark red
    widget<QAction>(*chart, "colourAction")->trigger();
    EXPECT_EQ(kit.fakes.colorDialog.started, QList<quint32> {0xff0000});
    bars = qobject_cast<QBarSeries *>(chart->chartView()->renderer().dataSeries());
    EXPECT_EQ(bars->barSets().first()->color(), QColor(192, 0, 0));
    // The chosen colour is also kept in the chart defaults.
    EXPECT_EQ(kit.chartDefaults.seriesColour & 0xff, 192u);

    widget<QAction>(*chart, "plotSetupAction")->trigger();
    setup = setupDialog();
    // Back on a line chart, the line has the colour chosen while bars were shown.
    widget<QRadioButton>(*setup, "Option1_0")->setChecked(true);
    QTest::mouseClick(widget<QPushButton>(*setup, "okButton"), Qt::LeftButton);
    EXPECT_EQ(line(chart)->pen().color(), QColor(192, 0, 0));

    // A cancelled colour dialog changes nothing; the next one starts from the last colour.
    widget<QAction>(*chart, "colourAction")->trigger();
    // No result was queued, so the dialog ends without a colour; it started from the last chosen
    // value.
    EXPECT_EQ(kit.fakes.colorDialog.started.last(), 0x0000c0u);
    EXPECT_EQ(line(chart)->pen().color(), QColor(192, 0, 0));
}

TEST_F(ChartWindowTest, PrintsTheChartInLandscapeAndTheStatisticsAsTheyAre)
{
    ChartWindow *chart = openChart();
    // The queued answer: two copies, portrait.
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted(2, PageOrientation::Portrait));
    activate(chart);
    QTest::keyClick(chart, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(kit.fakes.printDialog.requests.size(), 1);
    // The dialog is preset to landscape for the chart, yet the printout follows the orientation
    // and copies the user returned.
    EXPECT_EQ(kit.fakes.printDialog.requests[0].orientation, PageOrientation::Landscape);
    EXPECT_EQ(kit.fakes.printDialog.requests[0].flags, 1048580);
    ASSERT_EQ(kit.fakes.printer.documents.size(), 1);
    EXPECT_EQ(kit.fakes.printer.documents[0].copies, 2);
    EXPECT_EQ(kit.fakes.printer.documents[0].orientation, PageOrientation::Portrait);
    ASSERT_EQ(kit.fakes.printer.documents[0].drawings.size(), 1);
    EXPECT_FALSE(kit.fakes.printer.documents[0].drawn(0).isNull());
    // The drawing is the tab in front and the copyright line below it.
    EXPECT_EQ(kit.fakes.printer.documents[0].drawings[0].boundingRect().size(),
              widget<QTabWidget>(*chart, "tabs")
                  ->geometry()
                  .united(widget<QLabel>(*chart, "copyrightLabel")->geometry())
                  .size());

    EXPECT_EQ(kit.fakes.printer.documents[0].name, QStringLiteral("Zerith \u2013 Chart TANK-01"));

    // The statistics: the dialog starts from portrait, and what is chosen there is printed.
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted(3, PageOrientation::Landscape));
    widget<QAction>(*chart, "printStatisticsAction")->trigger();
    // For statistics the dialog starts in portrait, and the chosen landscape and three copies are
    // used.
    EXPECT_EQ(kit.fakes.printDialog.requests[1].orientation, PageOrientation::Portrait);
    ASSERT_EQ(kit.fakes.printer.documents.size(), 2);
    EXPECT_EQ(kit.fakes.printer.documents[1].copies, 3);
    EXPECT_EQ(kit.fakes.printer.documents[1].orientation, PageOrientation::Landscape);
    EXPECT_EQ(kit.fakes.printer.documents[1].name, QStringLiteral("Zerith \u2013 Statistics TANK-01"));
    ASSERT_EQ(kit.fakes.printer.documents[1].drawings.size(), 1);
    // The remaining life shown under the panel is not printed: the printout is the one a file
    // without a probe life gives.
    EXPECT_TRUE(widget<QLabel>(*chart, "lifeLabel")->isVisible()) << "still on screen after printing";
    // To show the life line is not printed, the data's probe life and span are cleared, the tab is
    // left and chosen again to refresh the label, and the new printout must equal the earlier one.
    ChartData withoutLife = chart->document().data();
    withoutLife.probeLife.clear();
    withoutLife.span.clear();
    chart->document().setData(withoutLife);
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(0);
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    QCoreApplication::sendPostedEvents(); // the layout done as the event loop does it
    ASSERT_FALSE(widget<QLabel>(*chart, "lifeLabel")->isVisible());
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted(3, PageOrientation::Landscape));
    widget<QAction>(*chart, "printStatisticsAction")->trigger();
    ASSERT_EQ(kit.fakes.printer.documents.size(), 3);
    EXPECT_EQ(kit.fakes.printer.documents[2].drawn(0), kit.fakes.printer.documents[1].drawn(0));
    // The extra document is removed so the cancel check below counts from two.
    kit.fakes.printer.documents.removeLast();

    // Cancel prints nothing and says nothing.
    widget<QAction>(*chart, "printStatisticsAction")->trigger();
    // No dialog result was queued for this trigger, so the count stays at the two earlier
    // documents.
    EXPECT_EQ(kit.fakes.printer.documents.size(), 2);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
}

// Through the real print dialog and printer to PDF files: the chart in landscape, filling the
// page inside its margins, then the statistics as chosen in their dialog, and the next
// printout from the known state (one copy, portrait).
TEST_F(ChartWindowTest, PrintsThroughTheRealDialogToPdfFiles)
{
    PdfPrinting pdf;
    pdf.use(kit.fakes.services);
    ChartWindow *chart = openChart();
    ASSERT_NE(chart, nullptr);
    // A4 with no orientation given, two copies; the page size then shows the chart's landscape
    // preset, 842 x 595 points.
    pdf.printToFile(QStringLiteral("chart.pdf"), 2, {}, QPageSize::A4);
    widget<QAction>(*chart, "printChartAction")->trigger();
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    QSizeF page = pdf.pageSize(QStringLiteral("chart.pdf"));
    EXPECT_EQ(page, QSizeF(842, 595)) << "A4 landscape, as the dialog was preset";
    EXPECT_EQ(pdf.title(QStringLiteral("chart.pdf")), QStringLiteral("Zerith \u2013 Chart TANK-01"));
    // The window's picture is as large as the page inside 15 mm margins lets it be, keeping
    // its shape, in the middle.
    const QRectF printable(42.5, 42.5, 842 - 85, 595 - 85);
    const QRectF ink = pdf.inkBox(QStringLiteral("chart.pdf"));
    // 15 mm is about 42.5 points (15 / 25.4 * 72), so the printable area loses 85 points each way;
    // the ink must lie inside it with 2 points' slack, fill its width or height to within 6 points
    // and be centred to within 6 points both ways.
    EXPECT_TRUE(printable.adjusted(-2, -2, 2, 2).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_TRUE(ink.width() >= printable.width() - 6 || ink.height() >= printable.height() - 6)
        << ink.width() << "x" << ink.height();
    EXPECT_NEAR(ink.left() - printable.left(), printable.right() - ink.right(), 6);
    EXPECT_NEAR(ink.top() - printable.top(), printable.bottom() - ink.bottom(), 6);

    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    pdf.printToFile(QStringLiteral("statistics.pdf"), 3, PageOrientation::Landscape);
    widget<QAction>(*chart, "printStatisticsAction")->trigger();
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    page = pdf.pageSize(QStringLiteral("statistics.pdf"));
    EXPECT_GT(page.width(), page.height()) << "the orientation chosen in the dialog";
    // After printing, the dialog's printer is back to one copy in portrait, the state the next
    // printout starts from.
    EXPECT_EQ(pdf.printer.copyCount(), 1);
    EXPECT_EQ(pdf.printer.pageLayout().orientation(), QPageLayout::Portrait);

    pdf.printToFile(QStringLiteral("table.pdf"));
    // The data table's print starts from that state: a portrait page with its heading as text.
    grid->print();
    page = pdf.pageSize(QStringLiteral("table.pdf"));
    EXPECT_LT(page.width(), page.height());
    EXPECT_TRUE(pdf.text(QStringLiteral("table.pdf")).contains(QLatin1String("CORROSION DATA FILE")));
}

// The printouts are the window painted onto the printer at its own resolution, not a picture
// of the screen's pixels: the page carries the window's words as text (a picture of pixels
// has none) and its markers as shapes, filling the page inside its margins as before.
TEST_F(ChartWindowTest, PrintoutsCarryTheWindowsWordsAsText)
{
    PdfPrinting pdf;
    pdf.use(kit.fakes.services);
    ChartWindow *chart = openChart();
    ASSERT_NE(chart, nullptr);
    pdf.printToFile(QStringLiteral("chart.pdf"), 1, {}, QPageSize::Letter);
    widget<QAction>(*chart, "printChartAction")->trigger();
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    const QString chartText = pdf.text(QStringLiteral("chart.pdf")).simplified();
    const QStringList chartWords {chart->document().titleWithoutPadding().simplified(),
                                  QStringLiteral("METAL LOSS (mils)"), QStringLiteral("Date"),
                                  chart->chartView()->renderer().categoryAxis()->categoriesLabels().first(),
                                  widget<QLabel>(*chart, "copyrightLabel")->text().simplified()};
    for (const QString &word : chartWords)
        EXPECT_TRUE(chartText.contains(word)) << word.toStdString() << " in: " << chartText.toStdString();
    // No embedded images: markers and lines are vector shapes.
    EXPECT_EQ(pdfImageCount(pdf.path(QStringLiteral("chart.pdf"))), 0) << "markers and lines are shapes";
    // Letter landscape: the window's drawing as large as the page inside 15 mm margins lets
    // it be, keeping its shape, in the middle.
    const QSizeF page = pdf.pageSize(QStringLiteral("chart.pdf"));
    // Letter landscape, in points.
    EXPECT_EQ(page, QSizeF(792, 612));
    const QRectF printable(42.5, 42.5, page.width() - 85, page.height() - 85);
    const QRectF ink = pdf.inkBox(QStringLiteral("chart.pdf"));
    EXPECT_TRUE(printable.adjusted(-2, -2, 2, 2).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_TRUE(ink.width() >= printable.width() - 6 || ink.height() >= printable.height() - 6)
        << ink.width() << "x" << ink.height();
    EXPECT_NEAR(ink.left() - printable.left(), printable.right() - ink.right(), 6);
    EXPECT_NEAR(ink.top() - printable.top(), printable.bottom() - ink.bottom(), 6);

    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    pdf.printToFile(QStringLiteral("statistics.pdf"));
    widget<QAction>(*chart, "printStatisticsAction")->trigger();
    const QString statisticsText = pdf.text(QStringLiteral("statistics.pdf")).simplified();
    for (const QString &word :
         {QStringLiteral("STATISTICAL DATA"), widget<QLabel>(*chart, "probeLabel")->text().simplified(),
          QStringLiteral("Standard Deviation"), widget<QLineEdit>(*chart, "maximumField")->text(),
          widget<QLineEdit>(*chart, "minimumDateField")->text(),
          widget<QLabel>(*chart, "copyrightLabel")->text().simplified()})
        EXPECT_TRUE(statisticsText.contains(word)) << word.toStdString() << " in: " << statisticsText.toStdString();
    EXPECT_FALSE(statisticsText.contains(QLatin1String("Life used"))) << "the remaining life stays on screen";
}

TEST_F(ChartWindowTest, SaveChartAsWritesAPictureADrawingOrAPage)
{
    ChartWindow *chart = openChart();
    EXPECT_EQ(widget<QAction>(*chart, "saveAsAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QTemporaryDir dir;
    const QSize onScreen = chart->chartView()->chart()->size().toSize();
    FakeFileDialogs &dialogs = kit.fakes.fileDialogs;
    FakeInputBox &inputs = kit.fakes.inputBox;

    // A PNG at the size asked, twice the screen's offered first; a size refused is asked again.
    dialogs.results.enqueue(FakeFileDialogs::chosen(dir.filePath(QStringLiteral("tank.png"))));
    // The first answer is refused (7000000 is over 10000) and the size is asked again; the second,
    // with blanks around the x, is accepted.
    inputs.answers << QStringLiteral("12x7000000") << QStringLiteral("1200 x 700");
    widget<QAction>(*chart, "saveAsAction")->trigger();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    // The suggested name is built from the probe ID and the first filter's extension.
    EXPECT_EQ(dialogs.saveRequests[0].fileName, QStringLiteral("chart-TANK-01.png"));
    EXPECT_EQ(dialogs.saveRequests[0].filter,
              QStringLiteral("PNG Picture (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf"));
    ASSERT_EQ(inputs.asked.size(), 2);
    // The size offered first is twice the chart's size on screen.
    EXPECT_EQ(inputs.asked[0].defaultAnswer,
              QStringLiteral("%1x%2").arg(onScreen.width() * 2).arg(onScreen.height() * 2));
    EXPECT_EQ(kit.fakes.messageBox.texts(),
              QStringList {"Please enter the size as width x height in pixels, from 16 to 10000 each way (for example "
                           "1600x1000)."});
    const QImage png(dir.filePath(QStringLiteral("tank.png")));
    EXPECT_EQ(png.size(), QSize(1200, 700));
    // The middle pixel differs from a corner pixel, so something was drawn.
    EXPECT_NE(png.pixel(600, 350), png.pixel(1, 1)) << "the chart is drawn, not a blank page";

    // A name without an extension gets the type chosen in the dialog: the SVG holds the title.
    FileDialogResult svgChoice = FakeFileDialogs::chosen(dir.filePath(QStringLiteral("tank")));
    // Filter index 2 is the SVG entry, so the name without extension is saved as tank.svg.
    svgChoice.filterIndex = 2;
    dialogs.results.enqueue(svgChoice);
    widget<QAction>(*chart, "saveAsAction")->trigger();
    bool wellFormed = false;
    const QString drawn = svgText(dir.filePath(QStringLiteral("tank.svg")), &wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_TRUE(drawn.contains(QStringLiteral("Probe ID: TANK-01"))) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(QStringLiteral("METAL LOSS (mils)"))) << drawn.toStdString();

    // A PDF is one landscape page with the chart's words on it.
    dialogs.results.enqueue(FakeFileDialogs::chosen(dir.filePath(QStringLiteral("tank.PDF"))));
    // An upper-case extension is still taken as PDF.
    widget<QAction>(*chart, "saveAsAction")->trigger();
    const QString pdf = dir.filePath(QStringLiteral("tank.PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const QSizeF page = pdfPageSize(pdf);
    EXPECT_GT(page.width(), page.height());
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Probe ID: TANK-01"))) << pdfText(pdf).toStdString();
    EXPECT_EQ(inputs.asked.size(), 2) << "only a PNG asks for a size";

    // Cancelling the size writes nothing; a file that cannot be written is reported.
    kit.fakes.messageBox.shown.clear();
    // Only the file choice is queued, with no size answer, so the size prompt ends unanswered.
    dialogs.results.enqueue(FakeFileDialogs::chosen(dir.filePath(QStringLiteral("none.png"))));
    widget<QAction>(*chart, "saveAsAction")->trigger();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.png"))));
    // A path inside a folder that does not exist cannot be written: one File Error! message naming
    // the path.
    const QString unwritable = dir.filePath(QStringLiteral("missing/folder.svg"));
    dialogs.results.enqueue(FakeFileDialogs::chosen(unwritable));
    widget<QAction>(*chart, "saveAsAction")->trigger();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("File Error!"));
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.contains(unwritable));

    // On the statistics tab there is no chart to save.
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    EXPECT_FALSE(widget<QAction>(*chart, "saveAsAction")->isEnabled());
}

// The columns a picture has ink in (anything darker than light grey) between rows `top` and
// `bottom`: its first and last.
QPair<int, int> inkColumns(const QImage &picture, int top, int bottom)
{
    // first starts past the last column and last at -1, so a band with no ink returns first
    // greater than last; rows are clamped to the picture.
    int first = picture.width(), last = -1;
    for (int y = qMax(0, top); y < qMin(bottom, picture.height()); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 160) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
    return {first, last};
}

// Whether a pixel is in the series' blue (its marker's darker rim included), not the grey or
// black of the axes and texts.
bool seriesBlue(QRgb pixel)
{
    // Blue above both red and green by more than 100 separates the series' blue from greys and
    // black, whose channels are nearly equal.
    return qBlue(pixel) - qRed(pixel) > 100 && qBlue(pixel) - qGreen(pixel) > 100;
}

int seriesBluePixels(const QImage &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += seriesBlue(picture.pixel(x, y));
    return count;
}

// Saved charts stay sharp at any size: their markers are shapes, their lines and lettering
// grow with the picture, an SVG's lettering has the screen's size with the title in the
// middle, and a PDF's page holds every text whole or is refused with a message.
TEST_F(ChartWindowTest, SavedChartsStaySharpAtAnySize)
{
    ChartWindow *chart = openChart();
    ASSERT_NE(chart, nullptr);
    processEvents();
    QTemporaryDir dir;
    QChart *shown = chart->chartView()->chart();
    const QSize onScreen = shown->size().toSize();
    // Queues the file choice and, for PNGs, a size answer, triggers Save As and returns the path
    // that was chosen.
    auto save = [&](const QString &name, const QString &size = QString()) {
        kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(dir.filePath(name)));
        if (!size.isEmpty())
            kit.fakes.inputBox.answers << size;
        widget<QAction>(*chart, "saveAsAction")->trigger();
        return dir.filePath(name);
    };

    // The SVG: no pictures of pixels in it; drawn as a viewer draws it, its title is where
    // the screen has it, as wide as there.
    const QString svg = save(QStringLiteral("tank.svg"));
    EXPECT_EQ(svgElementCount(svg, QStringLiteral("image")), 0);
    // The scene rendered at screen size is the reference for where the title is drawn.
    QImage screen(onScreen, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::Antialiasing);
        chart->chartView()->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(onScreen)), shown->geometry());
    }
    QSvgRenderer svgRenderer(svg);
    ASSERT_TRUE(svgRenderer.isValid());
    QImage drawing(onScreen, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    {
        QPainter painter(&drawing);
        svgRenderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(onScreen)));
    }
    // The title's band: above the plot area, clear of the top value label.
    const int titleBottom = qRound(shown->plotArea().top()) - 10;
    const QPair<int, int> onScreenTitle = inkColumns(screen, 0, titleBottom);
    const QPair<int, int> drawnTitle = inkColumns(drawing, 0, titleBottom);
    ASSERT_GT(onScreenTitle.second, onScreenTitle.first);
    const double screenWidth = onScreenTitle.second - onScreenTitle.first;
    // The SVG title's ink width may differ from the screen's by 5 %, and its centre by 1 % of the
    // chart's width.
    EXPECT_NEAR(drawnTitle.second - drawnTitle.first, screenWidth, screenWidth * 0.05);
    EXPECT_NEAR((drawnTitle.first + drawnTitle.second) / 2.0, (onScreenTitle.first + onScreenTitle.second) / 2.0,
                onScreen.width() * 0.01);

    // PNGs twice and four times the screen's size: the series line is twice as wide in the
    // larger one as it is long, not a hairline of the same width.
    widget<QAction>(*chart, "markersAction")->trigger();
    // Markers are hidden so only the line's blue is counted.
    ASSERT_FALSE(chart->chartView()->renderer().markersShown());
    const QImage twice(save(QStringLiteral("twice.png"),
                            QStringLiteral("%1x%2").arg(onScreen.width() * 2).arg(onScreen.height() * 2)));
    const QImage fourTimes(
        save(QStringLiteral("four.png"), QStringLiteral("%1x%2").arg(onScreen.width() * 4).arg(onScreen.height() * 4)));
    ASSERT_EQ(fourTimes.size(), onScreen * 4);
    // Doubling the size doubles both the line's length and its width, so its blue pixels grow
    // about four times, within 0.5.
    const double growth = double(seriesBluePixels(fourTimes)) / seriesBluePixels(twice);
    EXPECT_NEAR(growth, 4, 0.5) << "the blue of the line grows with its length and its width";

    // A marker five times the screen's size is round, not a small square picture's blocks:
    // the left edge of the first point's marker (where no line runs) moves on nearly every row.
    widget<QAction>(*chart, "markersAction")->trigger();
    const int scale = 5;
    const QImage large(save(QStringLiteral("large.png"),
                            QStringLiteral("%1x%2").arg(onScreen.width() * scale).arg(onScreen.height() * scale)));
    ASSERT_EQ(large.size(), onScreen * scale);
    // Point 1's chart position times five locates its marker in the large picture; the radius used
    // is 4 pixels times the scale, 20.
    const QPointF first = chart->chartView()->renderer().pointPosition(1) * scale;
    const int radius = 4 * scale;
    QSet<int> edges;
    // On each of the 19 rows from near the marker's top to its centre, the leftmost blue pixel
    // within twice the radius to the left is recorded; a round edge moves from row to row, a
    // blocky one repeats columns.
    for (int y = qRound(first.y()) - radius + 2; y <= qRound(first.y()); ++y) {
        for (int x = qRound(first.x()) - 2 * radius; x <= qRound(first.x()); ++x) {
            if (seriesBlue(large.pixel(x, y))) {
                edges.insert(x);
                break;
            }
        }
    }
    // At least 8 distinct edge columns over those 19 rows.
    EXPECT_GE(edges.size(), 8) << "a marker " << 2 * radius << " pixels wide has a smooth edge";

    // The PDF: shapes and text only, the whole title on the page.
    const QString pdf = save(QStringLiteral("tank.pdf"));
    EXPECT_EQ(pdfImageCount(pdf), 0);
    const QString title = chart->document().titleWithoutPadding().simplified();
    EXPECT_TRUE(pdfText(pdf).simplified().contains(title)) << pdfText(pdf).toStdString();

    // A window so wide that a page cannot hold the chart legibly in its proportions: no
    // PDF, and the reason.
    chart->resize(twips(chart, 60000), chart->minimumHeight());
    processEvents();
    const QSize wide = shown->size().toSize();
    // 60000 twips wide at minimum height makes the chart more than eight times wider than tall.
    ASSERT_GT(wide.width(), wide.height() * 8);
    kit.fakes.messageBox.shown.clear();
    // The PDF is refused with an exclamation message giving the chart's size, while an SVG is
    // still written.
    EXPECT_FALSE(QFile::exists(save(QStringLiteral("wide.pdf"))));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
              QStringLiteral("A page cannot hold the chart legibly in the proportions %1 x %2: its title or the texts "
                             "along its axes would be cut short. Make the chart window narrower or taller, or save the "
                             "chart as a PNG or SVG.")
                  .arg(wide.width())
                  .arg(wide.height()));
    EXPECT_EQ(kit.fakes.messageBox.shown[0].icon, MessageIcon::Exclamation);
    // A PNG and an SVG of it are still written.
    EXPECT_TRUE(QFile::exists(save(QStringLiteral("wide.svg"))));

    // A long title is printed in smaller letters, whole; one too long for a page is refused
    // whatever the window's shape.
    chart->resize(twips(chart, 12000), twips(chart, 8400));
    processEvents();
    // Sets the title through the setup dialog's title field and OK, then lets the chart redraw.
    auto setTitle = [&](const QString &title) {
        widget<QAction>(*chart, "titleAction")->trigger();
        widget<QLineEdit>(*setupDialog(), "titleField")->setText(title);
        QTest::mouseClick(widget<QPushButton>(*setupDialog(), "okButton"), Qt::LeftButton);
        processEvents();
    };
    QStringList words;
    for (int i = 1; i <= 20; ++i)
        words << QStringLiteral("Tank%1").arg(i);
    // Twenty words, Tank1 to Tank20, joined by blanks; the title refused below is this one twice.
    const QString longTitle = words.join(QLatin1Char(' '));
    setTitle(longTitle);
    const QString longer = save(QStringLiteral("long-title.pdf"));
    EXPECT_TRUE(pdfText(longer).simplified().contains(longTitle)) << pdfText(longer).toStdString();
    setTitle(longTitle + QLatin1Char(' ') + longTitle);
    kit.fakes.messageBox.shown.clear();
    EXPECT_FALSE(QFile::exists(save(QStringLiteral("too-long-title.pdf"))));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
              QStringLiteral("A page cannot hold the chart's title whole, even in smaller letters. Shorten it in "
                             "Title/Footnote Setup, or save the chart as a PNG or SVG."));
}

TEST_F(ChartWindowTest, CopyPutsTheChartOnTheClipboard)
{
    ChartWindow *chart = openChart();
    // Copy reaches the fake clipboard once, with a non-empty image.
    widget<QAction>(*chart, "copyAction")->trigger();
    EXPECT_EQ(kit.fakes.clipboard.copies, 1);
    EXPECT_FALSE(kit.fakes.clipboard.image.isNull());
}

TEST_F(ChartWindowTest, RightClickPopsUpTheToolsMenuAndDoubleClicksOpenSetup)
{
    ChartWindow *chart = openChart();
    ChartView *view = chart->chartView();
    // A right click in the view pops up the tools menu.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(widget<QMenu>(*chart, "toolsMenu")->isVisible());
    widget<QMenu>(*chart, "toolsMenu")->hide();

    const QRectF plot = view->chart()->plotArea();
    // 10 units above the plot area is where the title is; a double click there opens setup on tab
    // 0.
    const QPoint onTitle = view->mapFromScene(view->chart()->mapToScene(QPointF(plot.center().x(), plot.top() - 10)));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onTitle);
    ASSERT_NE(setupDialog(), nullptr);
    EXPECT_EQ(widget<QTabWidget>(*setupDialog(), "tabs")->currentIndex(), 0);
    setupDialog()->reject();
    processEvents();

    // 15 units left of the plot is on the value axis; a double click there opens setup on tab 1.
    const QPoint onAxis = view->mapFromScene(view->chart()->mapToScene(QPointF(plot.left() - 15, plot.center().y())));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onAxis);
    ASSERT_NE(setupDialog(), nullptr);
    EXPECT_EQ(widget<QTabWidget>(*setupDialog(), "tabs")->currentIndex(), 1);
}

TEST_F(ChartWindowTest, HelpOpensTopicFourteen)
{
    int shown = 0;
    // The help window is registered to count its creations: help must ask for topic 14 and show
    // exactly one window.
    kit.windows.registerWindow(WindowNames::Help, [&shown] {
        ++shown;
        return new QWidget;
    });
    ChartWindow *chart = openChart();
    widget<QAction>(*chart, "helpAction")->trigger();
    EXPECT_EQ(kit.lastHelpTopic(), 14);
    EXPECT_EQ(shown, 1);
}

TEST_F(ChartWindowTest, MenuShortcutsWorkFromAStatisticsField)
{
    kit.windows.registerWindow(WindowNames::About, [] { return new QWidget; });
    ChartWindow *chart = openChart();
    activate(chart);
    widget<QTabWidget>(*chart, "tabs")->setCurrentIndex(1);
    // Ctrl+A loads the About window even while a statistics field has focus.
    EXPECT_TRUE(
        keysLoadWindow(kit, widget<QLineEdit>(*chart, "maximumField"), Qt::CTRL | Qt::Key_A, WindowNames::About));
    // A selection in a statistics field is copied as text (Copy Chart is for the chart's tab).
    widget<QLineEdit>(*chart, "maximumField")->setFocus();
    widget<QLineEdit>(*chart, "maximumField")->selectAll();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(widget<QLineEdit>(*chart, "maximumField"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), widget<QLineEdit>(*chart, "maximumField")->text());
    // The chart's own copy command is not used: the fake clipboard counts no copies.
    EXPECT_EQ(kit.fakes.clipboard.copies, 0);
    // With the selection removed, Ctrl+X closes the chart window.
    widget<QLineEdit>(*chart, "maximumField")->deselect();
    QTest::keyClick(widget<QLineEdit>(*chart, "maximumField"), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Chart));
}

TEST_F(ChartWindowTest, GalvanicDataHasNoCorrosionRate)
{
    ChartWindow *chart = openChart(QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt"));
    ASSERT_NE(chart, nullptr);
    // Galvanic data titles its tab in microamps and disables the rate command.
    EXPECT_EQ(widget<QTabWidget>(*chart, "tabs")->tabText(0), QStringLiteral("CURRENT (uA)"));
    EXPECT_FALSE(widget<QAction>(*chart, "rateAction")->isEnabled());
}

} // namespace

// Each chart owns what it shows: a second chart of another probe opens beside the data
// table's, and zooming one leaves the other as it was.
TEST_F(ChartWindowTest, TwoChartsOfTwoProbesAreOpenAtOnce)
{
    ChartWindow *first = openChart();
    ASSERT_NE(first, nullptr);
    // The second chart is built straight from ChartData under its own window name.
    ChartData other;
    other.table = dailyTable({1, 2, 3, 4, 5, 6});
    other.probeId = QStringLiteral("P2");
    other.probeType = QStringLiteral("Metal Loss");
    other.instrumentType = QStringLiteral("KT4400E");
    other.title = QStringLiteral("Probe ID: P2");
    const QString name = QStringLiteral("Chart P2");
    kit.context.openChart(name, other);
    auto *second = kit.windows.find<ChartWindow>(name);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(line(first)->count(), 24);
    EXPECT_EQ(line(second)->count(), 6);
    EXPECT_TRUE(widget<QLabel>(*first, "probeLabel")->text().endsWith(QLatin1String("TANK-01")));
    EXPECT_TRUE(widget<QLabel>(*second, "probeLabel")->text().endsWith(QLatin1String("P2")));

    // Zooming the second chart to points 2 to 4 leaves the first at its 24 points from row 1.
    widget<QAction>(*second, "zoomInAction")->trigger();
    second->pointSelected(2);
    second->pointSelected(4);
    EXPECT_EQ(line(second)->count(), 3);
    EXPECT_EQ(second->document().zoomStart(), 2);
    EXPECT_EQ(line(first)->count(), 24);
    EXPECT_EQ(first->document().zoomStart(), 1);
    // Each has its own setup dialog.
    second->openSetup(0);
    // The second chart's setup dialog is named after the chart plus Setup, and the default setup
    // window stays unloaded.
    EXPECT_TRUE(kit.windows.isLoaded(name + QStringLiteral(" Setup")));
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::ChartSetup));
}
