/*
 * Runs the zerith-cli program end to end through runCli and checks each command's exit code,
 * standard output and standard error. The cases follow one convention: code 0 puts its result on
 * stdout only; code 1 is a refused operation, with the message on stderr and nothing on stdout;
 * code 2 is a usage error. Sample inputs come from the ZERITH_SAMPLES, ZERITH_RESOURCES and
 * ZERITH_HELP_FIXTURES macros. Some tests write their own files into a QTemporaryDir, and one
 * changes the working folder and puts it back before checking the result.
 */
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith::test;

namespace {

// Shorthand for runCli. Every test here builds its arguments as a QStringList and comes through
// this function, except the /dev/full test, which starts its own QProcess.
CliRun run(const QStringList &arguments)
{
    return runCli(arguments);
}

} // namespace

TEST(Cli, VersionAndUsage)
{
    const CliRun version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    // The whole stdout is compared, including its final newline.
    EXPECT_EQ(version.out, "zerith-cli 3.1.9\n");

    // Two cases, no command at all and an unknown command, must each give code 2, an empty stdout
    // and the usage text somewhere on stderr.
    for (const QStringList &arguments : {QStringList {}, QStringList {QStringLiteral("no-such-command")}}) {
        const CliRun usage = run(arguments);
        EXPECT_EQ(usage.code, 2);
        EXPECT_TRUE(usage.out.empty());
        EXPECT_NE(usage.err.find("usage: zerith-cli"), std::string::npos);
    }
}

namespace {
// ZERITH_SAMPLES is a string literal, so adjacent-literal concatenation builds the full path at
// compile time.
const QString TwoProbes = QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt");
const QString ErProbe = QStringLiteral(ZERITH_SAMPLES "/er-probe-kt4400e.txt");
} // namespace

TEST(Cli, ProbesListsTheProbeIdsInFileOrder)
{
    const CliRun probes = run({QStringLiteral("probes"), TwoProbes});
    EXPECT_EQ(probes.code, 0);
    EXPECT_EQ(probes.out, "GAL-7\nLPR-2\n");

    const CliRun missing = run({QStringLiteral("probes"), QStringLiteral("/no/such/file.txt")});
    // An unreadable input is a refusal (code 1), not a usage error.
    EXPECT_EQ(missing.code, 1);
    // The message the window gives, and under it what the system said.
    EXPECT_EQ(missing.err, "Error in File Handling!\nCause: no such file or folder.\n");
    EXPECT_TRUE(missing.out.empty());

    // A missing file argument and an unknown trailing option are both usage errors, code 2.
    EXPECT_EQ(run({QStringLiteral("probes")}).code, 2);
    EXPECT_EQ(run({QStringLiteral("probes"), TwoProbes, QStringLiteral("--bogus")}).code, 2);
}

