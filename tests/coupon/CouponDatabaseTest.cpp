/*
 * Checks how the coupon worksheet writes its comma-separated database. It covers the heading line
 * built from the shape and the units, the titles, batch headings and records that appendToDatabase
 * adds, the Windows-1252 encoding of comments, and the folding of comment line breaks. It also
 * covers files that cannot be written and the batch run, in which each calculate appends a record
 * and prepares the next coupon. Every test works on a CouponKit, whose fake message box records
 * each message shown and replays queued answers, and reads the file back with linesOf or readAll.
 * Whether a heading block is due depends on state the worksheet keeps between appends, so tests
 * append in a set order and count lines after each step.
 */
#include "coupon/CouponTestKit.h"
#include "support/ReadOnlyFolder.h"
#include "text/ShortDate.h"

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;
using F = CouponField;
using enum UnitSystem;

namespace {

// Splits the file's bytes on LF and chops a trailing CR from each piece, so a CR LF file compares
// line by line; a file that ends in a line end yields a final empty element, which the line counts
// below include.
QList<QByteArray> linesOf(const QString &path)
{
    QList<QByteArray> lines = readAll(path).split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// With inches for dimensions and mils for metal loss every size column reads (in); changing the
// shape renames and empties columns in place rather than adding or removing any.
TEST(CouponDatabase, HeadingLinesFollowTheShapeAndUnits)
{
    CouponKit kit({.dimensions = English, .metalLoss = English});
    EXPECT_EQ(
        kit.sheet.headingLine(),
        QStringLiteral("Sequence Number,Alloy,Density(g/cm^3),Coupon Type,Shape,Number of Holes,Hole Diameter(in),"
                       "Length(in),Width(in),Thickness(in),Surface Area(sq in),Installation Date(dd/mm/yy),"
                       "Installation Time(hh:mm),Removal Date(dd/mm/yy),Removal Time(hh:mm),Exposure (Hours),"
                       "Initial Weight(g),Final Weight(g),Metal Loss(mils),Corrosion Rate(mils per year (mpy)),"
                       "Comments"));
    // A cylinder leaves the number-of-holes, hole-diameter and thickness columns empty and puts
    // its diameter in the width column.
    kit.sheet.chooseShape(CouponShape::Cylinder);
    EXPECT_TRUE(
        kit.sheet.headingLine().contains(QLatin1String("Shape,,,Length(in),Diameter(in),,Surface Area(sq in)")));
    // A disc puts its thickness in the length column, its outer diameter in the width column and
    // its hole diameter in the thickness column, leaving the old hole-diameter column empty.
    kit.sheet.chooseShape(CouponShape::Disc);
    EXPECT_TRUE(kit.sheet.headingLine().contains(QLatin1String(
        "Shape,Number of Holes,,Thickness(in),Outer Diameter(in),Hole Diameter(in),Surface Area(sq in)")));
    // Twenty commas make 21 columns, the same count as the rectangle heading, so a record lines up
    // under the heading of any shape.
    EXPECT_EQ(kit.sheet.headingLine().count(QLatin1Char(',')), 20);
}

TEST(CouponDatabase, AppendsTitlesHeadingBlocksAndRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.csv"));
    CouponKit kit({.dimensions = English, .metalLoss = English});
    // The worked example fills the catalogue type 100 and the weights and dates; sequence and
    // alloy are set next.
    fillWorkedExample(kit);
    kit.sheet.setText(F::SequenceNumber, QStringLiteral("12"));
    // The alloy is set as if typed into the list; the density already typed stays 7.87, as the
    // record shows.
    kit.sheet.alloyTextChanged(QStringLiteral("C1010"));
    // Calculate must succeed first so the record carries the surface area, exposure, metal loss
    // and rate.
    ASSERT_TRUE(kit.sheet.calculate());
    // With true, the new file gets the two title lines and an empty line above the batch heading.
    ASSERT_TRUE(kit.sheet.appendToDatabase(path, true));
    // Exactly one message: the success note, which names the path after two CR LF pairs.
    ASSERT_EQ(kit.messages.shown.size(), 1);
    EXPECT_EQ(kit.messages.shown[0].text,
              QStringLiteral("The current coupon worksheet has been added to the datafile:\r\n\r\n") + path);
    EXPECT_EQ(kit.messages.shown[0].title, QStringLiteral("Success!"));
    // The batch heading carries the fake clock's date in the system short format, not the coupon's
    // own dates.
    const QString date = systemShortDate(QDate(2026, 3, 5));
    QList<QByteArray> lines = linesOf(path);
    ASSERT_EQ(lines.size(), 7); // six lines and the empty text after the last line end
    EXPECT_EQ(lines[0], "Veldrin Corrosion Monitoring Systems");
    EXPECT_EQ(lines[1], "Corrosion Coupon Database");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], ("Coupon Batch Job " + date).toLatin1());
    EXPECT_EQ(lines[4], kit.sheet.headingLine().toLatin1());
    // The record holds each field's text. 744.00 hours is one 31-day month of 24-hour days. 0.05 g
    // lost at 7.87 g/cm³ is 0.006353 cm³; spread over 3.3826 sq in, which is 21.82 cm², that is
    // 0.000291 cm, or 0.1146 mils. Scaled by 8760/744, that gives 1.3495 mpy. The comment is
    // empty, so the line ends with a comma.
    EXPECT_EQ(lines[5],
              "12,C1010,7.87,100,Rectangle,1,0.187,3.000,0.500,0.0625,3.3826,01/01/1997,12:30,01/02/1997,12:30,"
              "744.00,10.0,9.95,0.1146,1.3495,");
    // Every line, the last one included, ends in CR LF.
    EXPECT_TRUE(readAll(path).endsWith("1.3495,\r\n"));

