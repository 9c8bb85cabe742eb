#pragma once

// The chart window "Data Chart": the readings of the data table's probe as one series against
// their dates (tab 0), and their statistics (tab 1, "STATISTICAL DATA"). Its menus reach the
// tools (value look-up, zoom, corrosion rate, markers, mean and trend lines), Chart Setup,
// the series colour, copying and printing. All chart logic is in its ChartDocument; the
// window turns clicks and commands into calls on it and draws the result.

#include "chart/ChartDocument.h"
#include "frame/AppContext.h"
#include "frame/WindowNames.h"
#include "platform/qt/WindowRegistry.h"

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
    ChartView *chartView() const { return m_plot; }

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

    // The window's controls; tests find each by its object name, the member's name without m_.
    QTabWidget *m_tabs = nullptr;
    ChartView *m_plot = nullptr;
    QPushButton *m_exitButton = nullptr;
    QLabel *m_copyrightLabel = nullptr;
    QLabel *m_probeLabel = nullptr;
    QLabel *m_lifeLabel = nullptr;
    QLineEdit *m_maximumField = nullptr;
    QLineEdit *m_maximumDateField = nullptr;
    QLineEdit *m_minimumField = nullptr;
    QLineEdit *m_minimumDateField = nullptr;
    QLineEdit *m_meanField = nullptr;
    QLineEdit *m_varianceField = nullptr;
    QLineEdit *m_standardDeviationField = nullptr;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_printChartAction = nullptr;
    QAction *m_printStatisticsAction = nullptr;
    QAction *m_printSetupAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_markersAction = nullptr;
    QAction *m_meanAction = nullptr;
    QAction *m_trendAction = nullptr;
    QAction *m_markupAction = nullptr;
    QAction *m_titleAction = nullptr;
    QAction *m_plotSetupAction = nullptr;
    QAction *m_colourAction = nullptr;
    QAction *m_zoomInAction = nullptr;
    QAction *m_zoomOutAction = nullptr;
    QAction *m_rateAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
};

} // namespace zerith
