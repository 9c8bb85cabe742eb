#pragma once

#include "chart/PictureFormat.h"

#include <QByteArray>
#include <QSize>

namespace zerith {

class ChartDocument;

// A chart saved as a file: drawn afresh from the document as the window shows it (title,
// series, statistic lines, markers, footnote), without touching the chart on screen. The chart
// is laid out `layoutWidth` wide (the width it has on screen; never wider than the picture),
// in the proportions of `size`, then drawn into the bytes of a PNG of `size` pixels, an SVG
// drawing of the layout's size, or a one-page landscape PDF filled as far as the chart's
// proportions allow. Needs a QApplication (the offscreen platform will do).
QByteArray chartPictureBytes(const ChartDocument &document, PictureFormat format, QSize size, int layoutWidth);

} // namespace zerith
