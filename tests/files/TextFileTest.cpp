/*
 * Exercises the Windows-1252 text layer and the text-file writer built on it. The tests cover
 * conversion in both directions, finding characters the code page cannot hold, and decoding other
 * programs' files by their leading mark. They also check that writes and appends either complete
 * whole or leave the file as it was, even on a nearly full disk.
 */
#include "files/TextFile.h"
#include "support/FakeServices.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "text/TextEncoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

TEST(TextEncoding, EveryByteReadsBackAsItWas)
{
    QByteArray all;
    // All 256 byte values in order, so the byte at index n is n.
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = fromWindows1252(all);
    EXPECT_EQ(text.size(), 256);
    // Bytes 0x80 to 0x9F decode to typographic characters such as the euro sign and dashes, while
    // 0xE9 keeps its Latin-1 meaning.
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x96], QChar(0x2013));
    EXPECT_EQ(text[0x97], QChar(0x2014));
    EXPECT_EQ(text[0xE9], QChar(0xE9));
    // Decoding and then encoding must give back every byte, so the mapping has no gaps in either
    // direction.
    EXPECT_EQ(toWindows1252(text), all);
}

TEST(TextEncoding, CharactersOutsideTheCodePageAreNamed)
{
    const struct
    {
        const char *text;
        const char *first;
    } cases[] = {
        {"plain", nullptr},
        {"x\u20acy\u2014z \u201cq\u201d", nullptr},
        {"a\u2713b", "\u2713"},
        {"\u0080", "\u0080"}, // a control character Windows-1252 puts the euro sign in place of
        {"pipe \xf0\x9f\x94\xa7 then \u2713", "\xf0\x9f\x94\xa7"},
        {"\u0394T", "\u0394"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // first names the earliest character toWindows1252 cannot encode, and encoding succeeds
        // exactly when there is none.
        const std::optional<QString> first = firstUnwritableCharacter(text);
        EXPECT_EQ(first.has_value(), c.first != nullptr) << c.text;
        if (c.first) {
            EXPECT_EQ(*first, QString::fromUtf8(c.first)) << c.text;
        }
        EXPECT_EQ(toWindows1252(text).has_value(), c.first == nullptr) << c.text;
    }
    // The message quotes the character and its code point; here the character needs two QChar
    // units yet is shown as a single character.
    EXPECT_EQ(unwritableCharacterMessage(QString::fromUtf8("\xf0\x9f\x94\xa7")),
              QString::fromUtf8("The character \"\xf0\x9f\x94\xa7\" (U+1F527) cannot be written to a text file.\r\n"
                                "Please type another character in its place."));
}

TEST(TextEncoding, FilesOfOtherProgramsAreReadByTheirMark)
{
    // A file with a recognised leading mark is decoded by that mark; bytes without one are read as
    // Windows-1252, as the last case shows with 0xE9 and 0x80.
    EXPECT_EQ(decodeTextFile(QByteArray("\xff\xfe"
                                        "A\0\xac\x20",
                                        6)),
              QString::fromUtf8("A\u20ac"));
    EXPECT_EQ(decodeTextFile(QByteArray("\xfe\xff\0A", 4)), QStringLiteral("A"));
    EXPECT_EQ(decodeTextFile("\xef\xbb\xbf"
                             "caf\xc3\xa9"),
              QString::fromUtf8("caf\u00e9"));
    EXPECT_EQ(decodeTextFile("caf\xe9 \x80"), QString::fromUtf8("caf\u00e9 \u20ac"));
}

TEST(TextFile, LinesAreWrittenInWindows1252OrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(writeTextFile(path, {QString::fromUtf8("x\u20acy\u2014z"), QString()}));
    // Each line ends in CR LF, so the empty second line is a bare CR LF, and the euro sign and em
    // dash become the single bytes 0x80 and 0x97.
    EXPECT_EQ(readAll(path), QByteArray("x\x80y\x97z\r\n\r\n"));

    // A character the file cannot hold: refused before anything is written, whole files and
    // appends alike.
    const QStringList refused {QStringLiteral("fine"), QString::fromUtf8("\u2713 done")};
    const Result<void> replaced = writeTextFile(path, refused);
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.failure().cause, files::FileProblem::UnwritableCharacter);
    EXPECT_TRUE(unwritableCharacterMessage(replaced.failure().detail).contains(QLatin1String("U+2713")));
    // Appending the same lines also fails and the old contents stay byte for byte; an append to a
    // file that does not exist does not create it.
    EXPECT_FALSE(appendTextFile(path, refused));
    EXPECT_EQ(readAll(path), QByteArray("x\x80y\x97z\r\n\r\n"));
    const QString other = dir.filePath(QStringLiteral("never.txt"));
    EXPECT_FALSE(appendTextFile(other, refused));
    EXPECT_FALSE(QFile::exists(other));

    FakeMessageBox messages;
    // checkWritable shows nothing for writable lines and one critical "Error!" box when a line
    // holds a character the code page lacks.
    EXPECT_TRUE(checkWritable({QString::fromUtf8("\u20ac 12")}, messages));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(checkWritable(refused, messages));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error!"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);
}

} // namespace

TEST(TextFile, ReplacingAFileOnAFullDiskLeavesTheOldOne)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString settings = disk.filePath(QStringLiteral("Settings.ini"));
    const QByteArray old = "0\r\n1\r\n0\r\n1\r\n1\r\n1\r\n";
    writeAll(settings, old);
    // With the disk full, a rewrite, a larger byte write and a new file all fail, and the old
    // Settings.ini keeps its six lines.
    disk.fill();

    EXPECT_FALSE(writeTextFile(settings, {QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(readAll(settings), old);
    EXPECT_FALSE(writeFileBytes(settings, QByteArray(20000, 'x')));
    EXPECT_EQ(readAll(settings), old);
    EXPECT_FALSE(writeFileBytes(disk.filePath(QStringLiteral("new.txt")), "a\r\n"));
    EXPECT_FALSE(QFile::exists(disk.filePath(QStringLiteral("new.txt"))));

    // Once space returns, the same rewrite replaces the file whole.
    disk.empty();
    EXPECT_TRUE(writeTextFile(settings, {QStringLiteral("1"), QStringLiteral("0")}));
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
    const QStringList record {QStringLiteral("Seq#,Alloy,Comments"), QStringLiteral("2,C1010,") + QString(12000, u'c')};
    // The second line is over 12000 bytes, far more than the one free 4096-byte page, so the
    // append fails partway and must leave the file unchanged.
    EXPECT_FALSE(appendTextFile(database, record));
    EXPECT_EQ(readAll(database), before);

    // With room again, the next append adds whole lines after the old ones.
    disk.empty();
    EXPECT_TRUE(appendTextFile(database, record));
    // The appended lines are joined by CR LF and end with one; toLatin1 serves here because the
    // record is ASCII.
    EXPECT_EQ(readAll(database), before + record.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}
