#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace zerith {

class ChartDocument;

// A chart saved as a file: a PNG picture of a chosen pixel size, an SVG drawing, or a
// one-page landscape PDF with the chart as vector graphics. The chart is drawn afresh from the
// document, as the window shows it (title, series, statistic lines, markers, footnote),
// without touching the chart on screen. Needs a QApplication (the offscreen platform will do).
enum class PictureFormat { Png, Svg, Pdf };

// The format a file name asks for by its extension (.png, .svg, .pdf, in any letter case).
std::optional<PictureFormat> pictureFormatOf(const QString &path);
QString pictureExtension(PictureFormat format);

// The largest picture drawn, each way, in pixels: a 10000 x 10000 PNG takes 400 MB while it is drawn.
inline constexpr int LargestPictureSide = 10000;

// Reads "1600x1000" (or "1600 x 1000", "1600X1000"): a size of 16 to LargestPictureSide
// pixels each way, or nothing.
std::optional<QSize> parsePictureSize(const QString &text);

// The name first offered for a probe's chart: "chart-" and the probe ID, with every character
// that is not a letter, a digit, '-', '_' or '.' as '_', and ".png".
QString chartFileName(const QString &probeId);

// The file's bytes. For PDF the chart is laid out at `size` and scaled to fill the page.
QByteArray chartPictureBytes(const ChartDocument &document, PictureFormat format, QSize size);

} // namespace zerith
