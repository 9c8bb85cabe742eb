#include "text/PrintZones.h"

namespace zerith {

QString placeInZones(const QList<ZoneItem> &items)
{
    QString line;
    int firstFreeZone = 1; // the first zone that starts after the text written so far
    for (const ZoneItem &item : items) {
        const int zone = qMax(item.zone, firstFreeZone);
        const int start = (zone - 1) * PrintZoneWidth; // 0-based column
        if (line.size() < start)
            line += QString(start - line.size(), QLatin1Char(' '));
        line += item.text;
        firstFreeZone = int(line.size() + PrintZoneWidth - 1) / PrintZoneWidth + 1;
    }
    return line;
}

} // namespace zerith
