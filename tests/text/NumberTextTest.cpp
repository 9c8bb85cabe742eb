/*
 * Table-driven tests for the number-text functions: reading a leading number, checking a whole
 * text is numeric, reading doubles and floats, rounding to a 16-bit integer or to decimals
 * half-even, and writing values by pattern, with seven or fifteen significant digits. Each test
 * pairs an input with the expected result, loops over the table and streams the input into the
 * failure message. The last test repeats several reads and roundings under a German locale that
 * writes a decimal comma.
 */
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <locale.h>
#include <stdlib.h>
#include <string>

using namespace zerith;

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfAText)
{
    // leadingNumber reads the longest valid prefix: leading blanks are skipped, an exponent
    // without digits ("1e+") ends the number before the e, a sign must touch its digits ("- 5"
    // gives 0), and no number at all gives 0.
    const struct
    {
        const char *text;
        double value;
    } cases[] = {
        {"25/99", 25},  {"12abc", 12}, {"", 0},      {"abc", 0},         {"   -3.5e2x", -350},
        {".5", 0.5},    {"1e", 1},     {"1e+", 1},   {"2E-1", 0.2},      {"+7", 7},
        {"1.2.3", 1.2}, {"- 5", 0},    {"\t42", 42}, {"0.1146", 0.1146}, {"12.5 mils", 12.5},
        {"-", 0},       {"5.", 5},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Numeric, AcceptsOnlyATextThatIsOneNumberAsAWhole)
{
    // Blanks are allowed around the number but not inside it, a comma is never a decimal mark, and
    // "1e" is refused even though leadingNumber reads 1 from it.
    const struct
    {
        const char *text;
        bool numeric;
    } cases[] = {
        {"12", true},    {" 9", true},   {"9 ", true},   {"3.5", true},   {"-0", true},
        {"1e3", true},   {".5", true},   {"5.", true},   {"+2", true},    {"9.30", true},
        {"", false},     {" ", false},   {".", false},   {"9h30", false}, {"30:15", false},
        {"12,5", false}, {"1 2", false}, {"abc", false}, {"1e", false},   {"--1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNumeric(QString::fromLatin1(c.text)), c.numeric) << c.text;
    // numericValue gives an optional; comparing it with a double compares the held value and fails
    // when it is empty.
    EXPECT_EQ(numericValue(u" -12.25 "), -12.25);
}

// Every number is read as the double nearest to its text, as strtod reads it in the C
// locale: short numbers by their digits over a power of ten, long ones and exponents as text,
// the bits of the two the same at the border between them.
TEST(NumericValue, ReadsEveryNumberAsTheNearestDouble)
{
    // strtod_l with a separate C locale is the reference, so '.' is the decimal mark whatever the
    // process locale is.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    auto expectNearest = [c](const std::string &text) {
        const std::optional<double> value = numericValue(QString::fromStdString(text));
        ASSERT_TRUE(value) << text;
        const double nearest = strtod_l(text.c_str(), nullptr, c);
        // Checked apart from the value because -0 == 0 is true; "-0" must give a negative zero.
        EXPECT_EQ(std::signbit(*value), std::signbit(nearest)) << text;
        EXPECT_EQ(*value, nearest) << text;
    };
    for (const char *text :
         {"0.1", "-0", "+0.0", "0.3", "9007199254740992", "9007199254740993", "900719925474099.3", "0.9007199254740993",
          "1234567890123456789", "0.0000000000000000000001", "0.00000000000000000000001", "5e-324",
          "1.7976931348623157e308", "123.456e-2", "00000000000000000000001.5"})
        expectNearest(text);
    // Random texts of 1 to 18 digits, the point anywhere among them.
    std::uint64_t state = 12345;
    // A fixed seed makes every run produce the same 20000 texts, so a failure can be repeated; the
    // low bits of such a power-of-two generator repeat with short periods, so only the high bits
    // are used.
    auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 33;
    };
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(next() % 18);
        std::string text = next() % 2 ? "-" : "";
        // The point index runs from 0 to digits; at digits the loop never meets it and no point is
        // written, e.g. 3 digits with point 0 give ".472", with point 3 give "472".
        const int point = int(next() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += char('0' + next() % 10);
        }
        expectNearest(text);
    }
    freelocale(c);
}

