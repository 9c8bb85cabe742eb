#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

#include <functional>

// Data files as loggers write them, for the register's tests: a probe's readings, one a day
// at 08:00 from a first day, values from a function of the reading's day (counted from the
// first of January 2026).
namespace zerith::test {

struct ProbeBlock
{
    QString probeId;
    QString probeType = QStringLiteral("Metal Loss");
    QString instrument = QStringLiteral("KT4400E"); // an E model: metal loss with a probe life
    QString probeLife = QStringLiteral("10");
    QDate firstDay;
    int days = 0;
    std::function<QString(int day)> value = [](int day) { return QString::number(0.1 + day * 0.001, 'f', 3); };
};

// A metal-loss element's block of `days` daily readings from `firstDay`.
inline ProbeBlock block(const QString &probeId, const QDate &firstDay, int days)
{
    ProbeBlock b;
    b.probeId = probeId;
    b.firstDay = firstDay;
    b.days = days;
    return b;
}

inline QByteArray dataFileText(const QList<ProbeBlock> &blocks)
{
    QByteArray text = "Veldrin Company\r\n";
    bool first = true;
    for (const ProbeBlock &b : blocks) {
        if (!first)
            text += "Veldrin Company\r\n";
        first = false;
        const bool eModel = b.instrument.endsWith(u'E');
        text += (b.instrument + QStringLiteral(" Corrosion Data Logger  Rev 2.10\r\nMemory Download\r\nProbe Type: ")
                 + b.probeType + QStringLiteral("\r\n"))
                    .toLatin1();
        if (eModel)
            text += ("Probe Life: " + b.probeLife + "\r\n").toLatin1();
        text += ("Probe ID: " + b.probeId + "\r\nReading#,Value,Date,Time\r\n").toUtf8();
        for (int day = 0; day < b.days; ++day) {
            const QDate date = b.firstDay.addDays(day);
            text += QStringLiteral("%1,%2%3,%4/%5/%6,08:00\r\n")
                        .arg(day + 1)
                        .arg(eModel ? QStringLiteral("19,") : QString())
                        .arg(b.value(int(b.firstDay.toJulianDay() - QDate(2026, 1, 1).toJulianDay()) + day))
                        .arg(date.day(), 2, 10, QLatin1Char('0'))
                        .arg(date.month(), 2, 10, QLatin1Char('0'))
                        .arg(date.year())
                        .toUtf8();
        }
    }
    return text;
}

inline QString writeDataFile(const QString &path, const QList<ProbeBlock> &blocks)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(dataFileText(blocks));
    return path;
}

} // namespace zerith::test
