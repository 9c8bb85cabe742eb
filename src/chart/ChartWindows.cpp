#include "chart/ChartWindows.h"

#include "chart/ChartWindow.h"
#include "chart/ChartSetupDialog.h"
#include "frame/WindowNames.h"

namespace zerith {

void registerChartWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::Chart, [&context] { return new ChartWindow(context); });
    context.windows.registerWindow(WindowNames::ChartSetup, [&context] { return new ChartSetupDialog(context); });
    context.drawChart = [&context](qint16 chartType, int firstRow, int lastRow) {
        if (auto *chart = qobject_cast<ChartWindow *>(context.windows.load(WindowNames::Chart)))
            chart->drawChart(chartType, firstRow, lastRow);
    };
}

} // namespace zerith
