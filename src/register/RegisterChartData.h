#pragma once

#include "datafile/ChartData.h"
#include "datafile/ReadingRow.h"
#include "register/ProbeRegister.h"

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

// What the chart draws of it: the rows as a probe's data table, its excluded readings and the
// reading numbers `alsoExcluded` excluded, sorted as the data table sorts them.
ChartData registerChart(const RegisterChartData &data, const QStringList &alsoExcluded = {});

} // namespace zerith
