/*
 * Turns a coupon worksheet into the lines of two reports and proposes a file name for the first.
 * couponTextFileLines and couponPrintLines both read field texts and unit state from the
 * CouponWorksheet, reread numeric fields through valueOf, align captions with padded and split the
 * comments with commentLines. The text file takes its captions, visible lines and unit labels from
 * the sheet's shape layout and labels. The printout picks fixed captions by shape and by each unit
 * system, and formats every number with a pattern. Neither function changes the worksheet, so they
 * can be called in any order.
 */
#include "coupon/CouponReports.h"

#include "coupon/CouponWorksheet.h"
#include "text/NumberText.h"
#include "text/TypedText.h"

#include <QRegularExpression>

namespace zerith {

using F = CouponField;
using L = CouponLabel;

namespace {

// Width every caption is padded to, so values start in one column: "     Alloy:" (11 characters)
// gets 16 spaces, which puts the alloy at column 28.
constexpr int LabelWidth = 27;

QString padded(const QString &label)
{
    // leftJustified does not cut a longer caption, so a caption over 27 characters keeps all its
    // letters and pushes its value further right.
    return label.leftJustified(LabelWidth, QLatin1Char(' '));
}

// The comments as lines, whatever line breaks they were typed with.
QStringList commentLines(const QString &comments)
{
    // CR LF is tried before a lone CR or LF, so "a\r\nb" gives two lines rather than three; empty
    // comments still give one empty line.
    return comments.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

// Both reports print the number read back from a field (its text through commaToPoint, then
// leadingNumber), not the text as typed.
double valueOf(const CouponWorksheet &sheet, F field)
{
    return leadingNumber(commaToPoint(sheet.text(field)));
}

} // namespace

// Only an empty text or exactly "0" counts as no sequence number; "12" proposes "Coupon 12.txt",
// while " 0" or "00" are used as they stand.
QString proposedTextFileName(const CouponWorksheet &sheet)
{
    const QString sequence = sheet.text(F::SequenceNumber);
    if (sequence.isEmpty() || sequence == QLatin1String("0"))
        return QStringLiteral("Coupon.txt");
    return QStringLiteral("Coupon ") + sequence + QStringLiteral(".txt");
}

QStringList couponTextFileLines(const CouponWorksheet &sheet, const QString &today)
{
    const QString rule(51, QLatin1Char('-'));
    // Each caption is indented five spaces and ends in a colon before padding, so "Sequence
    // Number" becomes a 21-character caption padded to 27.
    auto line = [](const QString &words) { return padded(QStringLiteral("     ") + words + QLatin1Char(':')); };
    // Numbers are written with generalText of the value read back, so the file shows the number's
    // own text rather than what was typed.
    auto number = [&sheet](F field) { return generalText(valueOf(sheet, field)); };
    // Captions, and which dimension lines appear, follow the sheet's shape layout, and every
    // dimension carries the length unit label, so the file matches the screen.
    const CouponCatalogue::ShapeLayout shape = sheet.layout();
    const QString length = sheet.label(L::LengthUnit);

    QStringList lines {QString(),
                       QStringLiteral("Veldrin Corrosion Monitoring Systems"),
                       QStringLiteral("Corrosion Coupon Worksheet"),
                       today,
                       QString(),
                       rule,
                       QStringLiteral("Basic Information"),
                       QString()};
    lines << line(QStringLiteral("Sequence Number")) + sheet.text(F::SequenceNumber) << QString();
    lines << line(QStringLiteral("Alloy")) + sheet.text(F::Alloy);
    lines << line(QStringLiteral("Density")) + number(F::AlloyDensity) + u' ' + sheet.label(L::DensityUnit);
    lines << QString() << rule << QStringLiteral("Geometry") << QString();
    lines << line(QStringLiteral("Type")) + sheet.text(F::CouponType);
    lines << line(QStringLiteral("Shape")) + sheet.text(F::Shape) << QString();
    lines << line(shape.lengthCaption) + number(F::Length) + u' ' + length;
    lines << line(shape.widthCaption) + number(F::Width) + u' ' + length;
    // Thickness, hole count and hole diameter lines appear only when the layout shows that field;
    // the hole count is copied as text, not reread as a number.
    if (shape.thicknessShown)
        lines << line(shape.thicknessCaption) + number(F::Thickness) + u' ' + length;
    if (shape.holesShown)
        lines << line(CouponCatalogue::NumberOfHolesCaption) + sheet.text(F::HoleCount);
    if (shape.holeDiameterShown)
        lines << line(CouponCatalogue::HoleDiameterCaption) + number(F::HoleDiameter) + u' ' + length;
    lines << QString();
    lines << line(QStringLiteral("Surface Area")) + number(F::SurfaceArea) + u' ' + sheet.label(L::SurfaceAreaUnit);
    lines << QString() << rule << QStringLiteral("Exposure Data") << QString();
    lines << line(QStringLiteral("Initial Weight")) + number(F::InitialWeight) + u' '
                 + sheet.label(L::InitialWeightUnit);
    lines << line(QStringLiteral("Final Weight")) + number(F::FinalWeight) + u' ' + sheet.label(L::InitialWeightUnit);
    lines << QString();
    lines << line(QStringLiteral("Installation Date")) + sheet.text(F::InstallationDate)
                 + QStringLiteral(" (dd/mm/yy)");
    lines << line(QStringLiteral("Installation Time")) + sheet.text(F::InstallationTime) + QStringLiteral(" (hh:mm)");
    lines << line(QStringLiteral("Removal Date")) + sheet.text(F::RemovalDate) + QStringLiteral(" (dd/mm/yy)");
    lines << line(QStringLiteral("Removal Time")) + sheet.text(F::RemovalTime) + QStringLiteral(" (hh:mm)");
    lines << QString();
    lines << line(QStringLiteral("Total Exposure")) + number(F::TotalExposure) + QStringLiteral(" hours");
    lines << QString() << rule << QStringLiteral("Results") << QString();
    lines << line(QStringLiteral("Metal Loss")) + number(F::MetalLoss) + u' ' + sheet.label(L::MetalLossUnit);
    lines << line(QStringLiteral("Corrosion Rate")) + number(F::CorrosionRate) + u' '
                 + sheet.label(L::CorrosionRateUnit);
    lines << QString() << rule << QStringLiteral("Comments") << QString();
    lines << commentLines(sheet.text(F::Comments));
    lines << QString();
    return lines;
}

QStringList couponPrintLines(const CouponWorksheet &sheet)
{
    const QString separator = QString(80, QLatin1Char('-')) + u' ';
    // Three spaces of indent plus the 27-wide caption put every printed value at column 31.
    auto field
        = [](const QString &label, const QString &value) { return QStringLiteral("   ") + padded(label) + value; };
    // Unlike the text file, each printed number goes through formatPattern with the pattern given
    // where it is used.
    auto number = [&sheet](F f, const char16_t *pattern) { return formatPattern(valueOf(sheet, f), pattern); };
    const bool metricDensity = sheet.densityUnit == UnitSystem::Metric;
    const bool metricDimensions = sheet.dimensionUnit == UnitSystem::Metric;
    const bool metricWeight = sheet.weightUnit == UnitSystem::Metric;
    const bool metricLoss = sheet.metalLossUnit == UnitSystem::Metric;

    QStringList lines {QString(),
                       QString(),
                       QString(),
                       QString(),
                       QString(),
                       QString(12, QLatin1Char(' ')) + QStringLiteral("Veldrin Corrosion Monitoring Systems"),
                       QString(12, QLatin1Char(' ')) + QStringLiteral("Corrosion Coupon Worksheet"),
                       QStringLiteral("   "),
                       separator,
                       QStringLiteral("Basic Information"),
                       QString()};
    lines << field(QStringLiteral("Sequence Number:"), sheet.text(F::SequenceNumber));
    lines << field(QStringLiteral("Alloy:"), sheet.text(F::Alloy));
    lines << (metricDensity ? field(QStringLiteral("Density (g/cm^3):"), number(F::AlloyDensity, u"######0.00##"))
                            : field(QStringLiteral("Density (lb/in^3):"), number(F::AlloyDensity, u"######0.00#####")));
    lines << QString() << separator << QStringLiteral("Geometry") << QString();
    lines << field(QStringLiteral("Coupon Shape:"), sheet.text(F::Shape)) << QString();

    // Dimension captions carry %1, filled with the unit, so "Length (%1):" prints as "Length
    // (cm):" in metric.
    const QString unit = metricDimensions ? QStringLiteral("cm") : QStringLiteral("in");
    auto dimension = [&](const QString &words, F f) { return field(words.arg(unit), number(f, u"######0.000")); };
    // The holes lines need a number of holes above zero, read without a decimal comma.
    const bool holes = leadingNumber(sheet.text(F::HoleCount)) > 0;
    // Lines are chosen by the sheet's shape, not by the layout: a rectangle prints length, width
    // and thickness; a cylinder prints length and diameter; a disc prints thickness and diameter
    // from the Length and Width fields and its hole diameter from the Thickness field.
    switch (sheet.shape) {
    case CouponShape::Rectangle:
        lines << dimension(QStringLiteral("Length (%1):"), F::Length)
              << dimension(QStringLiteral("Width (%1):"), F::Width)
              << dimension(QStringLiteral("Thickness (%1):"), F::Thickness);
        if (holes)
            lines << field(QStringLiteral("Number of Holes:"), sheet.text(F::HoleCount))
                  << dimension(QStringLiteral("Hole Diameter (%1):"), F::HoleDiameter);
        break;
    case CouponShape::Cylinder:
        lines << dimension(QStringLiteral("Length (%1):"), F::Length)
              << dimension(QStringLiteral("Diameter (%1):"), F::Width);
        break;
    case CouponShape::Disc:
        lines << dimension(QStringLiteral("Thickness(%1):"), F::Length)
              << dimension(QStringLiteral("Diameter(%1):"), F::Width);
        if (holes)
            lines << field(QStringLiteral("Number of Holes:"), sheet.text(F::HoleCount))
                  << dimension(QStringLiteral("Hole Diameter(%1):"), F::Thickness);
        break;
    }
    lines << QString();
    lines << field(metricDimensions ? QStringLiteral("Surface Area (cm^2):") : QStringLiteral("Surface Area  (in^2):"),
                   number(F::SurfaceArea, u"######0.000"));
    lines << QString() << separator << QStringLiteral("Exposure Data") << QString();
    lines << field(metricWeight ? QStringLiteral("Initial Weight (g):") : QStringLiteral("Initial Weight(oz):"),
                   number(F::InitialWeight, u"######0.0000#"));
    lines << field(metricWeight ? QStringLiteral("Final Weight (g):") : QStringLiteral("Final Weight(oz):"),
                   number(F::FinalWeight, u"######0.0000#"));
    lines << QString();
    lines << field(QStringLiteral("Install Date:"), sheet.text(F::InstallationDate));
    lines << field(QStringLiteral("Removal Date:"), sheet.text(F::RemovalDate));
    lines << QString();
    lines << field(QStringLiteral("Total Hours Exposed:"), number(F::TotalExposure, u"######0.00#"));
    lines << QString() << separator << QStringLiteral("Results") << QString();
    // The metal loss unit chooses both the captions and the patterns of the two result lines.
    if (metricLoss) {
        lines << field(QStringLiteral("Metal Loss  (mm):"), number(F::MetalLoss, u"######0.000##"));
        lines << field(QStringLiteral("Corrosion Rate (mm/year):"), number(F::CorrosionRate, u"######0.000##"));
    } else {
        lines << field(QStringLiteral("Metal Loss  (mils):"), number(F::MetalLoss, u"######0.000"));
        lines << field(QStringLiteral("Corrosion Rate (mpy):"), number(F::CorrosionRate, u"#####0.000"));
    }
    lines << QString() << separator << QStringLiteral("Comments") << QString();
    // The printout ends with the comments, without the closing empty line of the text file.
    lines << commentLines(sheet.text(F::Comments));
    return lines;
}

} // namespace zerith
