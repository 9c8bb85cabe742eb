// A data file through the loader and everything behind it: the data table of each probe
// with readings excluded, its export and printout lines, and the chart's drawing pass with
// its statistics, a zoom and a corrosion rate.

#include "chart/ChartDocument.h"
#include "chart/ChartPass.h"
#include "datafile/DataFileLoader.h"
#include "datafile/ProbeDataSet.h"
#include "datafile/TableReports.h"
#include "frame/ChartDefaults.h"
#include "fuzz/FuzzSupport.h"

#include <QByteArray>

using namespace zerith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DataFileLoader loader;
    if (!loader.loadBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    const DataFileContents &contents = loader.contents();
    fuzz::SilentMessages messages;
    for (const QString &probe : contents.probeIds.mid(0, 3)) {
        auto table = std::make_shared<ProbeDataSet>();
        table->fill(contents.rows, int(contents.rows.size()), probe,
                    ProbeDataSet::valueHeading(contents.probeType, contents.instrumentType));
        table->sortIncludedFirst();
        // Exclude every third reading number, and toggle a range back, as a user might.
        QStringList excluded;
        for (int row = 1; row <= table->dataRows(); row += 3)
            excluded << table->cell(row, ProbeDataSet::ReadingNumber);
        table->excludeReadings(excluded);
        table->toggleExclusion(1, qMin(2, table->dataRows()));
        (void)tableExportLines(*table);
        (void)tablePrintLines(*table, probe, contents.probeType);

        ChartDefaults defaults;
        ChartDocument chart(defaults, messages);
        chart.setData({table,
                       probe,
                       contents.probeType,
                       contents.probeLife,
                       contents.instrumentType,
                       {},
                       contents.probeHeaders.value(probe).probeLife});
        chart.load();
        chart.drawChart(ChartType::Line, 1, table->includedRows());
        (void)statisticsTexts(chart.statistics(), [](const QDate &d) { return d.toString(Qt::ISODate); });
        const int points = chart.pass().count();
        if (points >= 2) {
            chart.zoomInCommand();
            chart.pointSelected(1);
            chart.pointSelected(points);
            chart.zoomOutCommand();
            if (chart.rateEnabled()) {
                chart.rateCommand();
                chart.pointSelected(1);
                chart.pointSelected(points);
            }
        }
    }
    return 0;
}