TEST(SingleValue, RefusesNumbersBeyondThirtyTwoBits)
{
    const struct
    {
        const char *text;
        // A value too small for a float reads as 0, while one above the float range is refused
        // even when it fits a double ("1e308").
        std::optional<float> value;
    } cases[] = {
        {" 0.5 ", 0.5f},           {"3.4e38", 3.4e38f},     {"-3.4e38", -3.4e38f},   {"1e-50", 0.0f},
        {"4e38", std::nullopt},    {"-4e38", std::nullopt}, {"1e308", std::nullopt}, {"1e400", std::nullopt},
        {"1.5e400", std::nullopt}, {"abc", std::nullopt},   {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(singleValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(RoundToInt16, RoundsHalvesToEvenAndRefusesWhatDoesNotFit)
{
    // Halves go to the even neighbour (99.5 to 100, 98.5 to 98); 32767.5 would round to 32768,
    // outside 16 bits, so it is refused like NaN.
    EXPECT_EQ(roundToInt16(99.5), 100);
    EXPECT_EQ(roundToInt16(98.5), 98);
    EXPECT_EQ(roundToInt16(-0.5), 0);
    EXPECT_EQ(roundToInt16(12.4), 12);
    EXPECT_EQ(roundToInt16(32767.4), 32767);
    EXPECT_EQ(roundToInt16(-32768.0), -32768);
    EXPECT_FALSE(roundToInt16(32767.5));
    EXPECT_FALSE(roundToInt16(99999));
    EXPECT_FALSE(roundToInt16(-40000));
    EXPECT_FALSE(roundToInt16(NAN));
}

TEST(RoundHalfEven, RoundsExactHalvesToTheEvenDigit)
{
    // The expectations round halves to the even digit (0.005 to 0.00, 0.015 to 0.02), and
    // EXPECT_EQ demands the double nearest the decimal result, e.g. 0.1 + 0.2 must give exactly
    // 0.3.
    const struct
    {
        double value;
        int decimals;
        double rounded;
    } cases[] = {
        {18.245, 2, 18.24}, {18.255, 2, 18.26},  {-0.125, 2, -0.12},
        {1.004, 2, 1.0},    {1.006, 2, 1.01},    {0.005, 2, 0.0},
        {0.0051, 2, 0.01},  {0.015, 2, 0.02},    {2.5, 0, 2},
        {3.5, 0, 4},        {0.01825, 2, 0.02},  {123456.7, 2, 123456.7},
        {0, 2, 0},          {0.1 + 0.2, 2, 0.3}, {0.30000000000000004, 10, 0.3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundHalfEven(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
}

TEST(FormatPattern, WritesValuesAsThePatternSays)
{
    // In these cases '0' is a required digit and '#' an optional one; leading blanks are copied, a
    // minus goes before them ("-  3.00"), the integer part is never cut (12345.6789), halves round
    // away from zero unlike roundHalfEven, a value that rounds to zero loses its sign, and "#"
    // writes nothing for zero.
    const struct
    {
        double value;
        const char *pattern;
        const char *text;
    } cases[] = {
        // Statistics panel.
        {12.34567, "######0.0##", "12.346"},
        {5, "######0.0##", "5.0"},
        {-0.25, "######0.0##", "-0.25"},
        {1.25, "######0.0##", "1.25"},
        {1.118034, "######0.0##", "1.118"},
        {0, "######0.0##", "0.0"},
        // Printout value columns: leading blanks stand as they are.
        {5.2, "  0.00##", "  5.20"},
        {0, "  0.00##", "  0.00"},
        {-3, "  0.00##", "-  3.00"},
        {0.12345, "  0.00##", "  0.1235"},
        {12.345, " 00.00##", " 12.345"},
        {123.4, "###000.00##", "123.40"},
        {5, "###000.00##", "005.00"},
        {12345.6789, "###000.00##", "12345.6789"},
        // Four-decimal results.
        {7.86, "##0.0000", "7.8600"},
        {1, "##0.0000", "1.0000"},
        {0.97654, "##0.0000", "0.9765"},
        {999.99999, "##0.0000", "1000.0000"},
        {27.92345, "###0.0000", "27.9235"},
        {7.86, "##0.000####", "7.860"},
        {0.0254, "##0.000####", "0.0254"},
        {1.0 / 3, "##0.000####", "0.3333333"},
        {12.5, "0.00##", "12.50"},
        // Rounding at the last allowed decimal, halves away from zero, on the decimal value.
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {0.125, "0.00", "0.13"},
        {-0.125, "0.00", "-0.13"},
        {-0.001, "0.00", "0.00"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "#", "1"},
        {0, "#", ""},
        {1e20, "0.00", "100000000000000000000.00"},
        {0.000049, "0.0000", "0.0000"},
        {0.00005, "0.0000", "0.0001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatPattern(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " with " << c.pattern;
}

TEST(SingleText, WritesAtMostSevenSignificantDigits)
{
    const struct
    {
        // Seven significant digits at most; from 1e7 up and below 1e-4 the text switches to
        // exponent form with a signed two-digit exponent, such as "1E+07" or "1E-05".
        float value;
        const char *text;
    } cases[] = {
        {0.1f, "0.1"},
        {1.0f / 3, "0.3333333"},
        {100.0f, "100"},
        {27.9235f, "27.9235"},
        {7.86f, "7.86"},
        {3.552608f, "3.552608"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {100.0f - 70.0f, "30"},
        {0.9765f, "0.9765"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(singleText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(GeneralText, WritesFifteenSignificantDigitsWithoutTrailingZeros)
{
    const struct
    {
        // Fifteen significant digits: 123456789012345 still fits and stays plain, while 1e15 needs
        // sixteen and is written "1E+15".
        double value;
        const char *text;
    } cases[] = {
        {0.1146 * 0.0254, "0.00291084"},
        {0.1146 / 0.0254, "4.51181102362205"},
        {42, "42"},
        {8.5, "8.5"},
        {0.1 + 0.2, "0.3"},
        {-0.5, "-0.5"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {0.0001, "0.0001"},
        {0.00001234, "1.234E-05"},
        {0, "0"},
        {2.54, "2.54"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(generalText(c.value), QString::fromLatin1(c.text)) << c.value;
}

// The program runs under the user's locale; one that writes a decimal comma must change
// neither how numbers are read nor how they are rounded.
TEST(NumberText, ReadsAndRoundsTheSameUnderADecimalCommaLocale)
{
    // Copied into a string because the text setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup.sh generates this locale";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EXPECT_EQ(singleValue(u"1.5e400"), std::nullopt); // beyond a double: not a value of 1
    EXPECT_EQ(singleValue(u"-2.5e-400"), 0.0f);
    // An overflowing number reads as HUGE_VAL, as strtod gives it.
    EXPECT_EQ(leadingNumber(u"1.5e400x"), HUGE_VAL);
    // The comma ends the number even under a locale whose decimal mark it is.
    EXPECT_EQ(leadingNumber(u"12,5"), 12);
    EXPECT_EQ(leadingNumber(u"0.1146"), 0.1146);
    EXPECT_EQ(roundHalfEven(18.245, 2), 18.24);
    EXPECT_EQ(roundHalfEven(0.30000000000000004, 10), 0.3);
    EXPECT_EQ(roundHalfEven(123456.7, 2), 123456.7);
    EXPECT_EQ(formatPattern(2.675, u"0.00"), QStringLiteral("2.68"));

    std::setlocale(LC_ALL, before.c_str());
}
