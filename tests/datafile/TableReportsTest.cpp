/*
 * Checks the two table reports built from a ProbeDataSet. The comma-separated export takes its
 * lines from tableExportLines and joins them with crlfLines. The printout takes its lines from
 * tablePrintLines, places columns with placeInZones and formats numbers with printedValue. Each
 * data test fills a set through tableOf and may toggle exclusions before asking for lines. A
 * failed export comes back as a Result holding a Failure, and exportErrorMessage turns that
 * Failure into the numbered text the export shows.
 */
#include "datafile/TableReports.h"
#include "datafile/ProbeDataSet.h"
#include "platform/FileDialogService.h"
#include "text/PrintZones.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace zerith;

namespace {

// Builds a one-probe set from triples of reading number, value and date, all with the same probe
// id and type. r[0] to r[2] are read unchecked, so every inner list needs at least three entries.
// The heading becomes the value column's heading in the export.
ProbeDataSet &tableOf(ProbeDataSet &set, const QList<QStringList> &readings, const QString &heading)
{
    QVector<ReadingRow> rows;
    for (const QStringList &r : readings)
        rows.append({r[0], r[1], r[2], QStringLiteral("TANK-01"), QStringLiteral("Metal Loss")});
    set.fill(rows, int(rows.size()), QStringLiteral("TANK-01"), heading);
    set.sortIncludedFirst();
    return set;
}

TEST(TableExport, WritesTheProbeHeadingsAndMonthFirstDates)
{
    ProbeDataSet set;
    tableOf(set, {{"1", "0.12", "25/03/00"}, {"2", "0.15", "25/04/00"}}, QStringLiteral("METAL LOSS (mils)"));
    // Excludes reading 2 only: the two arguments act as the first and last reading of a range, as
    // the (1, 3) call below shows.
    set.toggleExclusion(2, 2);
    const auto lines = tableExportLines(set);
    ASSERT_TRUE(lines);
    // The export swaps the first two date fields, so the stored 25/03/00 comes out as 03/25/00. An
    // included reading ends with an empty STATUS field and an excluded one with Excluded.
    EXPECT_EQ(*lines, (QStringList {"Probe ID:  TANK-01", "Probe Type:  Metal Loss", "",
                                    "READING #,METAL LOSS (mils),DATE (mm/dd/yy),STATUS", "1,0.12,03/25/00,",
                                    "2,0.15,04/25/00,Excluded"}));
    // Every line, an empty last one included, is followed by CR LF, so these two lines give a
    // followed by two CR LF pairs.
    EXPECT_EQ(crlfLines({QStringLiteral("a"), QString()}), QByteArray("a\r\n\r\n"));
}

TEST(TableExport, AnAllExcludedTableEndsEveryLineWithExcluded)
{
    ProbeDataSet set;
    tableOf(set, {{"1", "1", "1/2/00"}, {"2", "2", "2/2/00"}, {"3", "3", "3/2/00/extra"}}, QString());
    set.toggleExclusion(1, 3);
    const QStringList lines = tableExportLines(set).value();
    // Probe id, probe type, a blank line and the column line come first, so the three readings sit
    // at indexes 4 to 6 and the total is 7.
    ASSERT_EQ(lines.size(), 7);
    for (int i = 4; i < 7; ++i)
        EXPECT_TRUE(lines[i].endsWith(QLatin1String(",Excluded"))) << lines[i].toStdString();
    EXPECT_EQ(lines[6], QStringLiteral("3,3,2/3/00,Excluded")); // fields after the third are dropped
}

TEST(TableExport, ADateWithoutTwoSlashesCannotBeSwapped)
{
    ProbeDataSet set;
    // The second date uses dashes, so splitting on slashes yields a single field and the swap has
    // no second field to take. The whole export fails rather than returning the first reading
    // alone.
    tableOf(set, {{"1", "1", "1/2/00"}, {"2", "2", "2-2-00"}}, QString());
    const Result<QStringList> lines = tableExportLines(set);
    ASSERT_FALSE(lines);
    EXPECT_EQ(exportErrorMessage(lines.failure()), QStringLiteral("Error# 9\r\nSubscript out of range"));
}

// The export's numbered messages, made from the cause of a failed write.
TEST(TableExport, NumbersTheFileFailuresAsTheTableAlwaysHas)
{
    const QString inTmp = QStringLiteral("/tmp/export.csv");
    const struct
    {
        Failure failure;
        QString message;
    } cases[] = {
        {systemFailure(EACCES, inTmp), QStringLiteral("Error# 70\r\nPermission denied.  The file may be in use by\r\n"
                                                      "another program or may be write-protected.")},
        {systemFailure(ENOENT, QStringLiteral("/no/such/folder/export.csv")),
         QStringLiteral("Error# 76\r\nPath not found")},
        {systemFailure(ENOSPC, inTmp), QStringLiteral("Error# 57\r\nDevice I/O error")},
        {systemFailure(EISDIR, QStringLiteral("/tmp")), QStringLiteral("Error# 75\r\nPath/File access error")},
        {failureOf(files::FileProblem::NoFileName, QStringLiteral("/tmp/")),
         QStringLiteral("Error# 52\r\nBad file name or number")},
        {FileDialogResult {FileDialogResult::Status::Failed, {}, QStringLiteral("no dialog")}.failure(),
         QStringLiteral("Error# 75\r\nPath/File access error")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportErrorMessage(c.failure), c.message) << c.message.toStdString();
    // A character that cannot be written gives number 93, and the message names it by its code
    // point.
    const QString unwritable
        = exportErrorMessage(failureOf(files::FileProblem::UnwritableCharacter, inTmp, QStringLiteral("\u2713")));
    EXPECT_TRUE(unwritable.startsWith(QLatin1String("Error# 93\r\n"))) << unwritable.toStdString();
    EXPECT_TRUE(unwritable.contains(QLatin1String("U+2713"))) << unwritable.toStdString();
}

TEST(TablePrint, PlacesItemsInFourteenCharacterZones)
{
    // Zones are 14 columns wide. An item starts at its own zone unless the line already reaches
    // past that zone, in which case it goes to the next boundary. CORR RATE (mpy) is 15 characters
    // and ends at 29, past zone 3's column 28, so DATE starts at 42.
    EXPECT_EQ(placeInZones({{1, "Reading#"}, {2, "CORR RATE (mpy)"}, {3, "DATE (dd/mm/yy)"}}),
              QStringLiteral("Reading#      CORR RATE (mpy)             DATE (dd/mm/yy)"));
    // Zone 4 starts at 3 times 14, which is 42, when nothing before it runs that far.
    EXPECT_EQ(placeInZones({{1, "12"}, {2, "  5.20"}, {4, "25/03/00"}}).indexOf(QLatin1String("25/03/00")), 42);
    // An item exactly 14 long ends at the next zone's start, so y lands at 14. One 15 long pushes
    // y on to 28.
    EXPECT_EQ(placeInZones({{1, QString(14, 'x')}, {2, "y"}}).indexOf(QLatin1Char('y')), 14);
    EXPECT_EQ(placeInZones({{1, QString(15, 'x')}, {2, "y"}}).indexOf(QLatin1Char('y')), 28);
}

TEST(TablePrint, WritesValuesWithTheirPatterns)
{
    const struct
    {
        const char *value;
        const char *printed;
    } cases[] = {
        {"5.2", "  5.20"},
        {"abc", "  0.00"},
        {"-3.5", "-  3.50"},
        {"0.12345", "  0.1235"},
        {"12.345", " 12.345"},
        {"10", " 10.00"},
        {"99.999", " 99.999"},
        {"123.4", "123.40"},
        {"1000", "1000.00"},
        // Beyond the 32-bit range a value prints as a text without a number does.
        {"1e308", "  0.00"},
        {"-4e38", "  0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(printedValue(QString::fromLatin1(c.value)), QString::fromLatin1(c.printed)) << c.value;
}

TEST(TablePrint, PrintsTheReportLinesInGridOrder)
{
    ProbeDataSet set;
    tableOf(set, {{"1", "5.2", "25/03/00"}, {"2", "x", "26/03/00"}, {"3", "123.4", "27/03/00"}}, QString());
    set.toggleExclusion(1, 1); // excluded readings are printed too, without a mark, below the others
    const QList<PrintedLine> lines = tablePrintLines(set, QStringLiteral("TANK-01"), QStringLiteral("Metal Loss"));
    QStringList texts;
    for (const PrintedLine &line : lines)
        texts << line.text;
    const QString rule(74, QLatin1Char('-'));
    // Blank lines are single spaces, not empty strings. The probe line is built from the id and
    // type passed in, and the column headings sit between two 74-dash rules.
    EXPECT_EQ(texts.mid(0, 7), (QStringList {" ", "                        CORROSION DATA FILE",
                                             "              PROBE ID: TANK-01    PROBE TYPE: Metal Loss", " ", rule,
                                             "Reading#      CORR RATE (mpy)             DATE (dd/mm/yy)", rule}));
    // Reading 2 and reading 3 come first and excluded reading 1 comes last. The value x is not a
    // number, so it prints as 0.00. Dates go in zone 4 at column 42, because each value ends at
    // column 20.
    EXPECT_EQ(texts.mid(7, 3), (QStringList {"2               0.00                      26/03/00",
                                             "3             123.40                      27/03/00",
                                             "1               5.20                      25/03/00"}));
    // Seven heading lines, three rows and two footers make 12. Only the footers carry point size
    // 8.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[10].text, QStringLiteral("Generated by Zerith"));
    EXPECT_EQ(lines[10].pointSize, 8);
    EXPECT_EQ(lines[11].pointSize, 8);
    EXPECT_TRUE(lines[11].text.contains(QLatin1String("Veldrin Company")));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lines[i].pointSize, 0);
}

} // namespace