TEST(Cli, ExportWritesTheExportFileBytes)
{
    const CliRun exported = run({QStringLiteral("export"), ErProbe, QStringLiteral("TANK-01"),
                                 QStringLiteral("--exclude"), QStringLiteral("3,7")});
    // ASSERT stops the test when the export fails, with stderr attached, so the byte checks below
    // never run on empty output.
    ASSERT_EQ(exported.code, 0) << exported.err;
    // rfind(prefix, 0) == 0 is a starts-with test. The export opens with the probe header, a blank
    // line, the column heading, then readings 1, 2 and 4 with CRLF line ends. The excluded
    // readings 3 and 7 are not in that run but appear further on, marked Excluded.
    EXPECT_EQ(exported.out.rfind("Probe ID:  TANK-01\r\nProbe Type:  Metal Loss\r\n\r\n"
                                 "READING #,METAL LOSS (mils),DATE (mm/dd/yy),STATUS\r\n1,0.106,03/25/00,\r\n"
                                 "2,0.114,03/26/00,\r\n4,0.118,03/28/00,\r\n",
                                 0),
              0u);
    EXPECT_NE(exported.out.find("3,0.116,03/27/00,Excluded\r\n"), std::string::npos);
    EXPECT_NE(exported.out.find("7,0.132,03/31/00,Excluded\r\n"), std::string::npos);

    // An unknown probe ID is a refusal (1); a missing probe ID or an --exclude with no value is a
    // usage error (2).
    const CliRun unknown = run({QStringLiteral("export"), ErProbe, QStringLiteral("NOPE")});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(run({QStringLiteral("export"), ErProbe}).code, 2);
    EXPECT_EQ(run({QStringLiteral("export"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--exclude")}).code, 2);
}

TEST(Cli, StatsPrintsThePanelOfTheDrawingPass)
{
    const CliRun all = run({QStringLiteral("stats"), ErProbe, QStringLiteral("TANK-01")});
    ASSERT_EQ(all.code, 0) << all.err;
    // The full panel for all 24 readings of TANK-01, with dates in ISO form.
    EXPECT_EQ(all.out, "points: 24\nvalue title: METAL LOSS (mils)\nmaximum: 0.292 on 2000-04-17\n"
                       "minimum: 0.106 on 2000-03-25\nmean: 0.19\nvariance: 0.004\nstandard deviation: 0.062\n");

    // --rows counts rows among the included readings, after the exclusions are applied.
    const CliRun zoomed = run({QStringLiteral("stats"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--rows"),
                               QStringLiteral("10-20"), QStringLiteral("--exclude"), QStringLiteral("11")});
    ASSERT_EQ(zoomed.code, 0) << zoomed.err;
    // Reading 11 is excluded, so rows 10 to 20 hold readings 10, 12, ..., 21.
    EXPECT_EQ(zoomed.out.substr(0, 10), "points: 11");
    EXPECT_NE(zoomed.out.find("maximum: 0.267 on 2000-04-14"), std::string::npos);

    // --rows needs the A-B form, so a single number is a usage error.
    EXPECT_EQ(run({QStringLiteral("stats"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--rows"),
                   QStringLiteral("5")})
                  .code,
              2);

    // No plotted point: a failure, not empty statistics.
    QStringList everyReading;
    // Builds "1,2,...,24", which excludes all 24 readings and leaves nothing to plot.
    for (int reading = 1; reading <= 24; ++reading)
        everyReading << QString::number(reading);
    const CliRun empty = run({QStringLiteral("stats"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--exclude"),
                              everyReading.join(u',')});
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(empty.err, "There is no data to chart!\n");
    EXPECT_TRUE(empty.out.empty());
}

// A value that cannot be used is a usage error naming the option and the value; a reading or
// a range the probe does not have is an error, never cut or passed over without a word.
TEST(Cli, OptionValuesThatCannotBeUsedAreNamed)
{
    const QString er = ErProbe;
    // One row per refused command line: the arguments, the expected exit code, and the text of the
    // first stderr line.
    const struct
    {
        QStringList arguments;
        int code;
        std::string said;
    } cases[] = {
        {{"stats", er, "TANK-01", "--exclude", "1-5"}, 2, "--exclude takes reading numbers N[,N...], not \"1-5\""},
        {{"stats", er, "TANK-01", "--exclude", "abc"}, 2, "--exclude takes reading numbers N[,N...], not \"abc\""},
        {{"stats", er, "TANK-01", "--exclude", "-3"}, 2, "--exclude takes reading numbers N[,N...], not \"-3\""},
        {{"stats", er, "TANK-01", "--exclude", "1.5"}, 2, "--exclude takes reading numbers N[,N...], not \"1.5\""},
        {{"export", er, "TANK-01", "--exclude", "3,,7"}, 2, "--exclude takes reading numbers N[,N...], not \"3,,7\""},
        {{"stats", er, "TANK-01", "--exclude", "0"}, 1, "--exclude 0: TANK-01 has no reading 0."},
        {{"rate", er, "TANK-01", "1", "2", "--exclude", "99"}, 1, "--exclude 99: TANK-01 has no reading 99."},
        {{"stats", er, "TANK-01", "--rows", "0-3"},
         2,
         "--rows takes two row numbers A-B, A from 1 and B from A, not \"0-3\""},
        {{"life", er, "TANK-01", "--rows", "5"},
         2,
         "--rows takes two row numbers A-B, A from 1 and B from A, not \"5\""},
        {{"stats", er, "TANK-01", "--rows", "24-30"}, 1, "--rows 24-30: TANK-01 has 24 included readings."},
        {{"stats", er, "TANK-01", "--rows", "1-999"}, 1, "--rows 1-999: TANK-01 has 24 included readings."},
        {{"stats", er, "TANK-01", "--exclude", "3", "--rows", "1-24"},
         1,
         "--rows 1-24: TANK-01 has 23 included readings."},
        {{"rate", er, "TANK-01", "1", "x"}, 2, "the chart positions are whole numbers, not \"x\""},
        {{"capture", "COM99"}, 2, "a port is named COM1 to COM30 or is a device path, not \"COM99\""},
        {{"capture", "COM3", "--idle", "soon"}, 2, "--idle takes seconds, 0 to 86400, not \"soon\""},
        {{"capture", "COM3", "--model", "KT9"}, 2, "--model takes KT2200 or KT4400, not \"KT9\""},
        {{"help", "abc"}, 2, "a topic is a number from 1 to 26, not \"abc\""},
        {{"ports", "--assign", "COM99", "/dev/null"}, 2, "a port is named COM1 to COM30, not \"COM99\""},
        {{"alloy", "--valence", "Fe=x", "Fe=100"}, 2, "--valence takes an element's SYMBOL=N: Fe=x"},
    };
    for (const auto &c : cases) {
        const CliRun refused = run(c.arguments);
        // The command line, joined with spaces, is used only to label a failing expectation.
        const std::string line = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(refused.code, c.code) << line;
        // Only the first stderr line is compared, so any usage text printed after it is ignored.
        const std::string first = refused.err.substr(0, refused.err.find('\n'));
        // Usage errors carry the prefix "zerith-cli <command>: ", while refusals are printed bare.
        // For the "1-5" case the expected line is: zerith-cli stats: --exclude takes reading
        // numbers N[,N...], not "1-5".
        const std::string expected
            = c.code == 2 ? "zerith-cli " + c.arguments[0].toStdString() + ": " + c.said : c.said;
        EXPECT_EQ(first, expected) << line;
        EXPECT_TRUE(refused.out.empty()) << line;
    }
}

TEST(Cli, RatePicksTwoPointsLikeTheChart)
{
    const CliRun rate
        = run({QStringLiteral("rate"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("21"), QStringLiteral("1")});
    ASSERT_EQ(rate.code, 0) << rate.err;
    // The positions are given as 21 then 1, yet the span still runs forward, from 2000-03-25
    // (reading 1) to 2000-04-14 (reading 21). So the order of the two positions does not matter.
    EXPECT_EQ(rate.out, "Corrosion Rate = 2.94 mpy\nfrom 2000-03-25 to 2000-04-14\n");

    const CliRun same
        = run({QStringLiteral("rate"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("3"), QStringLiteral("3")});
    // Picking the same position twice is a refusal with the chart's message.
    EXPECT_EQ(same.code, 1);
    EXPECT_EQ(same.err, "Can't calculate on a single data point!\n");

    const CliRun galvanic
        = run({QStringLiteral("rate"), TwoProbes, QStringLiteral("GAL-7"), QStringLiteral("1"), QStringLiteral("2")});
    // GAL-7 of the two-probe file is refused with code 1.
    EXPECT_EQ(galvanic.code, 1);
    // A position past the last point is a refusal (1); a position that is not a number is a usage
    // error (2).
    EXPECT_EQ(
        run({QStringLiteral("rate"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("1"), QStringLiteral("99")})
            .code,
        1);
    EXPECT_EQ(
        run({QStringLiteral("rate"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("x"), QStringLiteral("2")})
            .code,
        2);
}

TEST(Cli, HelpListsTheTopicsOfTheShippedDocument)
{
    const CliRun list
        = run({QStringLiteral("help"), QStringLiteral("--file"), QStringLiteral(ZERITH_RESOURCES "/help.rtf")});
    ASSERT_EQ(list.code, 0) << list.err;
    const QStringList lines = QString::fromStdString(list.out).split(u'\n', Qt::SkipEmptyParts);
    // 26 topics, the same range of 1 to 26 that the help usage message names.
    ASSERT_EQ(lines.size(), 26);
    // Each line is index, tab, title, tab, then "ok" or "not found".
    EXPECT_EQ(lines[0], QStringLiteral("1\tZerith\tok"));
    EXPECT_EQ(lines[13], QStringLiteral("14\tChart Tools\tok"));
    EXPECT_EQ(lines[25], QStringLiteral("26\tBatch Jobs\tok"));
    for (const QString &line : lines)
        EXPECT_TRUE(line.endsWith(QLatin1String("\tok"))) << line.toStdString();
}

TEST(Cli, HelpCutsATopicAsTheViewerDoes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("help.rtf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A made-up document. Paragraphs of "---" separate sections, and a section is matched to a
    // topic by its "- Title -" heading. The \'e9 escape must come back as a two-byte UTF-8
    // sequence.
    out.write("{\\rtf1\\ansi Welcome to {\\b Zerith}.\\par ---\\par - Data Table -\\par Caf\\'e9 table.\\par ---\\par "
              "- Chart Tools -\\line inline---}");
    out.close();
    auto topic = [&](const char *index) {
        return run({QStringLiteral("help"), QStringLiteral("--file"), file, QLatin1String(index)});
    };

    const CliRun list = run({QStringLiteral("help"), QStringLiteral("--file"), file});
    EXPECT_EQ(list.code, 0);
    // Topic 11 is found by its heading; topic 12 has no section and is listed as not found,
    // without failing the listing.
    EXPECT_NE(list.out.find("11\tData Table\tok\n12\tPrinting A Data Table\tnot found\n"), std::string::npos);
    // Topic 1 is the text before the first separator, with the bold group flattened to plain text.
    EXPECT_EQ(topic("1").out, "Welcome to Zerith.\n");
    EXPECT_EQ(topic("11").out, "- Data Table -\nCaf\xc3\xa9 table.\n");
    // The trailing "---" after "inline" is not printed.
    EXPECT_EQ(topic("14").out, "- Chart Tools -\ninline\n"); // a line break is a line end too
    const CliRun missing = topic("12");
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_EQ(missing.err, "The selected help topic could not be found.\n");

    // Without --file: "help.rtf" in the working folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const CliRun here = run({QStringLiteral("help"), QStringLiteral("1")});
    // The folder is restored before the check, so later tests run in the original folder even if
    // this expectation fails.
    QDir::setCurrent(previous);
    EXPECT_EQ(here.out, "Welcome to Zerith.\n");

    // An index outside 1 to 26 or one that is not a number is a usage error.
    for (const char *bad : {"0", "27", "x", "-1"})
        EXPECT_EQ(topic(bad).code, 2) << bad;
    // Two topics at once, or --file with no path, is a usage error.
    EXPECT_EQ(run({QStringLiteral("help"), QStringLiteral("1"), QStringLiteral("2")}).code, 2);
    EXPECT_EQ(run({QStringLiteral("help"), QStringLiteral("--file")}).code, 2);
}

TEST(Cli, HelpTextPrintsAWholeDocumentAsTheReaderReadsIt)
{
    const CliRun whole
        = run({QStringLiteral("help"), QStringLiteral("--file"),
               QStringLiteral(ZERITH_HELP_FIXTURES "/libreoffice-structures.rtf"), QStringLiteral("--text")});
    ASSERT_EQ(whole.code, 0) << whole.err;
    // Table rows as tab-separated lines (an empty cell an empty field), list marks, the note
    // after the text.
    for (const char *line :
         {"Cu\t\tempty middle cell\n", "Mo\tFirst paragraph. Second paragraph.\t2\n", "\xe2\x80\xa2\tSecond bullet \n",
          " 2.\tSecond step\n", "A claim1 with a note.\n\n1 The note's own text.\n"})
        EXPECT_NE(whole.out.find(line), std::string::npos) << line << "\nin:\n" << whole.out;
    // A topic and --text together is a usage error.
    EXPECT_EQ(run({QStringLiteral("help"), QStringLiteral("--text"), QStringLiteral("3")}).code, 2);
}

TEST(Cli, HelpReportsADocumentItCannotRead)
{
    QTemporaryDir dir;
    const CliRun missing
        = run({QStringLiteral("help"), QStringLiteral("--file"), dir.filePath(QStringLiteral("none.rtf"))});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "The help file can not be found!\n");
    // A folder given as the help file gets the same message as a missing file.
    const CliRun folder = run({QStringLiteral("help"), QStringLiteral("--file"), dir.path()});
    EXPECT_EQ(folder.err, "The help file can not be found!\n");

    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile out(text);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("plain text, no rich text here");
    out.close();
    const CliRun notRtf = run({QStringLiteral("help"), QStringLiteral("--file"), text});
    EXPECT_EQ(notRtf.code, 1);
    // A readable file that is not RTF gets a different, generic message.
    EXPECT_EQ(notRtf.err, "There was an error while performing the previous operation!\n");
}

TEST(Cli, OutputThatCannotBeWrittenIsAFailure)
{
    QProcess cli;
    // Every write to /dev/full fails with no space left. The expected exit code 1 shows that a
    // stdout write failure is reported even after the work itself succeeded.
    cli.setStandardOutputFile(QStringLiteral("/dev/full"));
    cli.start(QStringLiteral(ZERITH_CLI),
              {QStringLiteral("help"), QStringLiteral("--file"), QStringLiteral(ZERITH_RESOURCES "/help.rtf")});
    // Waits up to 30 seconds; a hang fails the ASSERT instead of blocking the suite.
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 1);
}

// A logger's two-digit years are read in the window of today's desktop systems (1950-2049):
// readings of 2030 follow those of 2029 instead of going back to 1930.
TEST(Cli, ReadingsOfTheNextDecadesKeepTheirCentury)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("2030.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Dates are dd/mm/yy. Read in the 1950-2049 window, readings 1 to 4 fall on 2049-12-30,
    // 2029-12-31, 2030-01-01 and 1950-01-02.
    out.write(
        "Veldrin Company\r\nKT2200 Corrosion Data Logger  Rev 2.10\r\nMemory Download\r\n"
        "Probe Type: Metal Loss\r\nProbe ID: P-30\r\nReading#,Value,Date,Time\r\n"
        "1,0.100,30/12/49,08:00\r\n2,0.110,31/12/29,08:00\r\n3,0.120,01/01/30,08:00\r\n4,0.130,02/01/50,08:00\r\n");
    out.close();
    const CliRun stats
        = run({QStringLiteral("stats"), file, QStringLiteral("P-30"), QStringLiteral("--rows"), QStringLiteral("2-3")});
    ASSERT_EQ(stats.code, 0) << stats.err;
    EXPECT_NE(stats.out.find("maximum: 0.12 on 2030-01-01"), std::string::npos) << stats.out;
    EXPECT_NE(stats.out.find("minimum: 0.11 on 2029-12-31"), std::string::npos) << stats.out;
    const CliRun rate
        = run({QStringLiteral("rate"), file, QStringLiteral("P-30"), QStringLiteral("1"), QStringLiteral("4")});
    // Reading 1 (2049) to reading 4 (1950) goes back in time, so the rate is refused.
    EXPECT_EQ(rate.code, 1) << "2049 to 1950 runs backwards: " << rate.out;
}