    // The same shape again: only the record.
    ASSERT_TRUE(kit.sheet.appendToDatabase(path, false));
    // Same shape, same units, no new batch: one record line is added and no heading block.
    EXPECT_EQ(linesOf(path).size(), 8);

    // Another shape: a new heading block with the unused columns empty.
    kit.sheet.chooseCouponType(QStringLiteral("Other"));
    kit.sheet.chooseShape(CouponShape::Cylinder);
    // A comment holding a line end and a comma tests the record's last column.
    kit.sheet.setText(F::Comments, QStringLiteral("a\r\nb, c"));
    ASSERT_TRUE(kit.sheet.appendToDatabase(path, false));
    lines = linesOf(path);
    // Four lines more: an empty line, the batch heading, the cylinder heading and the record.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[7], "");
    EXPECT_TRUE(lines[8].startsWith("Coupon Batch Job "));
    EXPECT_TRUE(lines[9].contains("Shape,,,Length(in),Diameter(in),,Surface Area"));
    // Under the cylinder heading the record's holes, hole-diameter and thickness columns are empty
    // as well.
    EXPECT_TRUE(lines[10].startsWith("0,,0.00,Other,Cylinder,,,0.00,0.00,,"));
    // The CR LF inside the comment has become two blanks, and the comma is written as it stands.
    EXPECT_TRUE(lines[10].endsWith(",a  b, c")) << lines[10].toStdString();
}

