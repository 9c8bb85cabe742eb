/*
 * Holds the fixed table of the 112 elements and answers lookups on it: by index through a
 * bounds-checked access, by symbol through a case-insensitive scan, and as a list of picker texts
 * in table order. The index is the shared key: the picker row, the table position and the value
 * the composition stores for a selected element are all the same number. Every text comes from an
 * ASCII literal and is turned into a QString on each call, so callers get their own copy and the
 * table itself never changes.
 */
#include "alloy/ElementTable.h"

#include <array>

namespace zerith::ElementTable {

namespace {

// Symbol, picker text, atomic weight, density, valence.
constexpr std::array<Element, elementCount> Elements {{
    {"Ac", "Ac (Actinium)     ", 227.0f, 10.07f, "3                 "},
    {"Ag", "Ag (Silver)       ", 107.87f, 10.5f, "1                 "},
    {"Al", "Al (Aluminum)     ", 26.982f, 2.702f, "3                 "},
    {"Am", "Am (Americium)    ", 243.1f, 13.6f, "+2,3,4,5,6        "},
    {"Ar", "Ar (Argon)        ", 39.948f, 0.001782f, "0                 "},
    {"As", "As (Arsenic)      ", 74.922f, 5.72f, "3                 "},
    {"At", "At (Astatine)     ", 210.0f, 9999.0f, "+1,3,5,7          "},
    {"Au", "Au (Gold)         ", 196.97f, 19.32f, "3                 "},
    {"B", "B (Boron)         ", 10.811f, 2.34f, "3                 "},
    {"Ba", "Ba (Barium)       ", 137.33f, 3.51f, "2                 "},
    {"Be", "Be (Beryllium)    ", 9.0122f, 1.848f, "2                 "},
    {"Bh", "Bh (Bohrium)      ", 262.1f, 9999.0f, "?                 "},
    {"Bi", "Bi (Bismuth)      ", 208.98f, 9.8f, "3                 "},
    {"Bk", "Bk (Berkelium)    ", 247.1f, 9999.0f, "+3,4              "},
    {"Br", "Br (Bromine)      ", 79.904f, 3.119f, "+1,3,5,7          "},
    {"C", "C (Carbon)        ", 12.011f, 2.62f, "4                 "},
    {"Ca", "Ca (Calcium)      ", 40.078f, 1.55f, "2                 "},
    {"Cd", "Cd (Cadnium)      ", 112.41f, 8.65f, "2                 "},
    {"Ce", "Ce (Cerium)       ", 140.12f, 6.78f, "3                 "},
    {"Cf", "Cf (Californium)  ", 251.1f, 9999.0f, "3                 "},
    {"Cl", "Cl (Chlorine)     ", 35.453f, 0.003214f, "+1,3,5,7          "},
    {"Cm", "Cm (Curium)       ", 247.1f, 13.5f, "3                 "},
    {"Co", "Co (Cobalt)       ", 58.933f, 8.9f, "2                 "},
    {"Cr", "Cr (Chromium)     ", 51.996f, 7.19f, "3                 "},
    {"Cs", "Cs (Cesium)       ", 132.91f, 1.873f, "1                 "},
    {"Cu", "Cu (Copper)       ", 63.546f, 8.96f, "1                 "},
    {"Db", "Db (Dubium)       ", 262.1f, 9999.0f, "?                 "},
    {"Dy", "Dy (Dysprosium)   ", 162.5f, 8.536f, "3                 "},
    {"Er", "Er (Erbium)       ", 167.26f, 9.05f, "3                 "},
    {"Es", "Es (Einsteinium)  ", 252.1f, 9999.0f, "3                 "},
    {"Eu", "Eu (Europium)     ", 151.97f, 5.259f, "2                 "},
    {"F", "F (Fluorine)      ", 18.998f, 0.00169f, "1                 "},
    {"Fe", "Fe(Iron)          ", 55.847f, 7.86f, "2                 "},
    {"Fm", "Fm (Fermium)      ", 257.1f, 9999.0f, "3                 "},
    {"Fr", "Fr (Francium)     ", 223.0f, 9999.0f, "1                 "},
    {"Ga", "Ga (Gallium)      ", 69.723f, 5.907f, "2                 "},
    {"Gd", "Gd (Gadolinium)   ", 157.25f, 7.897f, "3                 "},
    {"Ge", "Ge (Germanium)    ", 72.61f, 5.323f, "4                 "},
    {"H", "H (Hydrogen)      ", 1.0079f, 0.0000899f, "1                 "},
    {"He", "He (Helium)       ", 4.0026f, 0.000178f, "0                 "},
    {"Hf", "Hf (Hafnium)      ", 178.49f, 13.2f, "4                 "},
    {"Hg", "Hg (Mercury)      ", 200.59f, 13.546f, "1                 "},
    {"Ho", "Ho (Holmium)      ", 164.93f, 8.8f, "3                 "},
    {"Hs", "Hs (Hassium)      ", 265.1f, 9999.0f, "?                 "},
    {"I", "I (Iodine)        ", 126.9f, 4.93f, "3                 "},
    {"In", "In (Indium)       ", 114.82f, 7.31f, "3                 "},
    {"Ir", "Ir (Iridium)      ", 192.22f, 22.42f, "3                 "},
    {"K", "K (Potassium)     ", 39.098f, 0.862f, "1                 "},
    {"Kr", "Kr (Krypton)      ", 83.8f, 0.003708f, "0                 "},
    {"La", "La (Lanthanum)    ", 138.91f, 6.7f, "3                 "},
    {"Li", "Li (Lithium)      ", 6.941f, 0.53f, "1                 "},
    {"Lr", "Lr (Lawrencium)   ", 262.1f, 9999.0f, "3                 "},
    {"Lu", "Lu (Lutetium)     ", 174.97f, 9.85f, "3                 "},
    {"Md", "Md (Mendelevium)  ", 258.1f, 9999.0f, "+2,3              "},
    {"Mg", "Mg (Magnesium)    ", 24.305f, 1.738f, "2                 "},
    {"Mn", "Mn (Manganese)    ", 54.938f, 7.43f, "2                 "},
    {"Mo", "Mo (Molybdenum)   ", 95.94f, 10.2f, "2                 "},
    {"Mt", "Mt (Mietnerium)   ", 266.1f, 9999.0f, "?                 "},
    {"N", "N (Nitrogen)      ", 14.007f, 0.00125f, "+3,5              "},
    {"Na", "Na (Sodium)       ", 22.99f, 0.971f, "1                 "},
    {"Nb", "Nb (Niobium)      ", 92.906f, 8.57f, "5                 "},
    {"Nd", "Nd (Neodymium)    ", 144.24f, 7.0f, "3                 "},
    {"Ne", "Ne (Neon)         ", 20.18f, 0.000899f, "0                 "},
    {"Ni", "Ni (Nickel)       ", 58.6934f, 8.9f, "2                 "},
    {"No", "No (Nobelium)     ", 259.1f, 9999.0f, "?                 "},
    {"Np", "Np (Neptunium)    ", 237.0f, 20.45f, "5                 "},
    {"O", "O (Oxygen)        ", 15.999f, 0.001429f, "2                 "},
    {"Os", "Os (Osmium)       ", 190.23f, 22.4f, "8                 "},
    {"P", "P (Phosphorus)    ", 30.974f, 1.82f, "+3,5              "},
    {"Pa", "Pa (Protactinium) ", 231.04f, 15.4f, "+4,5              "},
    {"Pb", "Pb (Lead)         ", 207.2f, 11.34f, "2                 "},
    {"Pd", "Pd (Palladium)    ", 106.42f, 12.02f, "2                 "},
    {"Pm", "Pm (Promethium)   ", 144.9f, 6.475f, "3                 "},
    {"Po", "Po (Polonium)     ", 209.0f, 9.4f, "+2,4,6            "},
    {"Pr", "Pr (Praseodymium) ", 140.91f, 6.77f, "3                 "},
    {"Pt", "Pt (Platinum)     ", 195.08f, 21.45f, "3                 "},
    {"Pu", "Pu (Plutonium)    ", 244.1f, 19.8f, "5                 "},
    {"Ra", "Ra (Radium)       ", 226.0f, 5.0f, "2                 "},
    {"Rb", "Rb (Rubidium)     ", 85.468f, 1.53f, "1                 "},
    {"Re", "Re (Rhenium)      ", 186.21f, 21.0f, "4                 "},
    {"Rf", "Rf (Rutherfordium)", 261.1f, 9999.0f, "4                 "},
    {"Rh", "Rh (Rhodium)      ", 102.91f, 12.4f, "3                 "},
    {"Rn", "Rn (Radon)        ", 222.0f, 0.00973f, "0                 "},
    {"Ru", "Ru (Ruthenium)    ", 101.07f, 12.2f, "3                 "},
    {"S", "S (Sulfur)        ", 32.066f, 2.07f, "+2,4,6            "},
    {"Sb", "Sb (Antimony)     ", 121.76f, 6.684f, "3                 "},
    {"Sc", "Sc (Scandium)     ", 44.956f, 3.0f, "3                 "},
    {"Se", "Se (Selenium)     ", 78.96f, 4.79f, "+2,4,6            "},
    {"Sg", "Sg (Seaborgium)   ", 263.1f, 9999.0f, "?                 "},
    {"Si", "Si (Silicon)      ", 28.086f, 2.33f, "4                 "},
    {"Sm", "Sm (Samarium)     ", 150.36f, 7.54f, "2                 "},
    {"Sn", "Sn (Tin)          ", 118.71f, 7.3f, "2                 "},
    {"Sr", "Sr (Strontium)    ", 87.62f, 2.6f, "2                 "},
    {"Ta", "Ta (Tantalum)     ", 180.95f, 16.6f, "5                 "},
    {"Tb", "Tb (Terbium)      ", 158.93f, 8.27f, "3                 "},
    {"Tc", "Tc (Technetium)   ", 97.91f, 11.5f, "6                 "},
    {"Te", "Te (Tellurium)    ", 127.6f, 6.24f, "+2,4,6            "},
    {"Th", "Th (Thorium)      ", 232.04f, 11.7f, "4                 "},
    {"Ti", "Ti (Titanium)     ", 47.88f, 4.5f, "4                 "},
    {"Tl", "Tl (Thallium)     ", 204.38f, 11.85f, "1                 "},
    {"Tm", "Tm (Thulium)      ", 168.93f, 9.33f, "3                 "},
    {"U", "U  (Uranium)      ", 238.03f, 18.9f, "4                 "},
    {"Uub", "Uub (Ununbium)    ", 277.0f, 9999.0f, "?                 "},
    {"Uun", "Uun (Ununnilium)  ", 269.0f, 9999.0f, "?                 "},
    {"Uuu", "Uuu (Unununium)   ", 272.0f, 9999.0f, "?                 "},
    {"V", "V (Vanadium)      ", 50.941f, 5.8f, "2                 "},
    {"W", "W (Tungsten)      ", 183.84f, 19.3f, "4                 "},
    {"Xe", "Xe (Xenon)        ", 131.29f, 0.00588f, "0                 "},
    {"Y", "Y (Yttrium)       ", 88.906f, 4.47f, "3                 "},
    {"Yb", "Yb (Ytterbium)    ", 173.04f, 6.98f, "2                 "},
    {"Zn", "Zn (Zinc)         ", 65.39f, 7.14f, "2                 "},
    {"Zr", "Zr (Zirconium)    ", 91.224f, 6.4f, "4                 "},
}};

} // namespace

// std::array::at checks the index, so any value outside 0 to 111, including a -1 that stands for
// no selection, throws std::out_of_range instead of reading past the table; callers such as
// refresh check for a selection before using an index.
const Element &element(int index)
{
    return Elements.at(size_t(index));
}

QString symbol(int index)
{
    // Symbols carry no padding, so the result can be compared directly with what the user types,
    // for example "Fe" for index 32.
    return QString::fromLatin1(element(index).symbol);
}

QString pickerText(int index)
{
    // The blanks that fill the text out to TextLength are kept, so "Ag (Silver)       " comes back
    // 18 characters long and matches the picker entry exactly.
    return QString::fromLatin1(element(index).pickerText);
}

QString valenceText(int index)
{
    // The text is returned as stored, blanks included: a single number, "0" for an inert element,
    // "?" where it is unknown, or a list with a leading "+" such as "+2,3" when there is a choice;
    // any splitting or trimming is left to the caller.
    return QString::fromLatin1(element(index).valence);
}

// A linear scan over all 112 entries that compares the whole text, ignoring letter case: "fe" and
// "FE" both give 32, "F" gives 31 (fluorine), and "Fe " with a trailing blank or "Fe(Iron)"
// matches nothing.
std::optional<int> indexOfSymbol(const QString &text)
{
    // Symbols are distinct, so the first match is the only one and the scan returns there.
    for (int i = 0; i < elementCount; ++i)
        if (text.compare(QLatin1String(Elements[size_t(i)].symbol), Qt::CaseInsensitive) == 0)
            return i;
    // Reached for empty text and for any text that is not exactly one of the symbols.
    return std::nullopt;
}

// Builds the 112 strings that runLoadStep loads into the picker; because they come out in table
// order, combo row i is element i, and a combo index can be handed straight to the composition.
QStringList pickerTexts()
{
    QStringList texts;
    // The range-for walks the std::array front to back, which is what keeps list position and
    // table index the same.
    for (const Element &e : Elements)
        texts << QString::fromLatin1(e.pickerText);
    // The list holds one entry per element, so its size is always elementCount.
    return texts;
}

} // namespace zerith::ElementTable
