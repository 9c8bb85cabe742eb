#include "coupon/CouponReports.h"

#include "coupon/CouponWorksheet.h"
#include "shell/Module1.h"
#include "shell/NumberText.h"

#include <QRegularExpression>

namespace zerith {

using F = CouponField;
using L = CouponLabel;

namespace {

constexpr int LabelWidth = 27;

QString padded(const QString &label)
{
    return label.leftJustified(LabelWidth, QLatin1Char(' '));
}

// The comments as lines, whatever line breaks they were typed with.
QStringList commentLines(const QString &comments)
{
    return comments.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

double valueOf(const CouponWorksheet &sheet, F field)
{
    return leadingNumber(CommaToPoint(sheet.text(field)));
}

} // namespace

QString proposedTextFileName(const CouponWorksheet &sheet)
{
    const QString sequence = sheet.text(F::TxtSeqNum);
    if (sequence.isEmpty() || sequence == QLatin1String("0"))
        return QStringLiteral("Coupon.txt");
    return QStringLiteral("Coupon ") + sequence + QStringLiteral(".txt");
}

QStringList couponTextFileLines(const CouponWorksheet &sheet, const QString &today)
{
    const QString rule(51, QLatin1Char('-'));
    auto line = [](const QString &words) { return padded(QStringLiteral("     ") + words + QLatin1Char(':')); };
    auto number = [&sheet](F field) { return generalText(valueOf(sheet, field)); };
    const CouponCatalogue::ShapeLayout shape = sheet.layout();
    const QString length = sheet.label(L::LblLength);

    QStringList lines{QString(), QStringLiteral("Veldrin Corrosion Monitoring Systems"),
                      QStringLiteral("Corrosion Coupon Worksheet"), today, QString(), rule,
                      QStringLiteral("Basic Information"), QString()};
    lines << line(QStringLiteral("Sequence Number")) + sheet.text(F::TxtSeqNum) << QString();
    lines << line(QStringLiteral("Alloy")) + sheet.text(F::TxtAlloy);
    lines << line(QStringLiteral("Density")) + number(F::TxtAlloyDen) + u' ' + sheet.label(L::DenLabel);
    lines << QString() << rule << QStringLiteral("Geometry") << QString();
    lines << line(QStringLiteral("Type")) + sheet.text(F::CboCouponType);
    lines << line(QStringLiteral("Shape")) + sheet.text(F::CboShape) << QString();
    lines << line(shape.lengthCaption) + number(F::txtFinLength) + u' ' + length;
    lines << line(shape.widthCaption) + number(F::txtFinWidth) + u' ' + length;
    if (shape.thicknessShown)
        lines << line(shape.thicknessCaption) + number(F::txtFinThick) + u' ' + length;
    if (shape.holesShown)
        lines << line(CouponCatalogue::NumberOfHolesCaption) + sheet.text(F::TxtNumHole);
    if (shape.holeDiameterShown)
        lines << line(CouponCatalogue::HoleDiameterCaption) + number(F::txtFinHoleDia) + u' ' + length;
    lines << QString();
    lines << line(QStringLiteral("Surface Area")) + number(F::txtCalcArea) + u' ' + sheet.label(L::LblSurfArea);
    lines << QString() << rule << QStringLiteral("Exposure Data") << QString();
    lines << line(QStringLiteral("Initial Weight")) + number(F::txtInitWeight) + u' ' + sheet.label(L::LblInitWt);
    lines << line(QStringLiteral("Final Weight")) + number(F::txtFinWeight) + u' ' + sheet.label(L::LblInitWt);
    lines << QString();
    lines << line(QStringLiteral("Installation Date")) + sheet.text(F::TxtInitDate) + QStringLiteral(" (dd/mm/yy)");
    lines << line(QStringLiteral("Installation Time")) + sheet.text(F::TxtInitTime) + QStringLiteral(" (hh:mm)");
    lines << line(QStringLiteral("Removal Date")) + sheet.text(F::TxtFinDate) + QStringLiteral(" (dd/mm/yy)");
    lines << line(QStringLiteral("Removal Time")) + sheet.text(F::TxtFinTime) + QStringLiteral(" (hh:mm)");
    lines << QString();
    lines << line(QStringLiteral("Total Exposure")) + number(F::TxtTotHours) + QStringLiteral(" hours");
    lines << QString() << rule << QStringLiteral("Results") << QString();
    lines << line(QStringLiteral("Metal Loss")) + number(F::txtMLoss) + u' ' + sheet.label(L::LblMLoss);
    lines << line(QStringLiteral("Corrosion Rate")) + number(F::TxtCorRate) + u' ' + sheet.label(L::LblCorRate);
    lines << QString() << rule << QStringLiteral("Comments") << QString();
    lines << commentLines(sheet.text(F::txtComments));
    lines << QString();
    return lines;
}

QStringList couponPrintLines(const CouponWorksheet &sheet)
{
    const QString separator = QString(80, QLatin1Char('-')) + u' ';
    auto field = [](const QString &label, const QString &value) { return QStringLiteral("   ") + padded(label) + value; };
    auto number = [&sheet](F f, const char16_t *pattern) { return formatPattern(valueOf(sheet, f), pattern); };
    const bool metricDensity = sheet.DensityUnit == 0;
    const bool metricDimensions = sheet.DimensionUnit == 0;
    const bool metricWeight = sheet.WeightUnit == 0;
    const bool metricLoss = sheet.MetalLossUnit == 0;

    QStringList lines{QString(), QString(), QString(), QString(), QString(),
                      QString(12, QLatin1Char(' ')) + QStringLiteral("Veldrin Corrosion Monitoring Systems"),
                      QString(12, QLatin1Char(' ')) + QStringLiteral("Corrosion Coupon Worksheet"),
                      QStringLiteral("   "), separator, QStringLiteral("Basic Information"), QString()};
    lines << field(QStringLiteral("Sequence Number:"), sheet.text(F::TxtSeqNum));
    lines << field(QStringLiteral("Alloy:"), sheet.text(F::TxtAlloy));
    lines << (metricDensity ? field(QStringLiteral("Density (g/cm^3):"), number(F::TxtAlloyDen, u"######0.00##"))
                            : field(QStringLiteral("Density (lb/in^3):"), number(F::TxtAlloyDen, u"######0.00#####")));
    lines << QString() << separator << QStringLiteral("Geometry") << QString();
    lines << field(QStringLiteral("Coupon Shape:"), sheet.text(F::CboShape)) << QString();

    const QString unit = metricDimensions ? QStringLiteral("cm") : QStringLiteral("in");
    auto dimension = [&](const QString &words, F f) {
        return field(words.arg(unit), number(f, u"######0.000"));
    };
    // The holes lines need a number of holes above zero, read without a decimal comma.
    const bool holes = leadingNumber(sheet.text(F::TxtNumHole)) > 0;
    switch (sheet.ShapeCode) {
    case CouponCatalogue::Rectangle:
        lines << dimension(QStringLiteral("Length (%1):"), F::txtFinLength)
              << dimension(QStringLiteral("Width (%1):"), F::txtFinWidth)
              << dimension(QStringLiteral("Thickness (%1):"), F::txtFinThick);
        if (holes)
            lines << field(QStringLiteral("Number of Holes:"), sheet.text(F::TxtNumHole))
                  << dimension(QStringLiteral("Hole Diameter (%1):"), F::txtFinHoleDia);
        break;
    case CouponCatalogue::Cylinder:
        lines << dimension(QStringLiteral("Length (%1):"), F::txtFinLength)
              << dimension(QStringLiteral("Diameter (%1):"), F::txtFinWidth);
        break;
    case CouponCatalogue::Disc:
        lines << dimension(QStringLiteral("Thickness(%1):"), F::txtFinLength)
              << dimension(QStringLiteral("Diameter(%1):"), F::txtFinWidth);
        if (holes)
            lines << field(QStringLiteral("Number of Holes:"), sheet.text(F::TxtNumHole))
                  << dimension(QStringLiteral("Hole Diameter(%1):"), F::txtFinThick);
        break;
    default:
        break;
    }
    lines << QString();
    lines << field(metricDimensions ? QStringLiteral("Surface Area (cm^2):") : QStringLiteral("Surface Area  (in^2):"),
                   number(F::txtCalcArea, u"######0.000"));
    lines << QString() << separator << QStringLiteral("Exposure Data") << QString();
    lines << field(metricWeight ? QStringLiteral("Initial Weight (g):") : QStringLiteral("Initial Weight(oz):"),
                   number(F::txtInitWeight, u"######0.0000#"));
    lines << field(metricWeight ? QStringLiteral("Final Weight (g):") : QStringLiteral("Final Weight(oz):"),
                   number(F::txtFinWeight, u"######0.0000#"));
    lines << QString();
    lines << field(QStringLiteral("Install Date:"), sheet.text(F::TxtInitDate));
    lines << field(QStringLiteral("Removal Date:"), sheet.text(F::TxtFinDate));
    lines << QString();
    lines << field(QStringLiteral("Total Hours Exposed:"), number(F::TxtTotHours, u"######0.00#"));
    lines << QString() << separator << QStringLiteral("Results") << QString();
    if (metricLoss) {
        lines << field(QStringLiteral("Metal Loss  (mm):"), number(F::txtMLoss, u"######0.000##"));
        lines << field(QStringLiteral("Corrosion Rate (mm/year):"), number(F::TxtCorRate, u"######0.000##"));
    } else {
        lines << field(QStringLiteral("Metal Loss  (mils):"), number(F::txtMLoss, u"######0.000"));
        lines << field(QStringLiteral("Corrosion Rate (mpy):"), number(F::TxtCorRate, u"#####0.000"));
    }
    lines << QString() << separator << QStringLiteral("Comments") << QString();
    lines << commentLines(sheet.text(F::txtComments));
    return lines;
}

} // namespace zerith
