/*
 * Registers the chart window, its setup dialog and the two chart callbacks on the context. The
 * callbacks look windows up by name in the registry, so a chart is created on first use and reused
 * after that. Every factory lambda keeps references to `context` and `defaults`, so both must
 * outlive the registry.
 */
#include "chart/ChartWindows.h"

#include "chart/ChartSetupDialog.h"
#include "chart/ChartWindow.h"
#include "datafile/ProbeDataSet.h"
#include "frame/WindowNames.h"

namespace zerith {

void registerChartWindows(AppContext &context, ChartDefaults &defaults)
{
    context.windows.registerWindow(WindowNames::Chart,
                                   [&context, &defaults] { return new ChartWindow(context, defaults); });
    context.windows.registerWindow(WindowNames::ChartSetup, [&context] { return new ChartSetupDialog(context); });
    // The registry creates the window on first load. If the cast fails, the draw request is
    // dropped without a message.
    context.drawChart = [&context](const ChartData &data, ChartType chartType, int firstRow, int lastRow) {
        if (auto *chart = qobject_cast<ChartWindow *>(context.windows.load(WindowNames::Chart)))
            chart->drawChart(data, chartType, firstRow, lastRow);
    };
    // A chart of its own for each window name asked for (a register history's), beside the
    // data table's; its setup dialog is its own too.
    context.openChart = [&context, &defaults](const QString &windowName, const ChartData &data) {
        // Registers a name only once, so asking again for the same history reuses its window and
        // setup dialog and never adds them twice.
        if (!context.windows.isRegistered(windowName)) {
            context.windows.registerWindow(windowName, [&context, &defaults, windowName] {
                return new ChartWindow(context, defaults, windowName);
            });
            const QString setupName = chartSetupWindowName(windowName);
            context.windows.registerWindow(
                setupName, [&context, windowName] { return new ChartSetupDialog(context, windowName); });
        }
        if (auto *chart = qobject_cast<ChartWindow *>(context.windows.load(windowName))) {
            // Draws rows 1 to the table's included row count. With no table, the range is 1 to 0.
            chart->drawChart(data, ChartType::Line, 1, data.table ? data.table->includedRows() : 0);
            chart->activateWindow();
        }
    };
}

} // namespace zerith
