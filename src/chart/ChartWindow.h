#pragma once

// The chart window "Data Chart": the readings of the data table's probe as one series against
// their dates (tab 0), and their statistics (tab 1, "STATISTICAL DATA"). Its menus reach the
// tools (value look-up, zoom, corrosion rate, markers, mean and trend lines), Chart Setup,
// the series colour, copying and printing. All chart logic is in its ChartDocument; the
// window turns clicks and commands into calls on it and draws the result.

#include "chart/ChartDocument.h"
#include "platform/qt/WindowRegistry.h"
#include "frame/AppContext.h"
#include "frame/WindowNames.h"

#include <QMainWindow>
#include <QPicture>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace zerith {

struct ChartDefaults;

class ChartView;

class ChartWindow final : public QMainWindow, public WindowLoadStep
{
    Q_OBJECT

public:
    // A chart window under the window name given (the data table's chart, or one of a register
    // history), drawing with the run's chart defaults.
    ChartWindow(AppContext &context, ChartDefaults &defaults, const QString &windowName = WindowNames::Chart,
                QWidget *parent = nullptr);
    ~ChartWindow() override;

    void runLoadStep() override;

    // The drawing entry: chart tab to the front, rows first to last of `data` drawn as
    // `chartType`.
    void drawChart(const ChartData &data, ChartType chartType, int firstRow, int lastRow);
    // After Chart Setup: the shown range drawn again.
    void redrawChart();
    // A data point clicked on the chart (1-based position).
    void pointSelected(int position);
    void calcPoint(int DataPoint);

    // Chart Setup on its first (0) or second (1) tab.
    void openSetup(int tab);

    ChartDocument &document() { return m_document; }
    ChartView *chartView() const { return plot; }

    QTabWidget *tabs = nullptr;
    ChartView *plot = nullptr;
    QPushButton *exitButton = nullptr;
    QLabel *copyrightLabel = nullptr;
    QLabel *probeLabel = nullptr;
    QLabel *lifeLabel = nullptr;
    QLineEdit *maximumField = nullptr;
    QLineEdit *maximumDateField = nullptr;
    QLineEdit *minimumField = nullptr;
    QLineEdit *minimumDateField = nullptr;
    QLineEdit *meanField = nullptr;
    QLineEdit *varianceField = nullptr;
    QLineEdit *standardDeviationField = nullptr;

    QMenu *fileMenu = nullptr;
    QMenu *toolsMenu = nullptr;
    QAction *copyAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *printChartAction = nullptr;
    QAction *printStatisticsAction = nullptr;
    QAction *printSetupAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *markersAction = nullptr;
    QAction *meanAction = nullptr;
    QAction *trendAction = nullptr;
    QAction *markupAction = nullptr;
    QAction *titleAction = nullptr;
    QAction *plotSetupAction = nullptr;
    QAction *colourAction = nullptr;
    QAction *zoomInAction = nullptr;
    QAction *zoomOutAction = nullptr;
    QAction *rateAction = nullptr;
    QAction *helpAction = nullptr;
    QAction *aboutAction = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildStatisticsPanel();
    void buildMenus();
    // Shows what the document holds: the chart, the statistics, captions, pointer and tip.
    void refresh();
    void tabChanged(int index);
    void exitChart();
    void copyChart();
    // Save Chart As: the chart as a PNG, SVG or PDF file.
    void saveChartAs();
    // Lays the statistics panel out for the lines it shows now.
    void fitStatisticsPanel();
    void printChart();
    void printStatistics();
    void chooseColour();
    // Prints what the tab in front shows: the chart (the dialog preset to landscape) or the
    // statistics, with the copies, orientation and paper chosen in the dialog.
    bool printWindowPicture(bool chart);
    // What the window shows below its menu (the tab in front and the copyright line), as a
    // drawing for the printer.
    QPicture windowDrawing();
    void layoutControls();

    AppContext &m_context;
    ChartDocument m_document;
    quint32 m_dialogColour;
    QWidget *m_statisticsPanel = nullptr;
};

} // namespace zerith
