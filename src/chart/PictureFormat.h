#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace zerith {

// The files a chart is saved as: a PNG picture of a chosen pixel size, an SVG drawing, or a
// one-page landscape PDF (drawn by chartPictureBytes, which needs the windows' libraries).
enum class PictureFormat { Png, Svg, Pdf };

// The format a file name asks for by its extension (.png, .svg, .pdf, in any letter case).
std::optional<PictureFormat> pictureFormatOf(const QString &path);
QString pictureExtension(PictureFormat format);

// The largest picture drawn, each way, in pixels: a 10000 x 10000 PNG takes 400 MB while it is drawn.
inline constexpr int LargestPictureSide = 10000;

// The size a chart is laid out at where there is no screen to take it from (about the chart's
// on the chart window's first opening); a PNG is twice as large.
inline constexpr QSize DefaultChartLayout {800, 500};

// A chart saved as a PDF takes only the proportions of the size asked for and fills the page
// with them; its lettering may be made smaller down to this part of its size on screen so
// that its texts fit whole, and a PDF whose texts would not fit whole even so is refused.
inline constexpr double SmallestPdfLettering = 0.7;

// Why a chart is not saved as a PDF: none of its texts may be cut short, and they would be in
// the proportions asked for, or the title would be in any proportions.
enum class PdfRefusal { None, Proportions, Title };

// The message for a refusal: "A page cannot hold the chart legibly in the proportions W x H: ..."
// or "A page cannot hold the chart's title whole, even in smaller letters."
QString pdfRefusalText(PdfRefusal refusal, QSize size);

// Reads "1600x1000" (or "1600 x 1000", "1600X1000"): a size of 16 to LargestPictureSide
// pixels each way, or nothing.
std::optional<QSize> parsePictureSize(const QString &text);

// The name first offered for a probe's chart: "chart-" and the probe ID, with every character
// that is not a letter, a digit, '-', '_' or '.' as '_', and ".png".
QString chartFileName(const QString &probeId);

} // namespace zerith
