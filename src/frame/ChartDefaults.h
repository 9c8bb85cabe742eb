#pragma once

#include <QtGlobal>

namespace zerith {

// What every chart of the run starts from: set by the splash at start-up (automatic scale, a
// blue series), changed by the charts (Data Series Color, Chart Setup's scale, Zoom Out) and
// kept for the next chart opened. Owned by the application and handed to the splash and to
// each chart window: the one piece of chart state the windows share.
struct ChartDefaults
{
    bool autoScale = true;
    // A 24-bit colour with red in the low byte.
    quint32 seriesColour = 0xFF0000;

    static constexpr quint32 Blue = 0xFF0000;
};

} // namespace zerith
