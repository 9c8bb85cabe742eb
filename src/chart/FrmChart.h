#pragma once

// The chart window "Data Chart": the readings of the data table's probe as one series against
// their dates (tab 0), and their statistics (tab 1, "STATISTICAL DATA"). Its menus reach the
// tools (value look-up, zoom, corrosion rate, markers, mean and trend lines), Chart Setup,
// the series colour, copying and printing. All chart logic is in its ChartDocument; the
// window turns clicks and commands into calls on it and draws the result.

#include "chart/ChartDocument.h"
#include "platform/qt/WindowRegistry.h"
#include "shell/AppContext.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace zerith {

class ChartView;

class FrmChart final : public QMainWindow, public WindowLoadStep
{
    Q_OBJECT

public:
    explicit FrmChart(AppContext &context, QWidget *parent = nullptr);
    ~FrmChart() override;

    void runLoadStep() override;

    // The drawing entry: chart tab to the front, rows first to last drawn as `chartType`.
    void DrawChart(qint16 chartType, int firstRow, int lastRow);
    // After Chart Setup: the shown range drawn again.
    void RedrawChart();
    // A data point clicked on the chart (1-based position).
    void pointSelected(int position);
    void CalcPoint(qint16 DataPoint);

    // Chart Setup on its first (0) or second (1) tab.
    void openSetup(int tab);

    ChartDocument &document() { return m_document; }
    ChartView *chartView() const { return MSChart1; }

    QTabWidget *SSTab1 = nullptr;
    ChartView *MSChart1 = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *Lbltesttype = nullptr;
    QLineEdit *txtMax = nullptr;
    QLineEdit *txtIndexMax = nullptr;
    QLineEdit *TxtMin = nullptr;
    QLineEdit *txtIndexMin = nullptr;
    QLineEdit *TxtMean = nullptr;
    QLineEdit *txtVariance = nullptr;
    QLineEdit *txtStdDev = nullptr;

    QMenu *mnuFile = nullptr;
    QMenu *mnuTools = nullptr;
    QAction *mnuCopy = nullptr;
    QAction *mnuPrintChart = nullptr;
    QAction *mnuPrintStats = nullptr;
    QAction *mnuPrintSetup = nullptr;
    QAction *mnuExit = nullptr;
    QAction *mnuMarkers = nullptr;
    QAction *mnuMean = nullptr;
    QAction *mnuTrend = nullptr;
    QAction *mnuMarkup = nullptr;
    QAction *mnuTitle = nullptr;
    QAction *mnuPlot = nullptr;
    QAction *mnuColor = nullptr;
    QAction *mnuZoomIn = nullptr;
    QAction *mnuZoomOut = nullptr;
    QAction *mnuRate = nullptr;
    QAction *mnuHelp = nullptr;
    QAction *mnuAbout = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildStatisticsPanel();
    void buildMenus();
    // Shows what the document holds: the chart, the statistics, captions, pointer and tip.
    void refresh();
    void tabChanged(int index);
    void exitButton();
    void copyChart();
    void printChart();
    void printStatistics();
    void chooseColour();
    // Prints what the tab in front shows: the chart (the dialog preset to landscape) or the
    // statistics, with the copies, orientation and paper chosen in the dialog.
    bool printWindowPicture(bool chart);
    void layoutControls();

    AppContext &m_context;
    ChartDocument m_document;
    quint32 m_dialogColour;
    QWidget *m_statisticsPanel = nullptr;
};

} // namespace zerith
