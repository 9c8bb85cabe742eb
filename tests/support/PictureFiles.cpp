/*
 * Reads printed output back through the poppler-utils programs and a Qt XML reader: pdfinfo
 * fields, pdftotext text, pdfimages' list, and a low-resolution pdftoppm render scanned pixel by
 * pixel. Failures come back as empty values, 0 or -1, apart from the expectation that each program
 * finishes.
 */
#include "support/PictureFiles.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace zerith::test {

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A missing or hung program is one failed expectation; the test goes on with whatever output
    // there was.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString() << " (poppler-utils) is needed";
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfInfo(const QString &path, const QString &field)
{
    // Anchored at a line start and followed by a colon, the field matches its own line; the
    // trimmed rest of that line is the value.
    const QRegularExpression pattern(QStringLiteral("^%1:\\s+(.*)$").arg(field), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

} // namespace

QString pdfText(const QString &path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QSizeF pdfPageSize(const QString &path)
{
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts"))
                                             .match(pdfInfo(path, QStringLiteral("Page size")));
    // A line "612 x 792 pts (letter)" gives 612 by 792 points; anything else gives an empty size.
    return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()) : QSizeF();
}

int pdfPageCount(const QString &path)
{
    // No Pages line gives 0.
    return pdfInfo(path, QStringLiteral("Pages")).toInt();
}

QString pdfTitle(const QString &path)
{
    return pdfInfo(path, QStringLiteral("Title"));
}

int pdfImageCount(const QString &path)
{
    // A heading of two lines, then a line for each picture.
    const QStringList lines
        = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n', Qt::SkipEmptyParts);
    // Five lines of output give 3 pictures.
    return lines.size() < 2 ? -1 : int(lines.size()) - 2;
}

QRectF pdfInkBox(const QString &path, const QString &scratch)
{
    // The page as a grey picture at 36 dots an inch: a dot is two points.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path, scratch});
    const QImage page(scratch + QStringLiteral(".pgm"));
    if (page.isNull())
        return {};
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Grey above 250 counts as paper, so near-white anti-aliasing is ignored.
            if (qGray(page.pixel(x, y)) > 250)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // The +1 takes in the whole last dot: dots 10 to 19 across become 20 to 40 points.
    return QRectF(QPointF(left * 2.0, top * 2.0), QPointF((right + 1) * 2.0, (bottom + 1) * 2.0));
}

QString svgText(const QString &path, bool *wellFormed)
{
    *wellFormed = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QStringList words;
    bool root = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A first element other than svg means the file is not called well-formed.
        if (root && xml.name() != QLatin1String("svg"))
            return {};
        root = false;
        // readElementText takes the text of child elements too and leaves the reader past the
        // element.
        if (xml.name() == QLatin1String("text") || xml.name() == QLatin1String("title"))
            words << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    }
    if (xml.hasError() || root)
        return {};
    *wellFormed = true;
    return words.join(u' ');
}

int svgElementCount(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader xml(&file);
    int count = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            ++count;
    // -1 for a file that cannot be opened or broken XML, so neither reads as zero elements.
    return xml.hasError() ? -1 : count;
}

} // namespace zerith::test
