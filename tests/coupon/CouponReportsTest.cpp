/*
 * Checks the two reports built from a coupon worksheet: the text-file lines from
 * couponTextFileLines, with the file name proposedTextFileName offers, and the printout lines from
 * couponPrintLines. Both read the worksheet's field texts and unit choices, which the tests set
 * directly, sometimes after calculate. The tests compare whole reports, or only the lines that
 * change with shape and units. The text file writes numbers without trailing zeros and labels its
 * units after the value. The printout rounds most figures to fixed decimals and puts the units in
 * its labels, with its own column widths and line order.
 */
#include "coupon/CouponReports.h"
#include "coupon/CouponTestKit.h"

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;
using F = CouponField;
using enum UnitSystem;

namespace {

TEST(CouponReports, ProposedFileName)
{
    CouponKit kit;
    EXPECT_EQ(proposedTextFileName(kit.sheet), QStringLiteral("Coupon.txt"));
    // An empty sequence gives the bare name, the same as the sequence the kit starts with.
    kit.sheet.setText(F::SequenceNumber, QString());
    EXPECT_EQ(proposedTextFileName(kit.sheet), QStringLiteral("Coupon.txt"));
    // A sequence of 7 is added after a blank.
    kit.sheet.setText(F::SequenceNumber, QStringLiteral("7"));
    EXPECT_EQ(proposedTextFileName(kit.sheet), QStringLiteral("Coupon 7.txt"));
}

TEST(CouponReports, TextFileOfARectangleWithoutHoles)
{
    CouponKit kit({.dimensions = English, .metalLoss = English});
    fillWorkedExample(kit);
    ASSERT_TRUE(kit.sheet.calculate());
    kit.sheet.chooseCouponType(QStringLiteral("Other")); // clears: a plain rectangle, 0 holes
    // A comma is read as the decimal point, and the report writes it as 7.85.
    kit.sheet.setText(F::AlloyDensity, QStringLiteral("7,85"));
    // A surface area typed after calculating replaces the computed one, and it is written as 12.3.
    kit.sheet.setText(F::SurfaceArea, QStringLiteral("12.3"));
    kit.sheet.setText(F::Comments, QStringLiteral("first\nsecond"));
    // The date argument heads the report; the installation and removal dates further down are
    // those the cleared worksheet holds, day first.
    const QStringList lines = couponTextFileLines(kit.sheet, QStringLiteral("3/5/2026"));
    const QString rule(51, QLatin1Char('-'));
    // Values start at column 27: five blanks and a label padded to 22 characters. Numbers lose
    // their trailing zeros, so 0.000 prints as 0. A rectangle lists its holes even when there are
    // none. The comments close the report, split at their line breaks and followed by one empty
    // line.
    const QStringList expected {
        "",
        "Veldrin Corrosion Monitoring Systems",
        "Corrosion Coupon Worksheet",
        "3/5/2026",
        "",
        rule,
        "Basic Information",
        "",
        "     Sequence Number:      0",
        "",
        "     Alloy:                ",
        "     Density:              7.85 g/cm^3",
        "",
        rule,
        "Geometry",
        "",
        "     Type:                 Other",
        "     Shape:                Rectangle",
        "",
        "     Length:               0 in",
        "     Width:                0 in",
        "     Thickness:            0 in",
        "     Number of Holes:      0",
        "     Hole Diameter:        0 in",
        "",
        "     Surface Area:         12.3 sq in",
        "",
        rule,
        "Exposure Data",
        "",
        "     Initial Weight:       0 g",
        "     Final Weight:         0 g",
        "",
        "     Installation Date:    5/3/2026 (dd/mm/yy)",
        "     Installation Time:    09:07 (hh:mm)",
        "     Removal Date:         5/3/2026 (dd/mm/yy)",
        "     Removal Time:         09:07 (hh:mm)",
        "",
        "     Total Exposure:       0 hours",
        "",
        rule,
        "Results",
        "",
        "     Metal Loss:           0 mils",
        "     Corrosion Rate:       0 mils per year (mpy)",
        "",
        rule,
        "Comments",
        "",
        "first",
        "second",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST(CouponReports, TextFileDimensionLinesByShape)
{
    CouponKit kit;
    // A cylinder lists only its length and diameter, in centimetres by default, and no line
    // mentions holes.
    kit.sheet.chooseShape(CouponShape::Cylinder);
    // An empty date string is accepted.
    QStringList lines = couponTextFileLines(kit.sheet, QString());
    EXPECT_TRUE(lines.contains(QStringLiteral("     Length:               0 cm")));
    EXPECT_TRUE(lines.contains(QStringLiteral("     Diameter:             0 cm")));
    EXPECT_FALSE(lines.join(u'\n').contains(QLatin1String("Holes")));

    // Type 142 is a disc from the catalogue: 0.318, 3.175 and 1.27 cm are 0.125, 1.25 and 0.5 in.
    // A disc lists its hole diameter before its hole count.
    kit.sheet.chooseCouponType(QStringLiteral("142"));
    lines = couponTextFileLines(kit.sheet, QString());
    const qsizetype first = lines.indexOf(QStringLiteral("     Thickness:            0.318 cm"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.mid(first, 4),
              (QStringList {"     Thickness:            0.318 cm", "     Outer Diameter:       3.175 cm",
                            "     Hole Diameter:        1.27 cm", "     Number of Holes:      1"}));
}

TEST(CouponReports, PrintoutOfTheWorkedExample)
{
    CouponKit kit({.dimensions = English, .metalLoss = English});
    fillWorkedExample(kit);
    kit.sheet.setText(F::SequenceNumber, QStringLiteral("12"));
    kit.sheet.alloyTextChanged(QStringLiteral("C1010"));
    ASSERT_TRUE(kit.sheet.calculate());
    // Comments set after calculate still appear: the printout reads the field as it stands.
    kit.sheet.setText(F::Comments, QStringLiteral("a\nb"));
    // The printout's separator is 80 dashes followed by one blank.
    const QString separator = QString(80, QLatin1Char('-')) + u' ';
    // Five empty lines, then titles indented by 12 and a line of three blanks. Values start at
    // column 30: three blanks and a label padded to 27. Dimensions and results are rounded to
    // three decimals and weights to four, so 0.0625 prints as 0.063, 3.3826 as 3.383 and 0.1146 as
    // 0.115. Dates appear without their times, and the last comment line, not an empty line, ends
    // the list.
    const QStringList expected {
        "",
        "",
        "",
        "",
        "",
        "            Veldrin Corrosion Monitoring Systems",
        "            Corrosion Coupon Worksheet",
        "   ",
        separator,
        "Basic Information",
        "",
        "   Sequence Number:           12",
        "   Alloy:                     C1010",
        "   Density (g/cm^3):          7.87",
        "",
        separator,
        "Geometry",
        "",
        "   Coupon Shape:              Rectangle",
        "",
        "   Length (in):               3.000",
        "   Width (in):                0.500",
        "   Thickness (in):            0.063",
        "   Number of Holes:           1",
        "   Hole Diameter (in):        0.187",
        "",
        "   Surface Area  (in^2):      3.383",
        "",
        separator,
        "Exposure Data",
        "",
        "   Initial Weight (g):        10.0000",
        "   Final Weight (g):          9.9500",
        "",
        "   Install Date:              01/01/1997",
        "   Removal Date:              01/02/1997",
        "",
        "   Total Hours Exposed:       744.00",
        "",
        separator,
        "Results",
        "",
        "   Metal Loss  (mils):        0.115",
        "   Corrosion Rate (mpy):      1.350",
        "",
        separator,
        "Comments",
        "",
        "a",
        "b",
    };
    EXPECT_EQ(couponPrintLines(kit.sheet), expected);
}

TEST(CouponReports, PrintoutLinesByShapeAndUnits)
{
    // A rectangle with no holes leaves the holes lines out.
    CouponKit kit({.density = English, .weight = English});
    // The density keeps all its digits on the printout, unlike the three-decimal dimensions, and
    // the comma becomes a point.
    kit.sheet.setText(F::AlloyDensity, QStringLiteral("0,2868497"));
    kit.sheet.setText(F::SurfaceArea, QStringLiteral("12.3"));
    // Metal loss in mm prints with five decimals, so 0.00291084 becomes 0.00291, while the mm/year
    // rate keeps three.
    kit.sheet.setText(F::MetalLoss, QStringLiteral("0.00291084"));
    QStringList lines = couponPrintLines(kit.sheet);
    EXPECT_TRUE(lines.contains(QStringLiteral("   Density (lb/in^3):         0.2868497")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   Length (cm):               0.000")));
    EXPECT_FALSE(lines.join(u'\n').contains(QLatin1String("Holes")));
    // The cm^2 label has one blank before the bracket, where the in^2 label has two.
    EXPECT_TRUE(lines.contains(QStringLiteral("   Surface Area (cm^2):       12.300")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   Initial Weight(oz):        0.0000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   Metal Loss  (mm):          0.00291")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   Corrosion Rate (mm/year):  0.000")));

    // Inch dimensions with millimetre results on one page; a cylinder has no holes lines.
    CouponKit mixed({.dimensions = English});
    mixed.sheet.chooseShape(CouponShape::Cylinder);
    // A hole count typed into a cylinder still prints no holes lines: only the shape decides.
    mixed.sheet.setText(F::HoleCount, QStringLiteral("3"));
    lines = couponPrintLines(mixed.sheet);
    EXPECT_TRUE(lines.contains(QStringLiteral("   Length (in):               0.000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   Diameter (in):             0.000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   Metal Loss  (mm):          0.000")));
    EXPECT_FALSE(lines.join(u'\n').contains(QLatin1String("Holes")));

    // A disc prints its hole from the thickness field, with no blank before the brackets.
    CouponKit disc;
    // Type 220 is a disc from the catalogue; its hole of 0.953 cm is 0.375 in.
    disc.sheet.chooseCouponType(QStringLiteral("220"));
    lines = couponPrintLines(disc.sheet);
    const qsizetype first = lines.indexOf(QStringLiteral("   Thickness(cm):             0.318"));
    ASSERT_GE(first, 0);
    // On a disc the printout order is thickness, diameter, hole count, hole diameter, which
    // differs from the text file's order for a disc.
    EXPECT_EQ(lines.mid(first, 4),
              (QStringList {"   Thickness(cm):             0.318", "   Diameter(cm):              3.175",
                            "   Number of Holes:           1", "   Hole Diameter(cm):         0.953"}));
}

} // namespace
