#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The 112 chemical elements the LPR alloy worksheet knows, in the alphabetical order of their
// symbols, which is also the order of their sorted picker texts: an element's index is its
// position in the picker.
namespace zerith::ElementTable {

inline constexpr int elementCount = 112;
// Picker and valence texts are stored filled with blanks to this length.
inline constexpr int TextLength = 18;

struct Element
{
    const char *symbol; // "Fe", "U", "Uub"
    const char *pickerText; // "Fe(Iron)          ": 18 characters
    float atomicWeight; // g/mol
    float density; // g/cm^3; 9999 where it is unknown
    const char *valence; // "2", "0" inert, "?" unknown, "+2,3,4,5,6" a choice; 18 characters
};

const Element &element(int index);
QString symbol(int index);
QString pickerText(int index);
QString valenceText(int index);

// The index of a symbol typed by the user: whole text, any letter case.
std::optional<int> indexOfSymbol(const QString &text);

// The picker texts, index order.
QStringList pickerTexts();

} // namespace zerith::ElementTable
