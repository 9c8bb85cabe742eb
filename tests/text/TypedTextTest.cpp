/*
 * Tests for the helpers that read typed dates and times: the first comma made a point, two-digit
 * years expanded, the month field read, hours and minutes checked, and instrument day/month/year
 * texts turned into dates. convertDataFileDate reports bad input through a FakeMessageBox, whose
 * recorded messages the tests inspect.
 */
#include "text/TypedText.h"

#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace zerith;

TEST(commaToPoint, ReplacesOnlyTheFirstComma)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"", ""}, {",", "."}, {"3.5", "3.5"}, {"12,5", "12.5"}, {"1,234,5", "1.234,5"}, {"abc", "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commaToPoint(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(expandTypedDateYear, ExpandsTwoDigitYearsAndRemovesTheFirstBlank)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"5/12/99", "5/12/1999"},     {"5/12/07", "5/12/2007"},
        {"5/12/2007", "5/12/2007"},   {"5/12/ 99", "5/12/1999"}, // a blank after the second "/"
        {"5 /12/99", "5/12/ 1999"}, // an earlier blank is the one removed
        {"1/1/89", "1/1/2089"},       {"1/1/90", "1/1/1990"},
        {"1/1/100", "1/1/100"},       {"1/1/0", "1/1/2000"},
        {"1/1/99999", "1/1/99999"}, // too large to read: left unchanged
        {"1/1/-99999", "1/1/-99999"}, {"12/99", "2012"}, // one "/": the year is read from the whole text
        {"5-1-99", "2005"},           {"", "2000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expandTypedDateYear(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(dateMonth, ReadsTheMiddleFieldOrRefusesWithThirteen)
{
    const struct
    {
        const char *in;
        int month;
    } cases[] = {
        {"25/12/99", 12},
        {"3/7/2001", 7},
        {"3/ 7/2001", 7},
        {"3/x/99", 0},
        {"1/12.5/99", 12},
        {"1/13.5/99", 14},
        // Not a day/month/year text, or a field too large: 13 or more, which no caller accepts.
        {"12/99", 13},
        {"1999", 13},
        {"", 13},
        {"5-1-99", 13},
        {"1/99999/2000", 13},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dateMonth(QString::fromLatin1(c.in)), c.month) << c.in;
}

TEST(checkTime, AcceptsHoursAndMinutesInRange)
{
    const struct
    {
        const char *in;
        bool valid;
    } cases[] = {
        {"7:05", true},   {"23:59", true},     {"12:3.5", true},   {" 9:30", true}, {"0:00", true},   {"-0:30", true},
        {"24:00", false}, {"9:60", false},     {"12:60", false},   {"9:", false},   {":30", false},   {"9.30", false},
        {"9h30", false},  {"12:30:15", false}, {"23:59.5", false}, {"", false},     {"-1:00", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkTime(QString::fromLatin1(c.in)), c.valid) << c.in;
}

TEST(convertDataFileDate, ReadsDayMonthYearTexts)
{
    // One box serves every valid case, so the final check proves that none of them showed a
    // message.
    test::FakeMessageBox messages;
    const struct
    {
        const char *in;
        QDate date;
    } cases[] = {
        {"25/12/99", QDate(1999, 12, 25)},
        {"1/2/2001", QDate(2001, 2, 1)},
        {"07/03/2000", QDate(2000, 3, 7)}, // 7 March, not 3 July
        {"25/03/00", QDate(2000, 3, 25)}, // an instrument's 00 is 2000
        // The two-digit-year window of today's desktop systems: 1950 to 2049.
        {"1/1/29", QDate(2029, 1, 1)},
        {"1/1/30", QDate(2030, 1, 1)},
        {"31/12/49", QDate(2049, 12, 31)},
        {"1/1/50", QDate(1950, 1, 1)},
        {" 1/ 1/ 49", QDate(2049, 1, 1)},
        {"29/02/2000", QDate(2000, 2, 29)},
        {" 5/ 6/ 2001", QDate(2001, 6, 5)},
        {"1/1/100", QDate(100, 1, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convertDataFileDate(QString::fromLatin1(c.in), messages), c.date) << c.in;
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(convertDataFileDate, ShowsOneMessageForEachTextThatIsNotADate)
{
    // Each fails for its own reason: no numbers, one "/", an impossible day, month 13, day 0, a
    // dash form, a year too large, a zero-padded three-digit year, a trailing time.
    const char *notDates[] = {"x/y/z", "12/99",  "31/02/2001", "15/13/99", "0/1/2000",
                              "",      "5-1-99", "1/1/99999",  "1/1/050",  "25/12/99 10:00"};
    for (const char *text : notDates) {
        // A fresh box per text lets the size check prove exactly one message for each.
        test::FakeMessageBox messages;
        // Every refused text gives this same fallback date.
        EXPECT_EQ(convertDataFileDate(QString::fromLatin1(text), messages), QDate(1899, 12, 30)) << text;
        ASSERT_EQ(messages.shown.size(), 1) << text;
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("INVALID DATE(s)"));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("ERROR"));
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    }
}
