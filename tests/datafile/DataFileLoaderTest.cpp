/*
 * Checks DataFileLoader, which turns text data files into DataFileContents: blocks that each open
 * with a marker line, an instrument line, a memory line, labelled probe lines (probe life only for
 * some instruments), then comma-separated readings. Small helpers build such files in memory.
 * header() gives a block's lines, readings() gives numbered reading lines, and dataFile() joins
 * them with CR LF. loaded() runs loadBytes and records a refusal as a test failure. The tests
 * cover text encoding, E model rows, the rules for blocks and repeated readings, line ends, limits
 * on size and line length, refusal of other input, pipes and fifos, progress reports and randomly
 * damaged files.
 */
#include "datafile/DataFileLoader.h"
#include "datafile/ProbeDataSet.h"
#include "datafile/TableReports.h"
#include "files/TextFile.h"
#include "files/TrustedPath.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <utility>

#include <sys/stat.h>

using namespace zerith;

namespace {

// A data file from its lines, each ended by CR LF.
QByteArray dataFile(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// Lines of one block header, six lines long, or seven when probeLife is given; the probe life line
// then sits between the probe type and probe ID lines. The last line is the column heading, which
// has three commas, the count a reading line needs (see AFinalNonReadingLineIsParsedAsAReading).
QStringList header(const QString &instrument, const QString &probeType, const QString &probeId,
                   const QString &probeLife = {})
{
    QStringList lines {QStringLiteral("Veldrin Company"), instrument + QStringLiteral(" Corrosion Data Logger"),
                       QStringLiteral("Memory Download"), QStringLiteral("Probe Type: ") + probeType};
    if (!probeLife.isEmpty())
        lines << QStringLiteral("Probe Life: ") + probeLife;
    lines << QStringLiteral("Probe ID: ") + probeId << QStringLiteral("Reading#,Value,Date,Time");
    return lines;
}

// Line i reads "i,value,day/01/00,08:00" with day = firstDay + i - 1, so readings(2) gives
// "1,0.1,1/01/00,08:00" and "2,0.1,2/01/00,08:00". The day is not kept within a month:
// readings(40) writes days up to 40.
QStringList readings(int count, const QString &value = QStringLiteral("0.1"), int firstDay = 1)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1,%2,%3/01/00,08:00").arg(i).arg(value).arg(firstDay + i - 1);
    return lines;
}

// The loader is returned even when the load failed, after a non-fatal failure carrying the cause
// text, so the caller can still inspect its contents.
DataFileLoader loaded(const QByteArray &bytes)
{
    DataFileLoader loader;
    const Result<void> done = loader.loadBytes(bytes);
    EXPECT_TRUE(done) << (done ? std::string() : done.failure().causeText().toStdString());
    return loader;
}

// The order of the five fields, as the tests below use them: reading number, value, date, probe
// ID, probe type. The time of a reading is not kept.
ReadingRow row(const char *a, const char *b, const char *c, const char *d, const char *e)
{
    return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c), QString::fromLatin1(d),
            QString::fromLatin1(e)};
}

// Data files are text in Windows-1252, as the program writes its files: a probe ID read
// from one is exported with the bytes it came with, unassigned bytes included.
TEST(DataFileLoader, ReadsWindows1252AndExportsTheSameBytes)
{
    QByteArray bytes = dataFile(header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("@")));
    // The ID's bytes are patched in after the lines are encoded, so the file holds exactly these
    // bytes whatever the Latin-1 step would do with them.
    bytes.replace("Probe ID: @", "Probe ID: T\x80-\x9d\xe9");
    bytes += dataFile(readings(2));
    const DataFileLoader loader = loaded(bytes);
    // The text the loader is expected to give the patched bytes; the export must turn it back into
    // the same bytes.
    const QString id = QString::fromUtf8("T\u20ac-\u009d\u00e9");
    EXPECT_EQ(loader.contents().probeId, id);
    ProbeDataSet table;
    // The whole file's rows go into the table under the same ID, with a column heading, which
    // gives the export a probe ID line to write.
    table.fill(loader.contents().rows, int(loader.contents().rows.size()), id, QStringLiteral("CORR RATE (mpy)"));
    const auto lines = tableExportLines(table);
    ASSERT_TRUE(lines);
    const std::optional<QByteArray> exported = crlfLines(*lines);
    ASSERT_TRUE(exported);
    // The export writes two spaces after the colon, then the ID's original bytes.
    EXPECT_TRUE(exported->startsWith("Probe ID:  T\x80-\x9d\xe9\r\n"));
}

