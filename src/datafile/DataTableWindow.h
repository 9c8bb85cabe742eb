#pragma once

// The data table "Data Table": the readings of the probe chosen in the loader, taken from
// the application's reading table. Readings are excluded and included again here (double
// click, the "." key or Options > Exclude/Include); the included ones always stand first, in
// reading-number order. From here the probe is charted, exported and printed. The marks
// live only in this window's probe data set, which the chart shares.

#include "datafile/ChartData.h"
#include "frame/AppContext.h"
#include "platform/qt/WindowRegistry.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QPushButton;
class QTableView;

namespace zerith {

class ProbeDataSet;
struct DataFileRoad;

class DataTableWindow final : public QMainWindow, public WindowLoadStep
{
    Q_OBJECT

public:
    DataTableWindow(AppContext &context, const DataFileRoad &road, QWidget *parent = nullptr);
    ~DataTableWindow() override;

    void runLoadStep() override;
    // Shows the readings the loader has just loaded (another file or probe, with this window
    // already open) as on opening; an open chart follows them, or closes when none can be
    // charted, so that neither shows the readings of before.
    void showLoadedReadings();

    // Toggles the STATUS of the selected rows, then sorts and updates the chart command.
    void toggleExclusion();
    void updateChartEnable();
    // Chart Data: the chart of the included readings.
    void showChart();
    void exportTable();
    void print();

    const ProbeDataSet &dataSet() const { return *m_data; }
    // What Chart Data hands the chart: the probe's data set and what its readings are.
    ChartData chartData() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void afterSort();

    AppContext &m_context;
    const DataFileRoad &m_road;
    std::shared_ptr<ProbeDataSet> m_data;
    // What the readings shown are: their probe and the file's header.
    QString m_probeId;
    QString m_probeType;
    QString m_probeLife;
    QString m_span; // the probe life of the probe's own block
    QString m_instrumentType;

    // The window's controls; tests find each by its object name, the member's name without m_.
    QTableView *m_table = nullptr;
    QPushButton *m_chartButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QAction *m_chartAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_excludeAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
};

} // namespace zerith
