#pragma once

#include "datafile/ProbeDataSet.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace zerith::test {

// A data table of one probe from (value, day/month/year date) pairs, reading numbers 1..n.
inline std::shared_ptr<ProbeDataSet> probeTable(const QList<QPair<QString, QString>> &readings)
{
    QVector<ReadingRow> rows;
    int number = 0;
    for (const auto &[value, date] : readings)
        rows.append({QString::number(++number), value, date, QStringLiteral("P1"), QStringLiteral("Metal Loss")});
    auto table = std::make_shared<ProbeDataSet>();
    table->fill(rows, int(rows.size()), QStringLiteral("P1"), QString());
    table->sortIncludedFirst();
    return table;
}

// Values on consecutive days from 1 March 2000.
inline std::shared_ptr<ProbeDataSet> dailyTable(const QList<double> &values)
{
    QList<QPair<QString, QString>> readings;
    QDate date(2000, 3, 1);
    for (double value : values) {
        readings.append({QString::number(value), date.toString(QStringLiteral("d/M/yy"))});
        date = date.addDays(1);
    }
    return probeTable(readings);
}

} // namespace zerith::test