TEST(DataFileLoader, ReadsAnEModelBlockWithItsProbeLifeAndExtraField)
{
    const DataFileLoader loader = loaded(dataFile(
        header(QStringLiteral("KT4400E"), QStringLiteral("Metal Loss"), QStringLiteral("TANK-01"), QStringLiteral("10"))
        + QStringList {QStringLiteral("1,19,0.106,25/03/00,08:00"), QStringLiteral("2,6,0.114,26/03/00,08:00")}));
    const DataFileContents &c = loader.contents();
    EXPECT_EQ(c.instrumentType, QStringLiteral("KT4400E"));
    EXPECT_EQ(c.probeType, QStringLiteral("Metal Loss"));
    EXPECT_EQ(c.probeLife, QStringLiteral("10"));
    EXPECT_EQ(c.probeId, QStringLiteral("TANK-01"));
    ASSERT_EQ(c.rows.size(), 2);
    EXPECT_EQ(c.rows[0], row("1", "0.106", "25/03/00", "TANK-01", "Metal Loss"));
    EXPECT_EQ(c.rows[1], row("2", "0.114", "26/03/00", "TANK-01", "Metal Loss"));
}

TEST(DataFileLoader, ReadsOtherInstrumentsWithoutProbeLife)
{
    const DataFileLoader loader
        = loaded(dataFile(header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1"))
                          + QStringList {QStringLiteral("1,0.5,25/03/00,08:00,extra,fields")}));
    EXPECT_TRUE(loader.contents().probeLife.isEmpty());
    EXPECT_EQ(loader.contents().rows.value(0), row("1", "0.5", "25/03/00", "P1", "LPR"));
    // The E models are named exactly; another letter case is another instrument.
    const DataFileLoader lower
        = loaded(dataFile(header(QStringLiteral("kt4400e"), QStringLiteral("LPR"), QStringLiteral("P1"))
                          + QStringList {QStringLiteral("1,0.5,25/03/00,")}));
    // Read as a non-E line, the second field is the value.
    EXPECT_EQ(lower.contents().rows.value(0)[1], QStringLiteral("0.5"));
}

