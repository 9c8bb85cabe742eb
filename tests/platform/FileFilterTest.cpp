#include "platform/FileFilter.h"

#include <gtest/gtest.h>

using namespace zerith;

TEST(FileFilter, TurnsADescriptionPatternListIntoNameFilters)
{
    const auto entries = parseFileFilter(QStringLiteral(
        "Comma Separated Values File (*.csv)|*.csv|Text File (*.txt)|*.txt|All Files (*.*)|*.*"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].description, QStringLiteral("Comma Separated Values File (*.csv)"));
    EXPECT_EQ(entries[0].patterns, QStringList{QStringLiteral("*.csv")});
    EXPECT_EQ(toNameFilters(entries),
              (QStringList{QStringLiteral("Comma Separated Values File (*.csv)"), QStringLiteral("Text File (*.txt)"),
                           QStringLiteral("All Files (*)")}));
    EXPECT_EQ(toNameFilters(parseFileFilter(QStringLiteral("Pictures|*.bmp;*.png|Orphan"))),
              QStringList{QStringLiteral("Pictures (*.bmp *.png)")});
    EXPECT_TRUE(parseFileFilter(QString()).isEmpty());
}

TEST(FileFilter, DefaultSuffixDropsStarAndPoint)
{
    EXPECT_EQ(defaultSuffix(QStringLiteral("*.txt")), QStringLiteral("txt"));
    EXPECT_EQ(defaultSuffix(QStringLiteral(".csv")), QStringLiteral("csv"));
    EXPECT_EQ(defaultSuffix(QStringLiteral("txt")), QStringLiteral("txt"));
    EXPECT_EQ(defaultSuffix(QString()), QString());
}
