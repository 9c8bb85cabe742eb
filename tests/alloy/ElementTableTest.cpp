/*
 * Checks the element table behind the worksheet's picker: symbol lookup, the picker texts and
 * their order, and each element's values and valence code. Indexes are shared by indexOfSymbol,
 * pickerTexts, symbol and element, so index 32 is iron in each. The valence code is the first
 * character of valenceText, and a density of 9999 marks an unknown density.
 */
#include "alloy/ElementTable.h"
#include "text/NumberText.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zerith;

TEST(ElementTable, LooksSymbolsUpAsWholeTextsInAnyCase)
{
    const struct
    {
        const char *typed;
        int index;
    } found[] = {
        {"Fe", 32},   {"fe", 32},   {"FE", 32}, {"U", 101},  {"u", 101}, {"Uub", 102},
        {"Uuu", 104}, {"uun", 103}, {"Ac", 0},  {"Zr", 111}, {"ni", 63},
    };
    // Matching is whole-text and case-insensitive. Ac at index 0 is a hit, while the misses below
    // must test false, so a miss is told apart from index 0.
    for (const auto &c : found)
        EXPECT_EQ(ElementTable::indexOfSymbol(QString::fromLatin1(c.typed)), c.index) << c.typed;
    // Added blanks, an element name, a full picker text and the first two letters of a
    // three-letter symbol all miss.
    for (const char *missing : {"Fe ", " Fe", "", "Xx", "Iron", "Fe(Iron)", "Uu"})
        EXPECT_FALSE(ElementTable::indexOfSymbol(QString::fromLatin1(missing))) << missing;
}

TEST(ElementTable, PickerTextsSortIntoIndexOrder)
{
    const QStringList texts = ElementTable::pickerTexts();
    ASSERT_EQ(texts.size(), 112);
    QStringList sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    // Sorting must leave the list unchanged, so index order is the sorted order of the padded
    // texts. A one-letter symbol followed by a blank sorts before longer symbols with that letter,
    // e.g. B before Ba.
    EXPECT_EQ(sorted, texts);
    for (const QString &text : texts)
        EXPECT_EQ(text.size(), 18) << text.toStdString();
    EXPECT_LT(texts.indexOf(QStringLiteral("B (Boron)         ")), texts.indexOf(QStringLiteral("Ba (Barium)       ")));
    const qsizetype f = texts.indexOf(QStringLiteral("F (Fluorine)      "));
    EXPECT_EQ(texts[f + 1], QStringLiteral("Fe(Iron)          "));
    EXPECT_EQ(texts[f + 2], QStringLiteral("Fm (Fermium)      "));
    EXPECT_EQ(texts[101], QStringLiteral("U  (Uranium)      "));
    EXPECT_EQ(texts[102], QStringLiteral("Uub (Ununbium)    "));
    EXPECT_EQ(texts[80], QStringLiteral("Rf (Rutherfordium)"));
    // Every symbol starts its own picker text.
    for (int i = 0; i < ElementTable::elementCount; ++i)
        EXPECT_TRUE(texts[i].startsWith(ElementTable::symbol(i))) << i;
}

TEST(ElementTable, ValuesAndValenceCodes)
{
    const ElementTable::Element &iron = ElementTable::element(32);
    EXPECT_EQ(singleText(iron.atomicWeight), QStringLiteral("55.847"));
    EXPECT_EQ(singleText(iron.density), QStringLiteral("7.86"));
    EXPECT_EQ(ElementTable::valenceText(32), QStringLiteral("2").leftJustified(18));
    // Small densities come out of singleText in exponent form, as 8.99E-05 shows.
    EXPECT_EQ(singleText(ElementTable::element(4).density), QStringLiteral("0.001782"));
    EXPECT_EQ(singleText(ElementTable::element(38).density), QStringLiteral("8.99E-05"));
    EXPECT_EQ(ElementTable::valenceText(3), QStringLiteral("+2,3,4,5,6").leftJustified(18));

    QSet<QString> inert, unknown, several, unknownDensity;
    for (int i = 0; i < ElementTable::elementCount; ++i) {
        // The code is 0 for inert, ? for unknown, + for several valences, and otherwise a single
        // digit from 1 to 8.
        const QChar code = ElementTable::valenceText(i).at(0);
        if (code == QLatin1Char('0'))
            inert << ElementTable::symbol(i);
        else if (code == QLatin1Char('?'))
            unknown << ElementTable::symbol(i);
        else if (code == QLatin1Char('+'))
            several << ElementTable::symbol(i);
        else
            EXPECT_TRUE(code >= QLatin1Char('1') && code <= QLatin1Char('8')) << i;
        // Compared exactly: 9999 marks an unknown density.
        if (ElementTable::element(i).density == 9999.0f)
            unknownDensity << ElementTable::symbol(i);
    }
    EXPECT_EQ(inert, (QSet<QString> {"Ar", "He", "Kr", "Ne", "Rn", "Xe"}));
    EXPECT_EQ(unknown, (QSet<QString> {"Bh", "Db", "Hs", "Mt", "No", "Sg", "Uub", "Uun", "Uuu"}));
    EXPECT_EQ(several, (QSet<QString> {"Am", "At", "Bk", "Br", "Cl", "Md", "N", "P", "Pa", "Po", "S", "Se", "Te"}));
    EXPECT_EQ(unknownDensity, (QSet<QString> {"At", "Bh", "Bk", "Cf", "Db", "Es", "Fm", "Fr", "Hs", "Lr", "Md", "Mt",
                                              "No", "Rf", "Sg", "Uub", "Uun", "Uuu"}));
}