// A record always sits under a heading that names its units: switching any unit between
// two records starts a new heading block, as a change of shape does.
TEST(CouponDatabase, AUnitChangeStartsANewHeadingBlock)
{
    // Each row names a unit group, the worksheet member that switches it, and a heading column
    // that appears only once that group is English; CouponKit starts every group metric.
    const struct
    {
        const char *unit;
        // Pointer to the member that sets this group's unit, called through .* below.
        void (CouponWorksheet::*choose)(UnitSystem);
        const char *newColumn;
    } switches[] = {
        {"density", &CouponWorksheet::chooseDensityUnit, "Density(lb/in^3)"},
        {"dimensions", &CouponWorksheet::chooseDimensionUnit, "Length(in)"},
        {"metal loss", &CouponWorksheet::chooseMetalLossUnit, "Metal Loss(mils)"},
        {"weight", &CouponWorksheet::chooseWeightUnit, "Initial Weight(oz)"},
    };
    for (const auto &change : switches) {
        // A fresh folder and worksheet for each row, so each file holds only that row's appends.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("batch.csv"));
        CouponKit kit;
        // startBatch makes a heading block due before the first record.
        kit.sheet.startBatch(path);
        // First append: six lines, with the metric heading at index 4.
        ASSERT_TRUE(kit.sheet.appendToDatabase(path, false));
        (kit.sheet.*change.choose)(English);
        // Second append after the switch: an empty line, a batch heading at 7 and the new heading
        // at 8, then the record.
        ASSERT_TRUE(kit.sheet.appendToDatabase(path, false));
        ASSERT_TRUE(kit.sheet.appendToDatabase(path, false)); // no change: no heading
        const QList<QByteArray> lines = linesOf(path);
        // 12 elements: six from the first append, four from the second, one from the third and the
        // final empty element.
        ASSERT_EQ(lines.size(), 12) << change.unit; // and the empty text after the last line end
        EXPECT_TRUE(lines[7].startsWith("Coupon Batch Job ")) << change.unit;
        EXPECT_FALSE(lines[4].contains(change.newColumn)) << change.unit;
        EXPECT_TRUE(lines[8].contains(change.newColumn)) << change.unit;
        // The new heading is exactly the one the worksheet now builds, so it shows the unit just
        // chosen.
        EXPECT_EQ(lines[8], kit.sheet.headingLine().toLatin1()) << change.unit;
    }
}

// Text files are in Windows-1252: the euro sign and the dashes are written as its bytes; a
// character it cannot hold is refused with a message naming it, and nothing is written.
TEST(CouponDatabase, CommentsAreWrittenInWindows1252OrRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.csv"));
    CouponKit kit;
    // Euro sign, em dash and é all exist in Windows-1252; the check below expects their bytes
    // 0x80, 0x97 and 0xE9.
    kit.sheet.setText(F::Comments, QString::fromUtf8("x\u20acy\u2014z \u00e9"));
    ASSERT_TRUE(kit.sheet.appendToDatabase(path, false));
    EXPECT_TRUE(readAll(path).endsWith(",x\x80y\x97z \xe9\r\n")) << readAll(path).toStdString();

    // The bytes are kept to prove that the refused append leaves the file untouched.
    const QByteArray before = readAll(path);
    // The check mark has no Windows-1252 byte, so this append is refused.
    kit.sheet.setText(F::Comments, QString::fromUtf8("ok \u2713"));
    EXPECT_FALSE(kit.sheet.appendToDatabase(path, false));
    // The refusal is the only message: no file error follows, and no success note.
    ASSERT_EQ(kit.messages.shown.size(), 1);
    EXPECT_EQ(kit.messages.shown[0].text,
              QString::fromUtf8("The character \"\u2713\" (U+2713) cannot be written to a text file.\r\n"
                                "Please type another character in its place."));
    EXPECT_EQ(kit.messages.shown[0].title, QStringLiteral("Error!"));
    EXPECT_EQ(kit.messages.shown[0].icon, MessageIcon::Critical);
    EXPECT_EQ(readAll(path), before);
}

// Every line break becomes a blank, so a record always stays on one line of the file.
TEST(CouponDatabase, CommentLineBreaksBecomeTwoBlanks)
{
    // A line break is CR LF however it was typed.
    const struct
    {
        const char *typed;
        const char *written;
    } cases[] = {
        {"a\nb", "a  b"},     {"a\r\nb", "a  b"}, {"a\r\nb\r\nc", "a  b  c"}, {"one line", "one line"},
        {"a\n\nb", "a    b"}, {"\r", "  "},       {"a\rb\nc\n", "a  b  c  "},
    };
    // Each case uses a new kit. recordLine builds the record without writing it, and the comment
    // is the last column, so endsWith checks the folding. "a\n\nb" gives four blanks, a lone "\r"
    // gives two, and "a\rb\nc\n" shows that a lone CR and a lone LF each count, with the trailing
    // one adding two blanks at the end.
    for (const auto &c : cases) {
        CouponKit kit;
        kit.sheet.setText(F::Comments, QString::fromLatin1(c.typed));
        EXPECT_TRUE(kit.sheet.recordLine().endsWith(QLatin1String(c.written))) << c.typed;
    }
}