TEST(DataFileLoader, ListsProbesInFileOrderAndDropsRepeatsOfLaterBlocks)
{
    DataFileLoader loader;
    // A sample file with three blocks, the third a copy of GAL-7's block.
    ASSERT_TRUE(loader.load(QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt")));
    const DataFileContents &c = loader.contents();
    EXPECT_EQ(c.probeIds, (QStringList {QStringLiteral("GAL-7"), QStringLiteral("LPR-2")}));
    // 12 rows for GAL-7 plus 15 for LPR-2; the third block adds none.
    EXPECT_EQ(c.rows.size(), 12 + 15); // the third block repeats GAL-7's readings
    EXPECT_EQ(c.rows[0][1], QStringLiteral("0.105"));
    // The last block header wins.
    EXPECT_EQ(c.instrumentType, QStringLiteral("KT2200"));
    EXPECT_EQ(c.probeType, QStringLiteral("Galvanic"));
    EXPECT_EQ(c.probeId, QStringLiteral("GAL-7"));
}

TEST(DataFileLoader, KeepsRepeatsInsideTheFirstBlockAndAcrossABlankLine)
{
    const QStringList block = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1"));
    // A blank line inside the readings neither ends the block nor starts the duplicate test.
    const DataFileLoader loader
        = loaded(dataFile(block
                          + QStringList {QStringLiteral("1,0.1,1/1/00,"), QStringLiteral("1,0.1,1/1/00,"), QString(),
                                         QStringLiteral("1,0.2,1/1/00,")}));
    // Inside the first block nothing is dropped, not even the repeat, so all three lines are rows.
    EXPECT_EQ(loader.contents().rows.size(), 3);

    // The same block twice: the second copy adds nothing; the probe is listed once.
    const DataFileLoader twice = loaded(dataFile(block + readings(5) + block + readings(5) + readings(7)));
    EXPECT_EQ(twice.contents().rows.size(), 7);
    EXPECT_EQ(twice.contents().probeIds, QStringList {QStringLiteral("P1")});

    // Two blank lines in a row: the second one is skipped as a non-reading line, which
    // starts the duplicate test, so a repeat after it is dropped.
    const DataFileLoader gap = loaded(dataFile(
        block + QStringList {QStringLiteral("1,0.1,1/1/00,"), QString(), QString(), QStringLiteral("1,0.1,1/1/00,")}));
    EXPECT_EQ(gap.contents().rows.size(), 1);
}

TEST(DataFileLoader, AnyLineStartingWithTheMarkersFirstTwoCharactersStartsABlock)
{
    const QStringList lines
        = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("A")) + readings(2)
          + QStringList {QStringLiteral("Very different text"), QStringLiteral("KT2200 x"), QString(),
                         QStringLiteral("Probe Type: Potential"), QStringLiteral("Probe ID: B")}
          + readings(3);
    const DataFileLoader loader = loaded(dataFile(lines));
    // Two blocks, so two probes. The file level probe type comes from the later block.
    EXPECT_EQ(loader.contents().probeIds, (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(loader.contents().probeType, QStringLiteral("Potential"));
}

TEST(DataFileLoader, AcceptsLineFeedOrCarriageReturnLineEnds)
{
    const QStringList lines
        = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1")) + readings(3);
    for (const char *end : {"\n", "\r"}) {
        // Lines joined with a bare LF or a bare CR, with no line end after the last reading.
        const QByteArray bytes = lines.join(QString::fromLatin1(end)).toLatin1();
        // The failure message names the line end by its character code.
        EXPECT_EQ(loaded(bytes).contents().rows.size(), 3) << int(end[0]);
    }
}

TEST(DataFileLoader, BlankLinesAtTheEndEndTheFile)
{
    // A saved capture whose instrument ended with a blank line ends with two of them.
    const QStringList lines
        = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1")) + readings(3);
    for (const QStringList &blanks : {QStringList {QString()}, QStringList {QString(), QString()},
                                      QStringList {QString(), QStringLiteral("  "), QString()}}) {
        const DataFileLoader loader = loaded(dataFile(lines + blanks));
        // None of the trailing lines becomes a reading or a refusal: the count stays at three.
        EXPECT_EQ(loader.contents().rows.size(), 3) << blanks.size();
    }
}

TEST(DataFileLoader, AFinalNonReadingLineIsParsedAsAReading)
{
    const QStringList block = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1"));
    // The column heading line has three commas, so it becomes a reading.
    const DataFileLoader loader = loaded(dataFile(block));
    ASSERT_EQ(loader.contents().rows.size(), 1);
    EXPECT_EQ(loader.contents().rows[0][0], QStringLiteral("Reading#"));
}

TEST(DataFileLoader, FindDataLooksOnlyAtTheFirstRows)
{
    const QStringList block = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1"));
    // Reading 1 appears at row 1 and again at row 4; reading 3 only at row 3.
    const DataFileLoader loader = loaded(dataFile(block + readings(3) + readings(1)));
    EXPECT_TRUE(loader.findData(4, QStringLiteral("1"), QStringLiteral("1/01/00"), QStringLiteral("P1")));
    EXPECT_TRUE(loader.findData(1, QStringLiteral("1"), QStringLiteral("1/01/00"), QStringLiteral("P1")));
    // n = 0 searches no rows.
    EXPECT_FALSE(loader.findData(0, QStringLiteral("1"), QStringLiteral("1/01/00"), QStringLiteral("P1")));
    // Reading 3 is the third row, beyond the two searched.
    EXPECT_FALSE(loader.findData(2, QStringLiteral("3"), QStringLiteral("3/01/00"), QStringLiteral("P1")));
    EXPECT_TRUE(loader.findData(3, QStringLiteral("3"), QStringLiteral("3/01/00"), QStringLiteral("P1")));
    // The probe ID is compared with letter case.
    EXPECT_FALSE(loader.findData(4, QStringLiteral("1"), QStringLiteral("1/01/00"), QStringLiteral("p1")));
}

TEST(DataFileLoader, HoldsTenThousandReadingsButNotOneMore)
{
    const QStringList block = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1"));
    EXPECT_EQ(loaded(dataFile(block + readings(10000))).contents().rows.size(), 10000);
    DataFileLoader loader;
    // One reading past the 10000 that fit, and the whole load is refused.
    EXPECT_FALSE(loader.loadBytes(dataFile(block + readings(10001))));
}

TEST(DataFileLoader, RefusesFilesThatAreNotCorrosionDataFiles)
{
    const QStringList block = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1"));
    // A block of a model whose readings need one comma more.
    const QStringList eBlock
        = header(QStringLiteral("KT2200E"), QStringLiteral("Metal Loss"), QStringLiteral("P1"), QStringLiteral("5"));
    // A fixed seed gives the same binary bytes on every run.
    QRandomGenerator random(7);
    QByteArray binary(4096, '\0');
    for (char &byte : binary)
        byte = char(random.bounded(256));
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"no marker", dataFile(block.mid(1) + readings(2))},
        {"marker with a trailing blank",
         dataFile(QStringList {QStringLiteral("Veldrin Company ")} + block.mid(1) + readings(2))},
        {"header cut short", dataFile(block.mid(0, 3))},
        {"instrument line without a blank",
         dataFile(QStringList {block[0], QStringLiteral("KT2200")} + block.mid(2) + readings(1))},
        {"label line without a colon",
         dataFile(QStringList {block[0], block[1], block[2], QStringLiteral("Probe Type LPR")} + block.mid(4)
                  + readings(1))},
        {"probe ID line without a colon",
         dataFile(block.mid(0, 4) + QStringList {QStringLiteral("Probe ID P1")} + readings(1))},
        {"reading line with too few commas", dataFile(block + QStringList {QStringLiteral("1,0.1,1/1/00")})},
        {"E model reading with too few commas", dataFile(eBlock + QStringList {QStringLiteral("1,0.1,1/1/00,08:00")})},
        {"header without readings", dataFile(block.mid(0, 5) + QStringList {QStringLiteral("no readings here")})},
        {"marker only", dataFile({QStringLiteral("Veldrin Company")})},
        {"binary garbage", binary},
        {"one long line", QByteArray(5 * 1024 * 1024, 'x')},
    };
    // A new loader for each case, so no earlier load can affect the result.
    for (const auto &c : cases) {
        DataFileLoader loader;
        const Result<void> done = loader.loadBytes(c.bytes);
        ASSERT_FALSE(done) << c.what;
        EXPECT_EQ(done.failure().cause, DataFileProblem::NotADataFile) << c.what;
        EXPECT_FALSE(done.failure().detail.isEmpty()) << c.what;
    }
}

TEST(DataFileLoader, SkipsAByteOrderMark)
{
    const QStringList lines
        = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1")) + readings(2);
    const DataFileLoader loader = loaded("\xEF\xBB\xBF" + dataFile(lines));
    EXPECT_EQ(loader.contents().probeIds, QStringList {QStringLiteral("P1")});
    EXPECT_EQ(loader.contents().rows.size(), 2);
}

namespace {

// A device that runs out of memory after its first chunk, as a read would under a memory limit.
class ExhaustedDevice final : public QIODevice
{
public:
    explicit ExhaustedDevice(QByteArray first)
        : m_first(std::move(first))
    {
        // Opened here so that loadDevice can read from it at once.
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        if (m_first.isEmpty())
            throw std::bad_alloc();
        // Gives at most the requested size and drops what it gave, so a small buffer drains the
        // bytes over several reads before the throw.
        const qint64 n = qMin<qint64>(size, m_first.size());
        memcpy(data, m_first.constData(), size_t(n));
        m_first.remove(0, n);
        return n;
    }
    // Writes are refused; the loader only reads.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_first;
};

} // namespace

TEST(DataFileLoader, RefusesEndlessOrHugeInputWithBoundedMemory)
{
    QTemporaryDir dir;
    // A file of short lines far beyond what any data file holds (the marker comes too late).
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1 Mi repeats of a three-byte line, about 3 MiB per write.
        const QByteArray block = QByteArray("x\r\n").repeated(1024 * 1024);
        // The loop writes until the count passes MaxFileBytes, so the marker only starts after the
        // limit.
        for (qint64 written = 0; written <= DataFileLoader::MaxFileBytes; written += block.size())
            ASSERT_EQ(file.write(block), block.size());
        file.write("Veldrin Company\r\n");
    }
    // A gigabyte on one line, without a byte of it on the disk.
    const QString oneLine = dir.filePath(QStringLiteral("one-line.txt"));
    {
        QFile file(oneLine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A 1 GiB file of zero bytes, which holds no line end.
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    // A file too long, a line too long, and an endless device: each must be refused with a cause.
    for (const QString &path : {huge, oneLine, QStringLiteral("/dev/zero")}) {
        DataFileLoader loader;
        const Result<void> done = loader.load(path);
        ASSERT_FALSE(done) << path.toStdString();
        EXPECT_FALSE(done.failure().causeText().isEmpty());
    }

    // A line just longer than any data file line is refused; one at the limit is read.
    const QStringList block
        = header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1")) + readings(1);
    DataFileLoader loader;
    // One character over MaxLineLength is refused.
    EXPECT_FALSE(loader.loadBytes(dataFile(block + QStringList {QString(DataFileLoader::MaxLineLength + 1, u'9')})));
    // The same after readings that fill more than the first chunk read (so that the line
    // before has been read into memory used again): refused, nothing read twice.
    const Result<void> longLine
        = loader.loadBytes(dataFile(header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1"))
                                    + readings(4000) + QStringList {QString(DataFileLoader::MaxLineLength + 1, u'9')}));
    ASSERT_FALSE(longLine);
    EXPECT_EQ(longLine.failure().detail, QStringLiteral("a line is longer than any line of a data file"));
    // The refused load may leave some rows, but never more than the file's readings.
    EXPECT_LE(loader.contents().rows.size(), 4000);
    // The 14-character prefix "2,0.1,2/01/00," plus MaxLineLength - 14 characters gives a line of
    // exactly MaxLineLength, which must load as a second row.
    const QString longest = QStringLiteral("2,0.1,2/01/00,") + QString(DataFileLoader::MaxLineLength - 14, u'x');
    EXPECT_EQ(loaded(dataFile(block + QStringList {longest})).contents().rows.size(), 2);

    // Running out of memory while reading is a failed load, not the end of the program.
    ExhaustedDevice exhausted(dataFile(block));
    // The same loader is used again, and its rows from the earlier refused load must be gone after
    // this failure.
    const Result<void> exhaustedLoad = loader.loadDevice(exhausted);
    ASSERT_FALSE(exhaustedLoad);
    EXPECT_EQ(exhaustedLoad.failure().causeText(), QStringLiteral("out of memory"));
    EXPECT_TRUE(loader.contents().rows.isEmpty());
}

// A file that can be read only once, such as a pipe (`zerith-cli probes /dev/stdin`, a
// shell's <(...)), loads as the same bytes in a file do; one beyond the largest data file is
// refused.
TEST(DataFileLoader, ReadsAPipeWhenAskedAsItReadsAFile)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // A named pipe; opening it for writing blocks until a reader opens it, and the other way
    // round.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QByteArray bytes
        = dataFile(header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1")) + readings(40)
                   + header(QStringLiteral("KT2200"), QStringLiteral("ER"), QStringLiteral("P2")) + readings(3));
    // The writer thread sends the file, then `extra` bytes of 1 MiB space filler. It stops as soon
    // as a write falls short, which is when the loader has closed its end.
    auto loadThroughPipe = [&](qint64 extra) {
        std::thread writer([&] {
            QFile out(pipe);
            if (!out.open(QIODevice::WriteOnly))
                return;
            out.write(bytes);
            const QByteArray filler(1024 * 1024, ' ');
            for (qint64 written = 0; written < extra; written += filler.size())
                if (out.write(filler) != filler.size())
                    return; // the reader has gone
        });
        DataFileLoader loader;
        // Without this setting a fifo is refused unopened (see the next test).
        loader.setReadsStreams(true);
        const bool loadedOk = loader.load(pipe).ok();
        // Joined only after the load, since the writer blocks until the loader opens the pipe.
        writer.join();
        return std::make_pair(loadedOk, loader.contents());
    };

    const auto [ok, contents] = loadThroughPipe(0);
    const DataFileLoader fromFile = loaded(bytes);
    ASSERT_TRUE(ok);
    EXPECT_EQ(contents.probeIds, fromFile.contents().probeIds);
    EXPECT_EQ(contents.rows, fromFile.contents().rows);
    // 40 + 3 readings, the same rows as the bytes give when loaded from memory.
    EXPECT_EQ(contents.rows.size(), 43);

    // The writer of a refused pipe finds its reader gone (EPIPE rather than the signal).
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    // Filler of MaxFileBytes puts the stream over the limit, so the load is refused.
    EXPECT_FALSE(loadThroughPipe(DataFileLoader::MaxFileBytes).first);
    std::signal(SIGPIPE, previous);
}

// A window never waits on a fifo: it is refused before it is opened. The command line, which
// may be given one, waits a few seconds for a writer and then says that nothing came.
TEST(DataFileLoader, AFifoWithoutAWriterIsRefusedOrGivenUpOn)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    DataFileLoader windows;
    const Result<void> byWindows = windows.load(fifo);
    ASSERT_FALSE(byWindows);
    // A loader that does not read streams refuses the fifo as not a regular file.
    EXPECT_EQ(byWindows.failure().cause, files::FileProblem::NotARegularFile);

    DataFileLoader commandLine;
    commandLine.setReadsStreams(true);
    const Result<void> byCommandLine = commandLine.load(fifo);
    ASSERT_FALSE(byCommandLine);
    // With streams allowed it opens the fifo, finds no writer and reports that nothing arrived.
    EXPECT_EQ(byCommandLine.failure().cause, files::FileProblem::NothingArrived);
}

