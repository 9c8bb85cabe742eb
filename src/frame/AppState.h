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
    int pointCount = 0;
    float sumY = 0;
    float sumY2 = 0;
    float statMax = 0;
    QDate statMaxDate;
    float statMin = 0;
    QDate statMinDate;
    float statMean = 0;
    float statVariance = 0;
    float statStdDev = 0;
};

// Application-level state: alive for the whole run and handed to the windows that read or
// write it. Owned by the application object; there are no hidden globals.
struct AppState
{
    // Set by the main menu's Data Analysis command (or a capture hand-off), read by the
    // loader.
    QString dataFileName;

    // The loaded data file.
    QVector<ReadingRow> readingTable;
    int totalRows = 0;
    QString instrumentType;
    QString currentProbeId;
    QString currentProbeType;
    QString currentProbeLife;

    // Chart settings. The splash sets autoScale and the blue series colour at start-up.
    qint16 chartType = 3;
    int zoomStart = 1;
    int zoomEnd = 0;
    bool autoScale = true;
    int seriesRed = 0;
    int seriesGreen = 0;
    int seriesBlue = 255;
    QString chartTitleText;
    // The data table's probe data set that the chart reads, row by row. Shared, so that a
    // chart outlives the data table it was opened from.
    std::shared_ptr<ProbeDataSet> probeData;
    QVector<QDate> pointDates;

    // Statistics of the last drawing pass of the chart.
    ChartStatistics statistics;

    // The help topic the help viewer shows next.
    qint16 helpTopic = 0;
};

} // namespace zerith