TEST(CouponDatabase, AFileThatCannotBeWrittenIsReportedAndKeepsItsLines)
{
    QTemporaryDir dir;
    CouponKit kit;
    // The folder "none" does not exist, so the file cannot be created.
    const QString missingFolder = dir.filePath(QStringLiteral("none/x.csv"));
    EXPECT_FALSE(kit.sheet.appendToDatabase(missingFolder, true));
    ASSERT_EQ(kit.messages.shown.size(), 1);
    EXPECT_EQ(kit.messages.shown[0].text,
              QStringLiteral("There was an error writing to the file:\r\n\r\n") + missingFolder
                  + QStringLiteral("\r\n\r\nMake sure that the file is not write protected\r\n"
                                   "or currently in use by another application."));
    EXPECT_EQ(kit.messages.shown[0].title, QStringLiteral("File Error!"));
    EXPECT_EQ(kit.messages.shown[0].icon, MessageIcon::Exclamation);
    // A database in a folder that cannot be written keeps its lines.
    {
        const QString folder = dir.filePath(QStringLiteral("read-only"));
        // ReadOnlyFolder creates the folder with db.csv holding one line and leaves it unwritable;
        // failure() describes any step that could not be done.
        const ReadOnlyFolder readOnly(folder, {{QStringLiteral("db.csv"), QByteArray("old\r\n")}});
        ASSERT_TRUE(readOnly.failure().isEmpty()) << readOnly.failure().toStdString();
        // Appending to the file in that folder fails with the same kind of file error, and the
        // file keeps "old" and its line end as its only bytes.
        EXPECT_FALSE(kit.sheet.appendToDatabase(folder + QStringLiteral("/db.csv"), true));
        EXPECT_EQ(kit.messages.shown.size(), 2);
        EXPECT_EQ(kit.messages.shown[1].title, QStringLiteral("File Error!"));
        EXPECT_EQ(readAll(folder + QStringLiteral("/db.csv")), QByteArray("old\r\n"));
    }
    // The heading is still due at the next append that succeeds.
    EXPECT_TRUE(kit.sheet.newBatchHeader);
    // A fresh file in a writable folder: this first successful append writes the batch heading
    // that the two failed appends did not.
    const QString path = dir.filePath(QStringLiteral("ok.csv"));
    ASSERT_TRUE(kit.sheet.appendToDatabase(path, false));
    EXPECT_TRUE(readAll(path).contains("Coupon Batch Job"));
}

