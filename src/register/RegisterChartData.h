#pragma once

#include "register/ProbeRegister.h"
#include "datafile/ReadingRow.h"

#include <QDate>
#include <QStringList>
#include <QVector>

#include <functional>

// A probe's register history as the chart draws it: the rows of a data table (numbered 1 to N
// in time order, dated as the program writes dates), with the excluded ones marked, and the
// chart's title naming the probe, the dates its history spans and how many downloads it
// stands on.
namespace zerith {

struct RegisterChartData
{
    QVector<ReadingRow> rows;
    // The row numbers (first column) of the excluded readings.
    QStringList excluded;
    QString probeId;
    QString probeType;
    QString instrument;
    QString probeLife;
    QString valueHeading;
    QString title;
};

RegisterChartData registerChartData(const ProbeSummary &probe, const QList<HistoryReading> &history, int downloads,
                                    const std::function<QString(const QDate &)> &dateText);

} // namespace zerith
