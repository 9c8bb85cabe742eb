// The coupon worksheet's files on a real full disk (a small tmpfs the test mounts).

#include "coupon/CouponTestKit.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;
using enum UnitSystem;

TEST(CouponFullDisk, SettingsThatCannotBeWrittenAreReportedAndTheOldFileStays)
{
    // SmallDisk mounts a small disk; where it cannot, the test is skipped and the reason is
    // reported.
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    CouponKit kit;
    const QString settings = disk.filePath(QStringLiteral("Settings.ini"));
    // A first save on the empty disk must succeed, so there is an old file to protect.
    ASSERT_TRUE(kit.sheet.saveSettings(settings));
    const QByteArray old = readAll(settings);
    disk.fill();

    // Changing a unit changes the content, so an unchanged file proves the old one survived the
    // failed save.
    kit.sheet.chooseWeightUnit(English);
    EXPECT_FALSE(kit.sheet.saveSettings(settings));
    ASSERT_EQ(kit.messages.shown.size(), 1);
    EXPECT_EQ(kit.messages.shown[0].title, QStringLiteral("Error Writing To File!"));
    EXPECT_EQ(readAll(settings), old);
}

TEST(CouponFullDisk, ARecordThatDoesNotFitLeavesTheDatabaseAsItWas)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    CouponKit kit;
    fillWorkedExample(kit);
    // The record carries calculated results, like a real append.
    ASSERT_TRUE(kit.sheet.calculate());
    const QString database = disk.filePath(QStringLiteral("CorrosionCoupon.csv"));
    ASSERT_TRUE(kit.sheet.appendToDatabase(database, false));
    const QByteArray before = readAll(database);

    // A long comment: the start of the record would fit in the last free page, its end not.
    kit.sheet.setText(CouponField::Comments, QString(9000, u'c'));
    // The disk is filled before this append, so the long record cannot be written whole.
    disk.fill(4096);
    EXPECT_FALSE(kit.sheet.appendToDatabase(database, false));
    ASSERT_EQ(kit.messages.shown.size(), 1);
    EXPECT_EQ(kit.messages.shown[0].title, QStringLiteral("File Error!"));
    EXPECT_EQ(readAll(database), before);

    // With space freed, the same record appends whole right after the old bytes: the failed
    // attempt left nothing behind.
    disk.empty();
    ASSERT_TRUE(kit.sheet.appendToDatabase(database, false));
    EXPECT_TRUE(readAll(database).startsWith(before));
    EXPECT_TRUE(readAll(database).endsWith(QByteArray(9000, 'c') + "\r\n"));
}
