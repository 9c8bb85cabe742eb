#pragma once

#include "chart/PictureFormat.h"

#include <QByteArray>
#include <QSize>

namespace zerith {

class ChartDocument;

// A chart saved as a file: drawn afresh from the document as the window shows it (title,
// series, statistic lines, markers, footnote), without touching the chart on screen. Its
// markers are shapes and its lines and lettering grow with the picture, so that it stays
// sharp at any size. Needs a QApplication (the offscreen platform will do).
//
// A PNG of `size` pixels and an SVG drawing shown at `size` have the chart laid out
// `layoutWidth` wide (the width it has on screen; never wider than the picture) in the
// proportions of `size`, and scaled up to the picture. A PDF is one landscape page that
// takes only the proportions of `size`: the chart fills the page as far as they allow, in
// its middle, with its lettering at the size it has on screen, or down to
// SmallestPdfLettering of it where a text would not fit whole otherwise; where a text would be
// cut short even so, nothing is drawn and `refusal` says why.
QByteArray chartPictureBytes(const ChartDocument &document, PictureFormat format, QSize size, int layoutWidth,
                             PdfRefusal *refusal = nullptr);

} // namespace zerith
