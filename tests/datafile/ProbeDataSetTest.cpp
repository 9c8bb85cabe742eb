/*
 * Tests the table that shows one probe's readings taken from a reading table of several probes.
 * The checks cover which rows it takes, the heading its value column gets, how excluding readings
 * moves them below the included ones, and when charting is allowed. Each test fills the set, calls
 * sortIncludedFirst before any toggleExclusion, and reads the result back through cell, where row
 * 0 is the heading row and data rows count from 1. The last test checks excludeReadings against
 * excluding each matching included row by hand.
 */
#include "datafile/ProbeDataSet.h"

#include <gtest/gtest.h>

using namespace zerith;

namespace {

// A reading table of `count` readings of probe "P" (reading numbers 1..count), with readings
// of another probe in between.
QVector<ReadingRow> table(int count)
{
    QVector<ReadingRow> rows;
    for (int i = 1; i <= count; ++i) {
        // Each P row's value and date carry its reading number, so a test can tell which reading
        // landed in a row.
        rows.append({QString::number(i), QStringLiteral("0.%1").arg(i), QStringLiteral("%1/01/00").arg(i),
                     QStringLiteral("P"), QStringLiteral("LPR")});
        // The Q row repeats the P reading number, so taking rows of the wrong probe would show up
        // as duplicate numbers.
        rows.append({QString::number(i), QStringLiteral("9"), QStringLiteral("1/01/00"), QStringLiteral("Q"),
                     QStringLiteral("LPR")});
    }
    return rows;
}

QStringList readingNumbers(const ProbeDataSet &set)
{
    QStringList numbers;
    // Counts from 1 because row 0 holds the headings.
    for (int row = 1; row <= set.dataRows(); ++row)
        numbers << set.cell(row, ProbeDataSet::ReadingNumber);
    return numbers;
}

void open(ProbeDataSet &set, int count)
{
    const QVector<ReadingRow> rows = table(count);
    // Passes the whole table, so all `count` readings of P are taken and the Q rows between them
    // are skipped.
    set.fill(rows, int(rows.size()), QStringLiteral("P"), QStringLiteral("CORR RATE (mpy)"));
    set.sortIncludedFirst();
}

TEST(ProbeDataSet, ValueHeadingFollowsProbeTypeThenInstrument)
{
    const struct
    {
        const char *probeType;
        const char *instrument;
        const char *heading;
    } cases[] = {
        {"Galvanic", "KT2200E", "CURRENT (uA)"},        {"Potential", "KT4400E", "POTENTIAL (mV)"},
        {"Metal Loss", "KT2200E", "METAL LOSS (mils)"}, {"Metal Loss", "KT4400E", "METAL LOSS (mils)"},
        {"Metal Loss", "KT4410E", "METAL LOSS (mils)"}, {"Metal Loss", "kt4400e", "CORR RATE (mpy)"},
        {"LPR", "KT2200", "CORR RATE (mpy)"},           {"galvanic", "KT2200", "CORR RATE (mpy)"},
    };
    // "kt4400e" gives the corrosion-rate heading where "KT4400E" does not, so the instrument name
    // is matched with its case.
    for (const auto &c : cases)
        EXPECT_EQ(ProbeDataSet::valueHeading(QString::fromLatin1(c.probeType), QString::fromLatin1(c.instrument)),
                  QString::fromLatin1(c.heading))
            << c.probeType << " " << c.instrument;
}

TEST(ProbeDataSet, FillsTheChosenProbesRowsInFileOrder)
{
    ProbeDataSet set;
    const QVector<ReadingRow> rows = table(3);
    // Table rows 0 to 3 are P1, Q1, P2, Q2, so two P readings are taken and row 2 holds reading 2.
    set.fill(rows, 4, QStringLiteral("P"), QStringLiteral("CURRENT (uA)")); // only the first 4 table rows count
    EXPECT_EQ(set.dataRows(), 2);
    EXPECT_EQ(set.headings(), (QStringList {QStringLiteral("READING #"), QStringLiteral("CURRENT (uA)"),
                                            QStringLiteral("DATE (dd/mm/yy)"), QStringLiteral("PROBE ID"),
                                            QStringLiteral("PROBE TYPE"), QStringLiteral("STATUS")}));
    EXPECT_EQ(set.cell(2, ProbeDataSet::Value), QStringLiteral("0.2"));
    EXPECT_EQ(set.cell(2, ProbeDataSet::Status), QString());
    // A row past the last data row reads as an empty string.
    EXPECT_EQ(set.cell(3, 0), QString());
}

TEST(ProbeDataSet, ExcludedReadingsGoBelowTheIncludedOnesInReadingOrder)
{
    ProbeDataSet set;
    open(set, 10);
    set.toggleExclusion(3, 3);
    set.toggleExclusion(6, 6); // reading 7, now in row 6
    EXPECT_EQ(set.includedRows(), 8);
    EXPECT_EQ(readingNumbers(set).mid(0, 8), (QStringList {"1", "2", "4", "5", "6", "8", "9", "10"}));
    // Only the count is checked here, not the order of the two excluded rows.
    EXPECT_EQ(QStringList(readingNumbers(set).mid(8)).size(), 2);
    for (int row = 9; row <= 10; ++row) {
        EXPECT_EQ(set.cell(row, ProbeDataSet::Status), QStringLiteral("Excluded"));
        EXPECT_TRUE(set.cell(row, 0) == QLatin1String("3") || set.cell(row, 0) == QLatin1String("7"));
    }
    // Including one back puts it in its place again.
    const int row7 = set.cell(9, 0) == QLatin1String("7") ? 9 : 10;
    // Looks up whichever of rows 9 and 10 holds reading 7 and includes it again.
    set.toggleExclusion(row7, row7);
    EXPECT_EQ(set.includedRows(), 9);
    // The included readings are 1, 2, 4, 5, 6, 7, so reading 7 goes back to row 6.
    EXPECT_EQ(set.cell(6, 0), QStringLiteral("7"));
}

TEST(ProbeDataSet, ASelectionFlipsRowByRowWhicheverWayItWasMade)
{
    ProbeDataSet down;
    ProbeDataSet up;
    open(down, 6);
    open(up, 6);
    down.toggleExclusion(2, 4);
    // A range given high to low must act like the same range given low to high.
    up.toggleExclusion(4, 2);
    EXPECT_EQ(readingNumbers(down), readingNumbers(up));
    EXPECT_EQ(down.includedRows(), 3);

    // A mixed selection is inverted row by row: rows 3-5 hold excluded 2, 3, 4 and included 5.
    ProbeDataSet mixed;
    open(mixed, 6);
    mixed.toggleExclusion(2, 3); // readings 2 and 3 excluded
    ASSERT_EQ(readingNumbers(mixed).mid(0, 4), (QStringList {"1", "4", "5", "6"}));
    // Row 4 holds reading 6, which is included, and rows 5 and 6 hold the excluded readings 2 and
    // 3.
    mixed.toggleExclusion(4, 6); // 6 excluded, 2 and 3 back in
    EXPECT_EQ(mixed.includedRows(), 5);
    EXPECT_EQ(readingNumbers(mixed).mid(0, 5), (QStringList {"1", "2", "3", "4", "5"}));

    // The heading row is never toggled.
    mixed.toggleExclusion(0, 1);
    EXPECT_EQ(mixed.cell(0, ProbeDataSet::Status), QStringLiteral("STATUS"));
    // Row 0 is skipped and only row 1 is flipped, so the five included readings drop to four.
    EXPECT_EQ(mixed.includedRows(), 4);
}

TEST(ProbeDataSet, SortsReadingNumbersAsNumbers)
{
    ProbeDataSet set;
    QVector<ReadingRow> rows;
    // As strings these would sort as 10, 100, 2, 9, so this order catches a sort by text.
    for (const char *number : {"10", "9", "100", "2"})
        rows.append({QString::fromLatin1(number), QStringLiteral("1"), QStringLiteral("1/1/00"), QStringLiteral("P"),
                     QStringLiteral("LPR")});
    set.fill(rows, int(rows.size()), QStringLiteral("P"), QString());
    set.sortIncludedFirst();
    EXPECT_EQ(readingNumbers(set), (QStringList {"2", "9", "10", "100"}));
    // With every reading excluded they are still in reading order.
    set.toggleExclusion(1, 4);
    EXPECT_EQ(set.includedRows(), 0);
    EXPECT_EQ(readingNumbers(set), (QStringList {"2", "9", "10", "100"}));
}

TEST(ProbeDataSet, ChartingNeedsTwoIncludedReadings)
{
    ProbeDataSet one;
    open(one, 1);
    EXPECT_FALSE(one.chartEnabled());

    ProbeDataSet set;
    open(set, 4);
    EXPECT_TRUE(set.chartEnabled());
    // This leaves two readings included, which is still enough to chart.
    set.toggleExclusion(1, 2);
    EXPECT_TRUE(set.chartEnabled());
    // Row 1 now holds reading 3, the last but one included reading, so only one is left.
    set.toggleExclusion(1, 1);
    EXPECT_FALSE(set.chartEnabled());
    // Row 4 holds one of the excluded readings, so flipping it brings the count back to two.
    set.toggleExclusion(4, 4);
    EXPECT_TRUE(set.chartEnabled());
}

} // namespace

