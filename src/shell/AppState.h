#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <array>
#include <memory>

namespace zerith {

class ProbeDataSet;

// One stored reading of a corrosion data file, every field as text exactly as found in the
// file: reading number, value, date (day/month/year), probe ID, probe type.
using ReadingRow = std::array<QString, 5>;

// Summary statistics of the values a chart drawing pass plotted, in 32-bit arithmetic. The
// extremes and their dates keep their earlier contents when no value of a pass passes the
// starting bounds.
struct ChartStatistics
{
    qint16 PointCount = 0;
    float SumY = 0;
    float SumY2 = 0;
    float StatMax = 0;
    QDate StatMaxDate;
    float StatMin = 0;
    QDate StatMinDate;
    float StatMean = 0;
    float StatVariance = 0;
    float StatStdDev = 0;
};

// Application-level state: alive for the whole run and handed to the windows that read or
// write it. Owned by the application object; there are no hidden globals.
struct AppState
{
    // Set by the main menu's Data Analysis command (or a capture hand-off), read by the
    // loader.
    QString DataFileName;

    // The loaded data file.
    QVector<ReadingRow> ReadingTable;
    int TotalRows = 0;
    QString InstrumentType;
    QString CurrentProbeID;
    QString CurrentProbeType;
    QString CurrentProbeLife;

    // Chart settings. The splash sets AutoScale and the blue series colour at start-up.
    qint16 ChartType = 3;
    int ZoomStart = 1;
    qint16 ZoomEnd = 0;
    bool AutoScale = true;
    int SeriesRed = 0;
    int SeriesGreen = 0;
    int SeriesBlue = 255;
    QString ChartTitleText;
    // The data table's probe data set that the chart reads, row by row. Shared, so that a
    // chart outlives the data table it was opened from.
    std::shared_ptr<ProbeDataSet> ProbeData;
    QVector<QDate> PointDates;

    // Statistics of the last drawing pass of the chart.
    ChartStatistics Statistics;

    // The help topic the help viewer shows next.
    qint16 HelpTopic = 0;
};

} // namespace zerith
