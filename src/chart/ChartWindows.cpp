#include "chart/ChartWindows.h"

#include "chart/FrmChart.h"
#include "chart/frmChartNotes.h"
#include "shell/WindowNames.h"

namespace zerith {

void registerChartWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::Chart, [&context] { return new FrmChart(context); });
    context.windows.registerWindow(WindowNames::ChartSetup, [&context] { return new frmChartNotes(context); });
    context.DrawChart = [&context](qint16 chartType, int firstRow, int lastRow) {
        if (auto *chart = qobject_cast<FrmChart *>(context.windows.load(WindowNames::Chart)))
            chart->DrawChart(chartType, firstRow, lastRow);
    };
}

} // namespace zerith
