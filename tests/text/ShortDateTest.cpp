#include "text/ShortDate.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace zerith;

namespace {

// Runs with another default locale and puts the test locale back afterwards.
struct LocaleScope
{
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(saved); }
    QLocale saved;
};

} // namespace

TEST(SystemShortDate, FollowsTheLocaleWithAFourDigitYear)
{
    EXPECT_EQ(systemShortDate(QDate(2000, 3, 14)), QStringLiteral("3/14/2000"));
    EXPECT_EQ(readSystemShortDate(QStringLiteral("3/14/2000")), QDate(2000, 3, 14));
    {
        LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(systemShortDate(QDate(2000, 3, 14)), QStringLiteral("14.03.2000"));
        EXPECT_EQ(readSystemShortDate(QStringLiteral("14.03.2000")), QDate(2000, 3, 14));
    }
    {
        // The C (POSIX) locale, the default of many servers: the international form.
        LocaleScope c(QLocale::c());
        EXPECT_EQ(systemShortDate(QDate(2000, 3, 26)), QStringLiteral("2000-03-26"));
        EXPECT_EQ(readSystemShortDate(QStringLiteral("2000-03-26")), QDate(2000, 3, 26));
    }
    // Dates far from today keep their century both ways.
    for (const QDate date : {QDate(1899, 12, 30), QDate(1930, 1, 1), QDate(2029, 12, 31)})
        EXPECT_EQ(readSystemShortDate(systemShortDate(date)), date) << systemShortDate(date).toStdString();
}

// Many dates are written with the form looked up once: the text is the locale's own for every
// date, in locales whose short form is numbers and marks, spells the month, or has digits of
// its own.
TEST(SystemShortDate, TheWriterOfManyDatesWritesWhatTheLocaleWrites)
{
    const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::Japanese, QLocale::Japan),
        QLocale(QLocale::Korean, QLocale::SouthKorea),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Persian, QLocale::Iran),
        QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::Bulgarian, QLocale::Bulgaria),
    };
    const QDate dates[] = {QDate(1899, 12, 30), QDate(1930, 1, 1),   QDate(2000, 2, 29),
                           QDate(2005, 7, 4),   QDate(2029, 12, 31), QDate(9999, 12, 31),
                           QDate(999, 3, 7),    QDate(100, 1, 1),    QDate()};
    for (const QLocale &locale : locales) {
        LocaleScope scope(locale);
        const ShortDateWriter writer;
        for (const QDate &date : dates)
            EXPECT_EQ(writer(date), systemShortDate(date))
                << locale.name().toStdString() << " " << date.toString(Qt::ISODate).toStdString();
    }
}
