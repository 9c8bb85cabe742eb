/*
 * Maps file names to chart picture formats and back, checks a typed pixel size, words the PDF
 * refusal messages and proposes a file name for a probe's chart. The functions are independent of
 * each other and keep no state.
 */
#include "chart/PictureFormat.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zerith {

std::optional<PictureFormat> pictureFormatOf(const QString &path)
{
    // Only the part after the last dot counts, lower-cased: "Chart.PNG" gives Png, and a name with
    // no extension gives an empty suffix and so no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFormat::Png;
    if (suffix == QLatin1String("svg"))
        return PictureFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return PictureFormat::Pdf;
    return std::nullopt;
}

QString pictureExtension(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return QStringLiteral(".png");
    case PictureFormat::Svg:
        return QStringLiteral(".svg");
    case PictureFormat::Pdf:
        return QStringLiteral(".pdf");
    }
    // Reached only for a value outside the three enumerators; the caller gets an empty extension.
    return {};
}

std::optional<QSize> parsePictureSize(const QString &text)
{
    // At most six digits each way keeps toInt from overflowing; blanks are allowed around each
    // number and around the x. "1600 x 1000" gives 1600 by 1000, while "8x8" matches here but is
    // refused below for being under 16.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,6})\\s*[xX]\\s*(\\d{1,6})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    constexpr int Smallest = 16;
    if (size.width() < Smallest || size.height() < Smallest || size.width() > LargestPictureSide
        || size.height() > LargestPictureSide)
        return std::nullopt;
    return size;
}

QString pdfRefusalText(PdfRefusal refusal, QSize size)
{
    switch (refusal) {
    // No refusal has no message: it falls through to the empty string.
    case PdfRefusal::None:
        break;
    case PdfRefusal::Proportions:
        return QStringLiteral("A page cannot hold the chart legibly in the proportions %1 x %2: its title or the "
                              "texts along its axes would be cut short.")
            .arg(size.width())
            .arg(size.height());
    case PdfRefusal::Title:
        return QStringLiteral("A page cannot hold the chart's title whole, even in smaller letters.");
    }
    return {};
}

QString chartFileName(const QString &probeId)
{
    // Trimming first keeps outer blanks from turning into underscores, and non-ASCII letters are
    // replaced too: " Probe 7/A " gives "chart-Probe_7_A.png", and an ID of only blanks gives
    // "chart-probe.png".
    QString name = probeId.trimmed();
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.')
            c = u'_';
    return QStringLiteral("chart-") + (name.isEmpty() ? QStringLiteral("probe") : name) + QStringLiteral(".png");
}

} // namespace zerith
