#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace zerith {

class ProbeDataSet;

// The kinds of chart, by the codes the chart control knows them by.
enum class ChartType : qint16 { Bar = 1, Line = 3, Area = 5 };

// What a chart draws, handed to it by whoever opens it (the data table's Chart Data, a
// capture's chart hand-off through the data table, a register's history): a probe's data set,
// shared so that the chart outlives the window it came from, and what the readings are.
struct ChartData
{
    std::shared_ptr<ProbeDataSet> table;
    QString probeId;
    QString probeType;
    QString probeLife; // as the file's last block gives it, for the title
    QString instrumentType;
    // The title prepared for the chart (the user may give it another in Chart Setup).
    QString title;
    // The probe life of the probe's own block (of its latest download, in a register): what
    // its life used and end are worked out from.
    QString span;
};

} // namespace zerith
