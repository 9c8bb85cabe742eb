/*
 * Checks the text an AlloyComposition is turned into: the CSV database header and record, the
 * text-report lines and the print lines, plus printNumber on its own. Each fixture test adds
 * elements with add(), calls calculate(), and may then overwrite result text. The later report
 * lines show the overwritten values, so the reports read the alloy's fields as they stand when
 * called.
 */
#include "alloy/AlloyReports.h"
#include "alloy/AlloyComposition.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

class AlloyReport : public ::testing::Test
{
protected:
    // The picker text is set first and the percent text second, then add() is called, so each call
    // appends one element with that percentage.
    void add(const char *symbol, const char *percent)
    {
        alloy.setPickerText(QString::fromLatin1(symbol));
        alloy.percentText = QString::fromLatin1(percent);
        alloy.add();
    }

    // These two are declared before alloy so they are already constructed when alloy is built from
    // them.
    FakeMessageBox messages;
    FakeInputBox inputs;
    AlloyComposition alloy {messages, inputs};
};

TEST_F(AlloyReport, DatabaseRecords)
{
    EXPECT_EQ(alloyDatabaseHeader(),
              (QStringList {"Electrode Database",
                            "Description, Density(g/cm^3), Equivalent Weight(g), Alloy Multiplier, Composition"}));
    // An empty alloy still yields its four result fields, each empty, joined by ", " with no
    // composition after them.
    EXPECT_EQ(alloyDatabaseRecord(alloy), QStringLiteral(", , , "));
    add("Fe", "100");
    alloy.calculate();
    alloy.description = QStringLiteral("Iron");
    // 27.9235 is iron's atomic weight 55.847 divided by its valence 2. The element text keeps its
    // 18-character padding before the comma.
    EXPECT_EQ(alloyDatabaseRecord(alloy),
              QStringLiteral("Iron, 7.8600, 27.9235, 1.0000, Fe(Iron)          , 100.0000"));
    alloy.description = QStringLiteral("UNS S30400, annealed");
    EXPECT_EQ(alloyDatabaseRecord(alloy).split(QStringLiteral(", ")).size(), 7); // the comma adds a field
}

TEST_F(AlloyReport, TextReportLines)
{
    add("Fe", "70");
    add("Cr", "5.5");
    add("Ni", "24");
    add("Mo", "0.5");
    alloy.calculate();
    alloy.description = QStringLiteral("Test alloy");
    // The density text is replaced after calculate(), and the report line below shows it exactly
    // as set.
    alloy.density = QStringLiteral("9999.0000");
    const QString rule = QString(70, QLatin1Char('-')) + u' ';
    const QStringList lines = alloyTextReportLines(alloy);
    const QStringList expected {
        "",
        "",
        "                    LPR Alloy Multiplier Worksheet",
        "                         Calculation Results",
        "   ",
        rule,
        "ALLOY DATA",
        "",
        "   Description:                  Test alloy",
        "   Density (gm/cc):            9999.0000",
        "   Equivalent Weight (gm):      27.7828",
        "   Alloy Multiplier:             0.9673",
        "",
        rule,
        "ALLOY COMPOSITION",
        "",
        "   Fe(Iron)          ------      70 %",
        "   Cr (Chromium)     ------       5.5 %",
        "   Ni (Nickel)       ------      24 %",
        "   Mo (Molybdenum)   ------       0.5 %",
        "",
        "",
        "",
        "",
        " Zerith",
    };
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    EXPECT_EQ(lines.size(), expected.size() + 1);
    EXPECT_TRUE(lines.last().startsWith(QLatin1String(" Copyright")));
}

TEST_F(AlloyReport, PrintedLines)
{
    add("Fe", "70");
    add("Cr", "5.5");
    add("Ni", "24.5");
    alloy.calculate();
    alloy.description = QStringLiteral("Test alloy");
    alloy.equivalentWeight = QStringLiteral("123.5");
    const QStringList lines = alloyPrintLines(alloy);
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines.mid(0, 6),
              (QStringList {"", "", "", "", "", "                    LPR Alloy Multiplier Worksheet"}));
    EXPECT_EQ(lines[11], QStringLiteral("   Description:                 Test alloy"));
    EXPECT_EQ(lines[12], QStringLiteral("   Density (gm/cm^3):            ") + alloy.density + u' ');
    // Equivalent weight was replaced with 123.5, so this line carries a value with three integer
    // digits.
    EXPECT_EQ(lines[13], QStringLiteral("   Equivalent Weight (gm):     123.5 "));
    EXPECT_EQ(lines[14], QStringLiteral("   Alloy Multiplier:             ") + alloy.multiplier + u' ');
    // Element text, six blanks, then five blanks below 10 % or four from 10 % on.
    EXPECT_EQ(lines[19], QStringLiteral("   Fe(Iron)          ") + QString(10, u' ') + QStringLiteral(" 70 %"));
    // The tail is printNumber's text followed by a percent sign: printNumber(5.5) is " 5.5 ",
    // giving " 5.5 %".
    EXPECT_EQ(lines[20], QStringLiteral("   Cr (Chromium)     ") + QString(11, u' ') + QStringLiteral(" 5.5 %"));
    // The units digit stays in one column whatever the value's size.
    EXPECT_EQ(lines[12].indexOf(QLatin1Char('.')), lines[14].indexOf(QLatin1Char('.')));
    EXPECT_EQ(lines[13].indexOf(QLatin1String("3.5")), lines[14].indexOf(QLatin1Char('.')) - 1);
}

TEST(PrintNumber, BlankOrMinusBeforeAndABlankAfter)
{
    // The first character is a sign slot, a blank unless the value is negative, and a single blank
    // follows the digits. There is no padding to a fixed width, so 70 and 5.5 give texts of
    // different lengths.
    EXPECT_EQ(printNumber(70), QStringLiteral(" 70 "));
    EXPECT_EQ(printNumber(5.5), QStringLiteral(" 5.5 "));
    EXPECT_EQ(printNumber(0.5), QStringLiteral(" 0.5 "));
    EXPECT_EQ(printNumber(-2.5), QStringLiteral("-2.5 "));
}

} // namespace
