/*
 * Holds the fixed coupon catalogue: nine standard coupon types, three shapes with their field
 * labels, and alloys with their densities, all kept as text. Lookups go by exact text or by list
 * position. shapeText and shapeNamed convert through shapeList by position in Shapes, so the two
 * must list shapes in the same order. alloyList and alloyDensityText share positions in Alloys.
 */
#include "coupon/CouponCatalogue.h"

#include <algorithm>
#include <array>

namespace zerith::CouponCatalogue {

namespace {

// The two Disc entries leave the last field null where every Rectangle entry gives a value.
constexpr std::array<CouponType, 9> Types {{
    {"100", CouponShape::Rectangle, "1", "3.000", "0.500", "0.0625", "0.187"},
    {"102", CouponShape::Rectangle, "1", "3.000", "0.500", "0.0625", "0.140"},
    {"103", CouponShape::Rectangle, "1", "3.000", "0.500", "0.0625", "0.250"},
    {"111", CouponShape::Rectangle, "2", "2.875", "0.875", "0.125", "0.312"},
    {"118", CouponShape::Rectangle, "2", "3.000", "0.500", "0.0625", "0.250"},
    {"131", CouponShape::Rectangle, "1", "2.000", "0.750", "0.125", "0.375"},
    {"142", CouponShape::Disc, "1", "0.125", "1.250", "0.500", nullptr},
    {"146", CouponShape::Rectangle, "1", "2.000", "1.000", "0.0625", "0.265"},
    {"220", CouponShape::Disc, "1", "0.125", "1.250", "0.375", nullptr},
}};

// Name and density are both text, paired only by their position in Alloys.
struct Alloy
{
    const char *name;
    const char *density;
};

// In list order, which is not alphabetical ("AL7075" before "AL6XN"): the position links an
// entry to its density.
constexpr std::array<Alloy, 34> Alloys {{
    {"", "0.00"},
    {"20CB3", "8.08"},
    {"2205", "7.8"},
    {"304", "7.94"},
    {"304L", "7.94"},
    {"316", "7.85"},
    {"316L", "7.98"},
    {"AL1100", "2.71"},
    {"AL2024", "2.77"},
    {"AL6061", "2.7"},
    {"AL7075", "2.8"},
    {"AL6XN", "8.06"},
    {"C1010", "7.87"},
    {"C1018", "7.87"},
    {"C2000", "8.5"},
    {"C22", "8.6"},
    {"C276", "8.8"},
    {"CDA110", "8.89"},
    {"CDA122", "8.94"},
    {"CDA443", "8.52"},
    {"CDA706", "8.94"},
    {"CDA715", "8.94"},
    {"FERRALIUM 255", "7.81"},
    {"GREY CAST CLASS 40", "6.97"},
    {"HOT DIP GALV", "7.13"},
    {"I600", "8.47"},
    {"I625", "8.44"},
    {"I800", "7.94"},
    {"I825", "8.14"},
    {"LEAD", "11.35"},
    {"MAGNESIUM AZ31B", "1.83"},
    {"N200", "8.89"},
    {"TIGR 2", "4.52"},
    {"ZINC", "7.13"},
}};

} // namespace

// This is a linear, case-sensitive match, so "Other" or any unlisted number gives none.
std::optional<CouponType> couponType(const QString &number)
{
    for (const CouponType &type : Types)
        if (number == QLatin1String(type.number))
            return type;
    return std::nullopt;
}

// "Other" comes first, so each type sits one place after its index in Types: "100" is at position
// 1.
QStringList couponTypeList()
{
    QStringList list {QStringLiteral("Other")};
    for (const CouponType &type : Types)
        list << QString::fromLatin1(type.number);
    return list;
}

QStringList shapeList()
{
    return {QStringLiteral("Rectangle"), QStringLiteral("Cylinder"), QStringLiteral("Disc")};
}

// A shape not found gives Shapes.size(), which shapeAt rejects and shapeList().value turns into an
// empty string.
int shapePosition(CouponShape shape)
{
    return int(std::find(Shapes.cbegin(), Shapes.cend(), shape) - Shapes.cbegin());
}

std::optional<CouponShape> shapeAt(int position)
{
    if (position < 0 || position >= int(Shapes.size()))
        return std::nullopt;
    return Shapes[size_t(position)];
}

// This relies on shapeList naming the shapes in the order of Shapes.
QString shapeText(CouponShape shape)
{
    return shapeList().value(shapePosition(shape));
}

// indexOf gives -1 for an unknown or differently cased name, which shapeAt turns into none.
std::optional<CouponShape> shapeNamed(const QString &text)
{
    return shapeAt(int(shapeList().indexOf(text)));
}

// Rectangle breaks out to the final return, which also serves any value outside the enum; Cylinder
// clears all three flags, and Disc clears only the second.
ShapeLayout shapeLayout(CouponShape shape)
{
    switch (shape) {
    case CouponShape::Rectangle:
        break;
    case CouponShape::Cylinder:
        return {QStringLiteral("Length"), QStringLiteral("Diameter"), QStringLiteral("Thickness"), false, false, false};
    case CouponShape::Disc:
        return {QStringLiteral("Thickness"),
                QStringLiteral("Outer Diameter"),
                QStringLiteral("Hole Diameter"),
                true,
                false,
                true};
    }
    return {QStringLiteral("Length"), QStringLiteral("Width"), QStringLiteral("Thickness"), true, true, true};
}

// The first alloy has an empty name, so position 0 is a blank choice whose density is "0.00".
QStringList alloyList()
{
    QStringList list;
    for (const Alloy &alloy : Alloys)
        list << QString::fromLatin1(alloy.name);
    return list;
}

// The position is one from alloyList: 3 gives "7.94" for 304, and anything outside 0 to 33 gives
// an empty string.
QString alloyDensityText(int position)
{
    if (position < 0 || position >= int(Alloys.size()))
        return {};
    return QString::fromLatin1(Alloys[size_t(position)].density);
}

} // namespace zerith::CouponCatalogue