TEST(CouponBatch, EachCalculationHandsTheCouponOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("batch.csv"));
    CouponKit kit({.dimensions = English, .metalLoss = English});
    // Starting the batch changes the action's caption to Stop; the file appears only when a record
    // is appended.
    kit.sheet.startBatch(path);
    EXPECT_EQ(kit.sheet.batchCaption(), QStringLiteral("Stop &Batch Job"));
    EXPECT_FALSE(QFileInfo::exists(path)) << "starting writes nothing";

    // Each row gives the sequence typed, the answer to the confirmation, whether auto-increment is
    // on, the sequence expected afterwards and the running count of records in the file. 41
    // becomes 42; 7.5 becomes 8.5, so the step is one even with a fraction; A12 is not a number
    // and stays; with auto-increment off, 5 stays 5. No appends nothing, so the counts run 1, 1,
    // 2, 3.
    const struct
    {
        const char *sequence;
        MessageAnswer answer;
        bool autoIncrement;
        const char *next;
        int records;
    } cases[] = {
        {"41", MessageAnswer::Yes, true, "42", 1},
        {"7.5", MessageAnswer::No, true, "8.5", 1}, // No appends nothing but still clears and advances
        {"A12", MessageAnswer::Yes, true, "A12", 2},
        {"5", MessageAnswer::Yes, false, "5", 3},
    };
    for (const auto &c : cases) {
        // Refilled each round because every calculate clears the exposure data.
        fillWorkedExample(kit);
        kit.sheet.autoIncrement = c.autoIncrement;
        kit.sheet.setText(F::SequenceNumber, QString::fromLatin1(c.sequence));
        kit.sheet.setText(F::Comments, QStringLiteral("x"));
        // Earlier messages are dropped so that only this calculation's question is counted.
        kit.messages.shown.clear();
        // The fake message box returns this answer to the Add To Batch Job question.
        kit.messages.answers.enqueue(c.answer);
        // Any older focus request is taken and thrown away, so the one read below comes from this
        // calculation.
        kit.sheet.takeFocusRequest();
        ASSERT_TRUE(kit.sheet.calculate()) << c.sequence;
        ASSERT_EQ(kit.messages.shown.size(), 1);
        EXPECT_EQ(kit.messages.shown[0].text, QStringLiteral("Add To Batch Job?"));
        EXPECT_EQ(kit.messages.shown[0].title, QStringLiteral("Confirm"));
        EXPECT_EQ(kit.messages.shown[0].icon, MessageIcon::None);
        EXPECT_EQ(kit.messages.shown[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(kit.sheet.text(F::SequenceNumber), QString::fromLatin1(c.next));
        // The exposure data is cleared; the configuration stays.
        EXPECT_EQ(kit.sheet.text(F::TotalExposure), QStringLiteral("0.00"));
        EXPECT_EQ(kit.sheet.text(F::Comments), QString());
        EXPECT_EQ(kit.sheet.text(F::AlloyDensity), QStringLiteral("7.87"));
        EXPECT_EQ(kit.sheet.text(F::CouponType), QStringLiteral("100"));
        // takeFocusRequest hands over the request the calculation left. With auto-increment the
        // focus goes on to the installation date, otherwise back to the sequence number, with the
        // text selected either way.
        const auto focus = kit.sheet.takeFocusRequest();
        ASSERT_TRUE(focus);
        EXPECT_EQ(focus->field, c.autoIncrement ? F::InstallationDate : F::SequenceNumber);
        EXPECT_TRUE(focus->selectAll);
        // ",100,Rectangle," occurs once per record, as its type and shape columns.
        EXPECT_EQ(readAll(path).count(",100,Rectangle,"), c.records) << c.sequence;
    }
    // Without confirmation nothing is asked.
    kit.sheet.confirmEach = false;
    // Confirmation is off for this last calculation, so calculate appends at once and no message
    // is shown.
    fillWorkedExample(kit);
    kit.messages.shown.clear();
    ASSERT_TRUE(kit.sheet.calculate());
    EXPECT_TRUE(kit.messages.shown.isEmpty());
    // Five calculations and four records, all under the single batch heading written by the first
    // append.
    EXPECT_EQ(readAll(path).count("Coupon Batch Job"), 1);
    // Stopping the batch puts the Start caption back.
    kit.sheet.stopBatch();
    EXPECT_EQ(kit.sheet.batchCaption(), QStringLiteral("Start &Batch Job"));
}

TEST(CouponBatch, AWriteFailureStillPreparesTheNextCoupon)
{
    QTemporaryDir dir;
    CouponKit kit({.dimensions = English, .metalLoss = English});
    // The folder "missing" does not exist, so every append in this batch fails.
    kit.sheet.startBatch(dir.filePath(QStringLiteral("missing/batch.csv")));
    kit.sheet.confirmEach = false;
    fillWorkedExample(kit);
    kit.sheet.setText(F::SequenceNumber, QStringLiteral("3"));
    ASSERT_TRUE(kit.sheet.calculate());
    // Confirmation is off, so the file error is the only message.
    ASSERT_EQ(kit.messages.shown.size(), 1);
    EXPECT_EQ(kit.messages.shown[0].title, QStringLiteral("File Error!"));
    // Even after the failed write, the sequence steps from 3 to 4 and the exposure data is
    // cleared, ready for the next coupon.
    EXPECT_EQ(kit.sheet.text(F::SequenceNumber), QStringLiteral("4"));
    EXPECT_EQ(kit.sheet.text(F::TotalExposure), QStringLiteral("0.00"));
}

} // namespace
