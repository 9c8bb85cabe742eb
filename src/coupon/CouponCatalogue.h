#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zerith {

// The three coupon shapes. Files hold a shape as its text (see CouponCatalogue::shapeText),
// never as a number.
enum class CouponShape { Rectangle, Cylinder, Disc };

} // namespace zerith

// The reference data built into the coupon worksheet: the nine standard coupon types, the
// three shapes, and the alloys with their densities.
namespace zerith::CouponCatalogue {

// One standard coupon type. Dimensions are inch texts, written into the fields as they
// stand; a disc leaves the hole-diameter field as it is.
struct CouponType
{
    const char *number;
    CouponShape shape;
    const char *holes;
    const char *length;
    const char *width;
    const char *thickness;
    const char *holeDiameter; // nullptr: unchanged
};

// The catalogue row of a type number (exact text), if it is one.
std::optional<CouponType> couponType(const QString &number);
// The coupon type list: "Other" and the nine numbers.
QStringList couponTypeList();

// The shapes in the order of the shape list.
inline constexpr std::array<CouponShape, 3> Shapes {CouponShape::Rectangle, CouponShape::Cylinder, CouponShape::Disc};

// The shape list "Rectangle", "Cylinder", "Disc"; a shape's text and the shape of a text
// (none for a text that names no shape, letter case included).
QStringList shapeList();
QString shapeText(CouponShape shape);
std::optional<CouponShape> shapeNamed(const QString &text);
// A shape's position in the shape list, and the shape at a position (none outside the list).
int shapePosition(CouponShape shape);
std::optional<CouponShape> shapeAt(int position);

// How a shape shows the four dimension fields.
struct ShapeLayout
{
    QString lengthCaption; // lengthCaption
    QString widthCaption; // widthCaption
    QString thicknessCaption; // thicknessCaption
    bool thicknessShown; // thicknessField, thicknessCaption, thicknessUnitLabel
    bool holeDiameterShown; // holeDiameterField, holeDiameterCaption, holeDiameterUnitLabel
    bool holesShown; // holeCountField, holeCountCaption
};
ShapeLayout shapeLayout(CouponShape shape);
inline const QString HoleDiameterCaption = QStringLiteral("Hole Diameter");
inline const QString NumberOfHolesCaption = QStringLiteral("Number of Holes");

// The alloy list, position 0 the empty entry, and the density text (g/cm^3) of each
// position; positions past the last entry read as empty texts.
QStringList alloyList();
QString alloyDensityText(int position);

// 1 lb/in^3 in g/cm^3.
inline constexpr double GramsPerCubicCmPerPoundPerCubicInch = 27.68;

} // namespace zerith::CouponCatalogue
