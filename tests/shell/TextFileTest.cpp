/*
 * Runs writeTextFile, writeFileBytes and appendTextFile on a small disk that SmallDisk can fill
 * and empty, checking that a write that runs out of space returns a value and leaves the file's
 * old bytes as they were. An empty result means the write succeeded.
 */
#include "shell/TextFile.h"

#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

TEST(TextFile, ReplacingAFileOnAFullDiskLeavesTheOldOne)
{
    SmallDisk disk;
    // Skips rather than fails where the small disk cannot be mounted, and reports why.
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString settings = disk.filePath(QStringLiteral("Settings.ini"));
    const QByteArray old = "0\r\n1\r\n0\r\n1\r\n1\r\n1\r\n";
    writeAll(settings, old);
    disk.fill();

    EXPECT_TRUE(writeTextFile(settings, {QStringLiteral("1"), QStringLiteral("0")}).has_value());
    EXPECT_EQ(readAll(settings), old);
    EXPECT_TRUE(writeFileBytes(settings, QByteArray(20000, 'x')).has_value());
    EXPECT_EQ(readAll(settings), old);
    // A new file that cannot be written must not be left behind, not even empty.
    EXPECT_TRUE(writeFileBytes(disk.filePath(QStringLiteral("new.txt")), "a\r\n").has_value());
    EXPECT_FALSE(QFile::exists(disk.filePath(QStringLiteral("new.txt"))));

    disk.empty();
    EXPECT_FALSE(writeTextFile(settings, {QStringLiteral("1"), QStringLiteral("0")}).has_value());
    // Each line is written with a CRLF after it, the last one included.
    EXPECT_EQ(readAll(settings), QByteArray("1\r\n0\r\n"));
}

TEST(TextFile, AnAppendThatDoesNotFitLeavesTheFileAsItWas)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString database = disk.filePath(QStringLiteral("CorrosionCoupon.csv"));
    const QByteArray before = "Seq#,Alloy\r\n1,C1010\r\n";
    writeAll(database, before);
    // One page free: the start of a long record fits, its end does not.
    disk.fill(4096);
    // The second line is over 12000 bytes, far more than the one free page.
    const QStringList record{QStringLiteral("Seq#,Alloy,Comments"), QStringLiteral("2,C1010,") + QString(12000, u'c')};
    EXPECT_TRUE(appendTextFile(database, record).has_value());
    EXPECT_EQ(readAll(database), before);

    // With room again, the next append adds whole lines after the old ones.
    disk.empty();
    EXPECT_FALSE(appendTextFile(database, record).has_value());
    // A successful append puts the CRLF-joined record and a final CRLF after the old bytes.
    EXPECT_EQ(readAll(database), before + record.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}
