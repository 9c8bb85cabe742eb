// zerith-cli life and chart: a probe's remaining life, and its chart saved as a picture by the
// real program (which loads its drawing for that command alone).

#include "cli/CliRun.h"
#include "support/PictureFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// Path of the zerith-cli program, fixed at build time; runProgram starts it as a separate process,
// while runCli from CliRun.h calls the command code inside this test process.
const QString Cli = QStringLiteral(ZERITH_CLI);
// Metal loss sample with probe TANK-01 and 24 readings; the later tests count on that number and
// on its dates, first 2000-03-25 and last 2000-04-17.
const QString ErProbe = QStringLiteral(ZERITH_SAMPLES "/er-probe-kt4400e.txt");
// Sample holding probes GAL-7 and LPR-2; GAL-7 gives galvanic readings, which have no remaining
// life.
const QString TwoProbes = QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt");

// Outcome of a real process run, kept as raw bytes; code stays -1 when the program did not finish
// in time, so every ASSERT_EQ(code, 0) then fails and prints the empty error text.
struct Finished
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program with these arguments and blocks until it ends, reading stdout and stderr only
// after it has finished.
Finished runProgram(const QStringList &arguments)
{
    QProcess process;
    process.start(Cli, arguments);
    Finished finished;
    // Gives up after 60 seconds and returns the default Finished, with code -1 and nothing read.
    if (!process.waitForFinished(60000))
        return finished;
    finished.code = process.exitCode();
    finished.out = process.readAllStandardOutput();
    finished.err = process.readAllStandardError();
    return finished;
}

// A PNG's width and height, from its header.
QSize pngSize(const QByteArray &png)
{
    // Checks the 8-byte PNG signature and that the bytes reach past the height field; on a short
    // or non-PNG buffer it returns an invalid QSize, which never equals an expected size.
    if (!png.startsWith("\x89PNG\r\n\x1a\n") || png.size() < 24)
        return {};
    // The IHDR chunk follows the signature, so width sits big-endian at byte 16 and height at byte
    // 20; for a 1200x700 picture they read 0x000004B0 = 1200 and 0x000002BC = 700.
    return QSize(qFromBigEndian<qint32>(png.constData() + 16), qFromBigEndian<qint32>(png.constData() + 20));
}