TEST(ProbeDataSet, ExcludingReadingsAtOnceEndsAsDoubleClickingEachInTurn)
{
    // Repeated reading numbers (kept inside a first block), a number given twice, a number
    // that is not there, and finally every reading excluded.
    QVector<ReadingRow> rows;
    // Reading number 2 appears three times, so a number can match several rows.
    for (const char *number : {"4", "1", "2", "2", "10", "3", "2", "9"})
        rows.append({QString::fromLatin1(number), QStringLiteral("0.%1").arg(rows.size()), QStringLiteral("1/01/00"),
                     QStringLiteral("P"), QStringLiteral("LPR")});
    const QList<QStringList> cases = {
        {QStringLiteral("2")},
        {QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("77"), QStringLiteral("10"), QStringLiteral("4")},
        {QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
         QStringLiteral("10")},
    };
    for (const QStringList &numbers : cases) {
        ProbeDataSet byHand;
        byHand.fill(rows, int(rows.size()), QStringLiteral("P"), QStringLiteral("CORR RATE (mpy)"));
        byHand.sortIncludedFirst();
        for (const QString &number : numbers) {
            for (int row = 1; row <= byHand.dataRows(); ++row) {
                // Only an included row is toggled, so a number given twice never includes a
                // reading again.
                if (byHand.cell(row, 0) == number && byHand.cell(row, ProbeDataSet::Status).isEmpty()) {
                    byHand.toggleExclusion(row, row);
                    // A toggle moves rows, so the scan starts over from row 1 after the loop's
                    // increment; in this way every included row with the number is excluded in
                    // turn.
                    row = 0;
                }
            }
        }
        ProbeDataSet atOnce;
        atOnce.fill(rows, int(rows.size()), QStringLiteral("P"), QStringLiteral("CORR RATE (mpy)"));
        atOnce.sortIncludedFirst();
        atOnce.excludeReadings(numbers);

        EXPECT_EQ(atOnce.includedRows(), byHand.includedRows()) << numbers.join(u',').toStdString();
        // Compares every cell, not just the counts, so both the order of rows and their status
        // must match.
        for (int row = 1; row <= byHand.dataRows(); ++row)
            for (int column = 0; column < ProbeDataSet::ColumnCount; ++column)
                EXPECT_EQ(atOnce.cell(row, column), byHand.cell(row, column))
                    << numbers.join(u',').toStdString() << " row " << row << " column " << column;
    }
}