TEST(DataFileLoader, ReportsFilesThatCannotBeRead)
{
    QTemporaryDir dir;
    DataFileLoader loader;
    // An empty path is refused.
    EXPECT_FALSE(loader.load(QString()));
    const Result<void> missing = loader.load(dir.filePath(QStringLiteral("missing.txt")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().cause, std::errc::no_such_file_or_directory);
    // The failure names the path it was about.
    EXPECT_EQ(missing.failure().subject, dir.filePath(QStringLiteral("missing.txt")));
    const Result<void> folder = loader.load(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.failure().cause, std::errc::is_a_directory);
}

TEST(DataFileLoader, ReportsProgressUpToTheFileLength)
{
    const QByteArray bytes
        = dataFile(header(QStringLiteral("KT2200"), QStringLiteral("LPR"), QStringLiteral("P1")) + readings(20));
    // -1 marks values no callback has set yet; any progress value passes the first rising check.
    qint64 maximum = -1;
    qint64 last = -1;
    bool rising = true;
    QStringList headers;
    DataFileLoader::Observer observer;
    // started gives the full length, progress gives values that must never fall, and header gets
    // each block's instrument and probe type.
    observer.started = [&](qint64 m) { maximum = m; };
    observer.progress = [&](qint64 value) {
        rising = rising && value >= last;
        last = value;
    };
    observer.header = [&](const QString &instrument, const QString &probeType) { headers << instrument + probeType; };
    DataFileLoader loader;
    ASSERT_TRUE(loader.loadBytes(bytes, observer));
    // The maximum is the byte count, and the last progress value reaches it.
    EXPECT_EQ(maximum, bytes.size());
    EXPECT_EQ(last, bytes.size());
    EXPECT_TRUE(rising);
    // One block, so exactly one header call.
    EXPECT_EQ(headers, QStringList {QStringLiteral("KT2200LPR")});
}

// Randomly damaged copies of a valid file either load or are refused; none crashes or hangs.
TEST(DataFileLoader, SurvivesRandomlyMutatedFiles)
{
    QFile sample(QStringLiteral(ZERITH_SAMPLES "/er-probe-kt4400e.txt"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray original = sample.readAll();
    // A fixed seed makes the 400 damaged copies the same on every run.
    QRandomGenerator random(20261212);
    int loadedCount = 0;
    for (int i = 0; i < 400; ++i) {
        QByteArray bytes = original;
        // bounded(8) is 0 to 7, so each copy gets 1 to 8 edits.
        const int edits = 1 + int(random.bounded(8));
        // The loop stops once the bytes are empty, where no edit position can be chosen.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = int(random.bounded(int(bytes.size())));
            switch (random.bounded(4)) {
            case 0:
                // Overwrite one byte, remove 1 to 40 bytes, insert a copy of 0 to 79 bytes from
                // elsewhere, or insert one of the five separator characters.
                bytes[at] = char(random.bounded(256));
                break;
            case 1:
                bytes.remove(at, 1 + int(random.bounded(40)));
                break;
            case 2:
                bytes.insert(at, bytes.mid(int(random.bounded(int(bytes.size()))), int(random.bounded(80))));
                break;
            default:
                bytes.insert(at, "\r\n,/:"[random.bounded(5)]);
                break;
            }
        }
        DataFileLoader loader;
        // A loaded copy must name a probe and stay within Capacity; a refused one must give a
        // cause.
        if (const Result<void> done = loader.loadBytes(bytes)) {
            ++loadedCount;
            EXPECT_FALSE(loader.contents().probeIds.isEmpty());
            EXPECT_LE(loader.contents().rows.size(), DataFileLoader::Capacity);
        } else {
            EXPECT_FALSE(done.failure().causeText().isEmpty());
        }
    }
    // At least one damaged copy must still load, so the accepting path is exercised too.
    EXPECT_GT(loadedCount, 0);
}

} // namespace
