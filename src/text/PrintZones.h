#pragma once

#include <QList>
#include <QString>

namespace zerith {

// A line printed in print zones of 14 character positions (zones start at positions 1, 15,
// 29, 43, ...). Each item names the zone it belongs in (1 = the first); an item that runs
// past the end of its zone pushes the next item to the following zone.
struct ZoneItem
{
    int zone;
    QString text;
};

inline constexpr int PrintZoneWidth = 14;

QString placeInZones(const QList<ZoneItem> &items);

} // namespace zerith
