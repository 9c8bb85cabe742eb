/*
 * These tests drive an AlloyComposition the way the alloy worksheet would, through a
 * FakeMessageBox that records each message and a FakeInputBox that hands out queued answers to the
 * valence prompts. A test picks an element, types a percentage and adds it, then checks the rows,
 * the running total, whether entry stays open, where focus is asked to go, and the messages shown.
 * Calculate is checked only on a composition that adds up to 100 %. Removal and clearing are
 * checked for what they reset.
 */
#include "alloy/AlloyComposition.h"
#include "alloy/ElementTable.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;
using Focus = AlloyComposition::Focus;

namespace {

// Each test gets fresh fakes and a fresh composition, so queued answers and recorded messages
// never carry over between tests.
class Alloy : public ::testing::Test
{
protected:
    // Picks an element by symbol and adds a percentage, as the user would.
    void add(const char *symbol, const QString &percent)
    {
        alloy.setPickerText(QString::fromLatin1(symbol));
        // The picker's focus loss comes before the percentage is set, matching a user who leaves
        // the picker and then types the percentage.
        alloy.pickerLostFocus();
        alloy.percentText = percent;
        alloy.add();
    }

    FakeMessageBox messages;
    FakeInputBox inputs;
    // Declared after the two fakes because members are built in declaration order, so the fakes
    // exist before the composition takes them.
    AlloyComposition alloy {messages, inputs};
};

TEST_F(Alloy, PureIronHasMultiplierOne)
{
    // A lowercase symbol is still found, and the row shows it as "Fe(Iron)".
    add("fe", QStringLiteral("100"));
    ASSERT_EQ(alloy.elementCount(), 1);
    const AlloyComposition::Row &row = alloy.rows()[0];
    // The columns are the element's name, padded to a fixed width, then the percentage to four
    // places, the atomic weight, the density to three places and the valence.
    EXPECT_EQ(row[0], QStringLiteral("Fe(Iron)          "));
    EXPECT_EQ(row[1], QStringLiteral("100.0000"));
    EXPECT_EQ(row[2], QStringLiteral("55.847"));
    EXPECT_EQ(row[3], QStringLiteral("7.860"));
    EXPECT_EQ(row[4], QStringLiteral("2"));
    // At 100 % the entry closes and focus is asked for Calculate; current row 2 is the empty row
    // after the single element.
    EXPECT_FALSE(alloy.entryEnabled());
    EXPECT_EQ(alloy.takeFocusRequest(), Focus::Calculate);
    EXPECT_EQ(alloy.currentRow(), 2);
    alloy.calculate();
    EXPECT_EQ(alloy.density, QStringLiteral("7.8600"));
    // 55.847 / 2 for pure iron; the multiplier of pure iron is 1.
    EXPECT_EQ(alloy.equivalentWeight, QStringLiteral("27.9235"));
    EXPECT_EQ(alloy.multiplier, QStringLiteral("1.0000"));
    // The focus request is taken once: after Calculate it names Description, not Calculate again.
    EXPECT_EQ(alloy.takeFocusRequest(), Focus::Description);
    // Again: the same values, the accumulators start from 0 each time.
    alloy.calculate();
    EXPECT_EQ(alloy.density, QStringLiteral("7.8600"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Alloy, AddBalanceCompletesTheComposition)
{
    // Below 100 % the entry stays open, and the picker is emptied and focused for the next
    // element.
    add("Fe", QStringLiteral("70"));
    EXPECT_TRUE(alloy.entryEnabled());
    EXPECT_EQ(alloy.takeFocusRequest(), Focus::Picker);
    EXPECT_TRUE(alloy.pickerText().isEmpty());
    alloy.setPickerText(QStringLiteral("Ni"));
    alloy.pickerLostFocus();
    EXPECT_EQ(alloy.pickerText(), QStringLiteral("Ni (Nickel)       "));
    // The balance is what is left to reach 100: 100 − 70 = 30.
    alloy.addBalance();
    ASSERT_EQ(alloy.elementCount(), 2);
    EXPECT_EQ(alloy.rows()[1][1], QStringLiteral("30.0000"));
    EXPECT_EQ(alloy.totalPercent(), 100.0f);
    EXPECT_FALSE(alloy.entryEnabled());
    alloy.calculate();
    EXPECT_EQ(alloy.density, QStringLiteral("8.1720"));
    EXPECT_EQ(alloy.equivalentWeight, QStringLiteral("28.3505"));
    EXPECT_EQ(alloy.multiplier, QStringLiteral("0.9765"));
}

// Each case is entered afresh and compares the worksheet's equivalent weight with the standard's.
// They agree only for a single element and drift apart as elements are mixed.
TEST_F(Alloy, TheStandardsEquivalentWeightStandsBesideTheWorksheets)
{
    // 1 / sum(f * n / W), worked by hand with the table's atomic weights (Fe 55.847, Ni 58.6934,
    // Cr 51.996, Mo 95.94) and valences (Fe 2, Ni 2, Cr 3, Mo 2).
    const struct
    {
        QList<std::pair<const char *, const char *>> composition;
        const char *worksheet;
        const char *astm;
    } cases[] = {
        {{{"Fe", "100"}}, "27.9235", "27.9235"}, // 55.847 / 2
        {{{"Fe", "70"}, {"Ni", "30"}}, "28.3505", "28.3358"}, // 1 / (0.7*2/55.847 + 0.3*2/58.6934)
        {{{"Cr", "17"}, {"Ni", "12"}, {"Mo", "2.5"}, {"Fe", "68.5"}}, "26.7949", "25.6740"}, // a 316
    };
    for (const auto &c : cases) {
        // Clearing between cases starts each composition from no rows, so totals from the case
        // before never count.
        alloy.clearEntries();
        for (const auto &[symbol, percent] : c.composition)
            add(symbol, QString::fromLatin1(percent));
        ASSERT_EQ(alloy.totalPercent(), 100.0f);
        // The standard's figure stays blank after adding and appears only after Calculate.
        EXPECT_TRUE(alloy.astmEquivalentWeight.isEmpty()) << "shown only once calculated";
        alloy.calculate();
        EXPECT_EQ(alloy.equivalentWeight, QString::fromLatin1(c.worksheet));
        EXPECT_EQ(alloy.astmEquivalentWeight, QString::fromLatin1(c.astm));
    }
    EXPECT_TRUE(messages.shown.isEmpty());
    alloy.clearEntries();
    // Clearing the entries also blanks the standard's figure.
    EXPECT_TRUE(alloy.astmEquivalentWeight.isEmpty());
}

TEST_F(Alloy, PercentagesAreCheckedAndRounded)
{
    // A decimal comma reads as a point: "12,5" is stored as 12.5.
    add("Fe", QStringLiteral("12,5"));
    EXPECT_EQ(alloy.rows().value(0)[1], QStringLiteral("12.5000"));
    // 0.00001 is not zero, so it is accepted, but four places show it as 0.0000.
    add("Ni", QStringLiteral("0.00001")); // passes the zero test, rounds to 0
    EXPECT_EQ(alloy.rows().value(1)[1], QStringLiteral("0.0000"));
    // A negative percentage is accepted and lowers the total: 12.5 + 0 − 2.5 = 10.
    add("Cr", QStringLiteral("-2.5")); // lowers the total
    EXPECT_EQ(alloy.totalPercent(), 10.0f);
    EXPECT_TRUE(messages.shown.isEmpty());

    // Each refused percentage shows one critical "Error!" message, adds nothing and sends focus
    // back to the percentage field with its text selected.
    const struct
    {
        const char *percent;
        const char *message;
    } refused[] = {
        {"abc", "Invalid Entry!  Percent must be a numeric value."},
        {"0", "Percent can not be zero!"},
        {"0,0", "Percent can not be zero!"},
        {"90.0001", "Total percentage can not exceed 100%"},
        // Beyond what a 32-bit percentage holds: not a number the worksheet can use.
        {"-4e38", "Invalid Entry!  Percent must be a numeric value."},
        {"4e38", "Invalid Entry!  Percent must be a numeric value."},
        {"-1e309", "Invalid Entry!  Percent must be a numeric value."},
        {"3.4e38", "Total percentage can not exceed 100%"},
    };
    for (const auto &r : refused) {
        messages.shown.clear();
        add("Mo", QString::fromLatin1(r.percent));
        ASSERT_EQ(messages.shown.size(), 1) << r.percent;
        EXPECT_EQ(messages.shown[0].text, QString::fromLatin1(r.message));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error!"));
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);
        EXPECT_EQ(alloy.elementCount(), 3) << "nothing is added";
        EXPECT_EQ(alloy.takeFocusRequest(), Focus::Percent);
        EXPECT_TRUE(alloy.selectPercentText());
    }
    // A refused entry keeps its text, here the last one tried.
    EXPECT_EQ(alloy.percentText, QStringLiteral("3.4e38"));
    // With the total at 10, "90.0001" gives 100.0001, which is over the limit. "3.4e38" still fits
    // a 32-bit value, so it reaches the total check rather than the numeric one.
    EXPECT_EQ(alloy.totalPercent(), 10.0f);
}

TEST_F(Alloy, SixtyAndFiftyIsRefused)
{
    // 60 + 50 = 110, so only the first element stays.
    add("Fe", QStringLiteral("60"));
    add("Ni", QStringLiteral("50"));
    EXPECT_EQ(messages.texts(), QStringList {QStringLiteral("Total percentage can not exceed 100%")});
    EXPECT_EQ(alloy.elementCount(), 1);
    EXPECT_EQ(alloy.totalPercent(), 60.0f);
}

TEST_F(Alloy, InertElementsAreRefusedAndTheEntryKept)
{
    // An element with valence 0 is refused with an information message, and both the picker and
    // the percentage are kept for the user to change.
    add("Ar", QStringLiteral("10"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Can Not Use!  Element Is Inert (Valence is 0)!"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Attention!"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(alloy.pickerText(), QStringLiteral("Ar (Argon)        "));
    EXPECT_EQ(alloy.percentText, QStringLiteral("10"));
    EXPECT_EQ(alloy.elementCount(), 0);
}

TEST_F(Alloy, ValencePromptsAskAgainUntilAnAnswerFits)
{
    // Answers are used in order, one per prompt. "0", "10" and "-1" are out of range, "x" is not
    // numeric, " 5" draws the range message too, and "7" is taken, making six prompts.
    inputs.answers << QStringLiteral("0") << QStringLiteral("10") << QStringLiteral("-1") << QStringLiteral("x")
                   << QStringLiteral(" 5") << QStringLiteral("7");
    add("Am", QStringLiteral("100"));
    ASSERT_EQ(inputs.asked.size(), 6);
    EXPECT_EQ(
        inputs.asked[0].prompt,
        QStringLiteral("This element has multiple valences:  2,3,4,5,6       \r\nPlease enter the one you wish to "
                       "use, or\r\nclick 'Cancel' to discard this element."));
    EXPECT_EQ(inputs.asked[0].title, QStringLiteral("Select Valence"));
    // The prompt offers no default answer.
    EXPECT_EQ(inputs.asked[0].defaultAnswer, QString());
    EXPECT_EQ(messages.texts(), (QStringList {"Invalid Entry!  Valence must be between 1 and 9.",
                                              "Invalid Entry!  Valence must be between 1 and 9.",
                                              "Invalid Entry!  Valence must be between 1 and 9.",
                                              "Invalid Entry!  Valence must be a numeric value.",
                                              "Invalid Entry!  Valence must be between 1 and 9."}));
    ASSERT_EQ(alloy.elementCount(), 1);
    // The valence typed is taken even when it is not one of those the prompt listed.
    EXPECT_EQ(alloy.rows()[0][4], QStringLiteral("7")); // need not be one of those listed

    // An unknown valence, answered 5.5: the valence is its first character.
    alloy.clearEntries();
    inputs.answers << QStringLiteral("5.5");
    // An element whose valence is unknown gets its own prompt and title, and only the first
    // character of "5.5" counts.
    add("Uub", QStringLiteral("50"));
    EXPECT_EQ(inputs.asked.last().prompt,
              QStringLiteral("This element has an unkown valence. Please enter\r\nthe valence value, or click "
                             "'Cancel' to discard this element."));
    EXPECT_EQ(inputs.asked.last().title, QStringLiteral("Enter Valence"));
    EXPECT_EQ(alloy.rows().value(0)[4], QStringLiteral("5"));
}

TEST_F(Alloy, CancellingAValencePromptDiscardsTheElement)
{
    // No answer is queued. The element is discarded, both fields are emptied, focus goes to the
    // picker and no message is shown.
    add("Am", QStringLiteral("40"));
    EXPECT_EQ(alloy.elementCount(), 0);
    EXPECT_TRUE(alloy.percentText.isEmpty());
    EXPECT_TRUE(alloy.pickerText().isEmpty());
    EXPECT_EQ(alloy.takeFocusRequest(), Focus::Picker);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Alloy, AddNeedsAnElementAndAPercentage)
{
    // Add with a percentage but no element asks for focus on the picker.
    alloy.percentText = QStringLiteral("10");
    alloy.add();
    EXPECT_EQ(alloy.takeFocusRequest(), Focus::Picker);
    // A symbol the table lacks empties the picker when Add runs.
    alloy.setPickerText(QStringLiteral("Xx")); // no such symbol: the picker is emptied
    alloy.add();
    EXPECT_TRUE(alloy.pickerText().isEmpty());
    EXPECT_EQ(alloy.takeFocusRequest(), Focus::Picker);
    // A known symbol that was never resolved by focus loss is resolved when Add runs. With no
    // percentage, focus goes to the percentage field.
    alloy.setPickerText(QStringLiteral("cu")); // typed, resolved when Add runs
    alloy.percentText.clear();
    alloy.add();
    EXPECT_EQ(alloy.takeFocusRequest(), Focus::Percent);
    alloy.percentText = QStringLiteral("10");
    alloy.add();
    EXPECT_EQ(alloy.rows().value(0)[0], QStringLiteral("Cu (Copper)       "));
    EXPECT_EQ(alloy.elementCount(), 1);
}

TEST_F(Alloy, RemoveTakesOneRowAndReopensTheEntry)
{
    add("Fe", QStringLiteral("70"));
    add("Ni", QStringLiteral("30"));
    alloy.calculate();
    // The description is set so the test can check that removal clears it.
    alloy.description = QStringLiteral("Fe-Ni");
    // Rows are numbered from 1, and the row after the elements is the empty entry row. Row 3 is
    // that row here, and rows 1 to 2 span two elements; both are refused and leave both elements
    // in place.
    const struct
    {
        int current;
        int end;
        const char *message;
    } refused[] = {
        {3, 3, "Please Select An Element To Remove!"},
        {1, 2, "Please Select A Single Element To Remove!"},
    };
    for (const auto &r : refused) {
        messages.shown.clear();
        alloy.remove(r.current, r.end);
        EXPECT_EQ(messages.texts(), QStringList {QString::fromLatin1(r.message)});
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error!"));
        EXPECT_EQ(alloy.elementCount(), 2);
    }
    // Removing row 2 takes the nickel row: the total drops to 70, entry reopens, and the
    // description and the calculated results are blanked.
    alloy.remove(2, 2);
    EXPECT_EQ(alloy.elementCount(), 1);
    EXPECT_EQ(alloy.totalPercent(), 70.0f);
    EXPECT_TRUE(alloy.entryEnabled());
    EXPECT_TRUE(alloy.description.isEmpty());
    EXPECT_TRUE(alloy.multiplier.isEmpty());
    EXPECT_EQ(alloy.currentRow(), 2);
    alloy.clearEntries();
    messages.shown.clear();
    // After clearing, row 1 is the empty entry row, so there is nothing to remove.
    alloy.remove(1, 1); // only the empty row
    EXPECT_EQ(messages.texts(), QStringList {QStringLiteral("Please Select An Element To Remove!")});
}

TEST_F(Alloy, CalculateNeedsOneHundredPercent)
{
    // 99.9 % is refused by Calculate, which leaves the earlier results as they were.
    add("Fe", QStringLiteral("99.9"));
    alloy.multiplier = QStringLiteral("kept");
    alloy.calculate();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("The percentage does not add up to 100%\r\nPlease check your figures!"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Attention!"));
    EXPECT_EQ(alloy.multiplier, QStringLiteral("kept"));
}

TEST_F(Alloy, UnknownDensitiesCountAsTheirNumber)
{
    add("Fe", QStringLiteral("99"));
    // The queued "1" answers the valence prompt for the element added next.
    inputs.answers << QStringLiteral("1");
    add("At", QStringLiteral("1"));
    // A density the table does not know is shown as 9999 and enters the sum as that number.
    EXPECT_EQ(alloy.rows().value(1)[3], QStringLiteral("9999.000"));
    alloy.calculate();
    // 0.99 × 7.86 + 0.01 × 9999 = 7.7814 + 99.99 = 107.7714, a weighted sum of the densities.
    EXPECT_EQ(alloy.density, QStringLiteral("107.7714")); // 0.99 x 7.86 + 0.01 x 9999
}

TEST_F(Alloy, ADensitySumOfZeroIsReportedInsteadOfDividing)
{
    // -200 % titanium (4.5) and 300 % scandium (3): 100 % in all, densities cancelling out.
    add("Ti", QStringLiteral("-200"));
    add("Sc", QStringLiteral("300"));
    ASSERT_EQ(alloy.totalPercent(), 100.0f);
    // Set beforehand so the test can see that Calculate leaves it untouched.
    alloy.density = QStringLiteral("before");
    alloy.calculate();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Attention!"));
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("adds up to 0")));
    EXPECT_EQ(alloy.density, QStringLiteral("before"));
    // When the density sum is 0, the multiplier is left at 0 rather than divided by zero.
    EXPECT_EQ(alloy.alloyMultiplier(), 0);
}

} // namespace