// Runs the life command in-process, on all readings, on a row range, and on a galvanic probe that
// is refused.
TEST(CliLife, TellsTheLifeUsedAndItsEnd)
{
    const CliRun life = runCli({QStringLiteral("life"), ErProbe, QStringLiteral("TANK-01")});
    ASSERT_EQ(life.code, 0) << life.err;
    // The figures agree with the stats test: the last reading of 0.292 mils is 2.92 % of the
    // 10-mil element, printed 2.9, and the 9.708 mils left at 0.0088896 mils a day last about 1092
    // days past 2000-04-17.
    EXPECT_EQ(life.out, "Life used: 2.9 %\n"
                        "At the trend's rate the element is used up around 2003-04-14 (in 1092 days)\n");
    // --rows takes the chart's range: the first five readings end at 0.119 mils.
    const CliRun early = runCli(
        {QStringLiteral("life"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--rows"), QStringLiteral("1-5")});
    // rfind with a start of 0 can match only at position 0, so the check below tests that the
    // output begins with the header; 0.119 of 10 mils is 1.19 %, printed 1.2.
    ASSERT_EQ(early.code, 0) << early.err;
    // ... and the lines say which readings they stand on.
    EXPECT_EQ(early.out.rfind("Over the 5 readings charted, 2000-03-25 to 2000-03-29, of 24:\nLife used: 1.2 %\nAt the "
                              "trend",
                              0),
              0u)
        << early.out;

    // A galvanic probe fails with code 1 and its reason on stderr, and stdout stays empty.
    const CliRun galvanic = runCli({QStringLiteral("life"), TwoProbes, QStringLiteral("GAL-7")});
    EXPECT_EQ(galvanic.code, 1);
    EXPECT_EQ(galvanic.err, "The remaining life is only worked out for metal loss data.\n");
    EXPECT_TRUE(galvanic.out.empty());
}

#ifdef ZERITH_WITH_WIDGETS
// Writes SVG, PNG and PDF charts with the real program, then checks their contents, their sizes,
// and that a failed write adds no file.
TEST(CliChart, WritesThePictureSaveChartAsWrites)
{
    // Every file goes into this folder, so the count of files at the end sees everything the runs
    // left.
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("tank.svg"));
    const Finished drawing
        = runProgram({QStringLiteral("chart"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--out"), svg});
    ASSERT_EQ(drawing.code, 0) << drawing.err.toStdString();
    EXPECT_TRUE(drawing.out.isEmpty());
    // Any text on stderr, whether a warning or a message, fails this check.
    EXPECT_TRUE(drawing.err.isEmpty()) << "nothing but the command's own messages: " << drawing.err.toStdString();
    bool wellFormed = false;
    // svgText sets wellFormed and returns the text shown in the drawing, which is searched below
    // for the title, the axis title and the first date.
    const QString words = svgText(svg, &wellFormed);
    EXPECT_TRUE(wellFormed);
    for (const char *shown :
         {"Probe ID: TANK-01 Probe Type: Metal Loss Probe Life: 10 mils", "METAL LOSS (mils)", "2000-03-25"})
        EXPECT_TRUE(words.contains(QLatin1String(shown))) << shown << "\n" << words.toStdString();

    const QString png = dir.filePath(QStringLiteral("tank.png"));
    const Finished picture = runProgram({QStringLiteral("chart"), ErProbe, QStringLiteral("TANK-01"),
                                         QStringLiteral("--out"), png, QStringLiteral("--size"),
                                         QStringLiteral("1200x700"), QStringLiteral("--rows"), QStringLiteral("5-20")});
    ASSERT_EQ(picture.code, 0) << picture.err.toStdString();
    // The PNG takes the pixel size given by --size exactly.
    EXPECT_EQ(pngSize(readAll(png)), QSize(1200, 700));
    // Same path and no --size: the file must be overwritten at the default size, not kept from the
    // run before.
    const Finished twice
        = runProgram({QStringLiteral("chart"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--out"), png});
    ASSERT_EQ(twice.code, 0) << twice.err.toStdString();
    EXPECT_EQ(pngSize(readAll(png)), QSize(1600, 1000)) << "twice the chart's first size, replaced";

    // --exclude 24 drops the last reading, dated 2000-04-17, so that date must not appear in the
    // page text.
    const QString pdf = dir.filePath(QStringLiteral("tank.pdf"));
    const Finished page = runProgram({QStringLiteral("chart"), ErProbe, QStringLiteral("TANK-01"),
                                      QStringLiteral("--out"), pdf, QStringLiteral("--exclude"), QStringLiteral("24")});
    ASSERT_EQ(page.code, 0) << page.err.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 1);
    // The page is wider than it is tall.
    EXPECT_GT(pdfPageSize(pdf).width(), pdfPageSize(pdf).height());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Probe ID: TANK-01"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2000-04-17"))) << "reading 24 (17 April) excluded";

    // What cannot be written is said, and nothing is left behind.
    const QString nowhere = dir.filePath(QStringLiteral("missing/tank.svg"));
    // The folder "missing" does not exist, so the write must fail.
    const Finished refused
        = runProgram({QStringLiteral("chart"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--out"), nowhere});
    EXPECT_EQ(refused.code, 1);
    // The error message names the path that could not be written.
    EXPECT_TRUE(refused.err.contains(nowhere.toUtf8())) << refused.err.toStdString();
    // Three files: tank.svg, tank.png and tank.pdf; Hidden is included so that a hidden file left
    // by the failed write would also be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Saved charts stay sharp: an SVG of shapes and text, not pictures of pixels; a PDF takes only
// the proportions of --size and holds the whole title at every size it accepts, refusing
// with the reason the proportions a page cannot hold the chart legibly in.
TEST(CliChart, PicturesAreShapesAndAPdfHoldsItsWholeTitle)
{
    // Checks that the SVG is made of vector elements, then which --size values a PDF accepts and
    // which it refuses.
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("tank.svg"));
    const Finished drawing
        = runProgram({QStringLiteral("chart"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--out"), svg,
                      QStringLiteral("--size"), QStringLiteral("1600x1000")});
    ASSERT_EQ(drawing.code, 0) << drawing.err.toStdString();
    // No embedded raster image, and one circle element per reading.
    EXPECT_EQ(svgElementCount(svg, QStringLiteral("image")), 0);
    EXPECT_EQ(svgElementCount(svg, QStringLiteral("circle")), 24) << "a marker on each of the 24 readings";

    const QString title = QStringLiteral("Probe ID: TANK-01 Probe Type: Metal Loss Probe Life: 10 mils");
    // Accepted sizes include both ends of the 16 to 10000 range and a portrait 1000x1600; each one
    // still gives a landscape page.
    for (const char *size : {"800x500", "400x250", "16x16", "10000x10000", "1000x1600", "5000x1000", "10000x6250"}) {
        // Each size gets its own file name, so no run sees a file written by another.
        const QString pdf = dir.filePath(QStringLiteral("tank-%1.pdf").arg(QLatin1String(size)));
        const Finished page = runProgram({QStringLiteral("chart"), ErProbe, QStringLiteral("TANK-01"),
                                          QStringLiteral("--out"), pdf, QStringLiteral("--size"), QLatin1String(size)});
        ASSERT_EQ(page.code, 0) << size << ": " << page.err.toStdString();
        EXPECT_EQ(pdfPageCount(pdf), 1) << size;
        EXPECT_GT(pdfPageSize(pdf).width(), pdfPageSize(pdf).height()) << size;
        // simplified() turns each run of whitespace into one blank, so the title still matches
        // when the PDF text breaks it across runs or lines.
        const QString text = pdfText(pdf).simplified();
        for (const QString &word : {title, QStringLiteral("METAL LOSS (mils)"), QStringLiteral("Date")})
            EXPECT_TRUE(text.contains(word)) << size << ": " << word.toStdString() << " in: " << text.toStdString();
        EXPECT_EQ(pdfImageCount(pdf), 0) << size;
    }
    // These proportions are refused with code 1, and no PDF may be left behind.
    for (const char *size : {"10000x16", "16x10000", "5000x500", "1000x2000"}) {
        const QString pdf = dir.filePath(QStringLiteral("refused-%1.pdf").arg(QLatin1String(size)));
        const Finished refused
            = runProgram({QStringLiteral("chart"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--out"), pdf,
                          QStringLiteral("--size"), QLatin1String(size)});
        EXPECT_EQ(refused.code, 1) << size;
        // Splits "10000x16" into "10000" and "16" to fill the two sides of the expected message.
        const QStringList sides = QString::fromLatin1(size).split(u'x');
        EXPECT_EQ(QString::fromUtf8(refused.err),
                  QStringLiteral(
                      "A page cannot hold the chart legibly in the proportions %1 x %2: its title or the texts along "
                      "its axes would be cut short. Give --size in proportions nearer 800x500, the default.\n")
                      .arg(sides[0], sides[1]));
        EXPECT_FALSE(QFile::exists(pdf)) << size;
    }
}
#endif

// Usage errors run in-process and exit with 2; a probe that is not found exits with 1.
TEST(CliChart, RefusesACommandLineItCannotDraw)
{
    // Each line is split at blanks by runCli(const char *); only the first line of stderr is
    // compared with the prefixed problem.
    const struct
    {
        const char *line;
        const char *problem;
    } cases[] = {
        {"chart F P", "--out names the picture file to write"},
        {"chart F P --out chart.gif", "--out names a .png, .svg or .pdf file, not \"chart.gif\""},
        {"chart F P --out chart.png --size 12x7000000",
         "--size takes WIDTHxHEIGHT in pixels, from 16 to 10000 each way, not \"12x7000000\""},
        {"chart F P --out chart.png --size big",
         "--size takes WIDTHxHEIGHT in pixels, from 16 to 10000 each way, not \"big\""},
        {"chart F --out chart.svg", "a data file and a probe ID are needed"},
    };
    for (const auto &c : cases) {
        const CliRun refused = runCli(c.line);
        EXPECT_EQ(refused.code, 2) << c.line;
        // find gives npos when stderr has no newline, and substr then keeps the whole text.
        EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')), std::string("zerith-cli chart: ") + c.problem)
            << c.line;
    }
    // The file and the probe are looked at before any drawing.
    const CliRun missing = runCli(
        {QStringLiteral("chart"), ErProbe, QStringLiteral("NOPE"), QStringLiteral("--out"), QStringLiteral("x.svg")});
    // Code 1, not 2: the line itself is well formed, and the failure comes from the data.
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "Probe ID not found: NOPE\n");
}

} // namespace
