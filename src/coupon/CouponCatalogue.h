#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The reference data built into the coupon worksheet: the nine standard coupon types, the
// three shapes, and the alloys with their densities.
namespace zerith::CouponCatalogue {

enum Shape { Rectangle = 1, Cylinder = 2, Disc = 3 };

// One standard coupon type. Dimensions are inch texts, written into the fields as they
// stand; a disc leaves the hole-diameter field as it is.
struct CouponType
{
    const char *number;
    Shape shape;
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

// The shape list "Rectangle", "Cylinder", "Disc", and the code of a shape text (0 for none).
QStringList shapeList();
QString shapeText(int code);
int shapeCode(const QString &text);

// How a shape shows the four dimension fields.
struct ShapeLayout
{
    QString lengthCaption;      // lengthCaption
    QString widthCaption;       // widthCaption
    QString thicknessCaption;   // thicknessCaption
    bool thicknessShown;        // thicknessField, thicknessCaption, thicknessUnitLabel
    bool holeDiameterShown;     // holeDiameterField, holeDiameterCaption, holeDiameterUnitLabel
    bool holesShown;            // holeCountField, holeCountCaption
};
ShapeLayout shapeLayout(int code);
inline const QString HoleDiameterCaption = QStringLiteral("Hole Diameter");
inline const QString NumberOfHolesCaption = QStringLiteral("Number of Holes");

// The alloy list, position 0 the empty entry, and the density text (g/cm^3) of each
// position; positions past the last entry read as empty texts.
QStringList alloyList();
QString alloyDensityText(int position);

// 1 lb/in^3 in g/cm^3.
inline constexpr double GramsPerCubicCmPerPoundPerCubicInch = 27.68;

} // namespace zerith::CouponCatalogue
