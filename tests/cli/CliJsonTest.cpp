// zerith-cli for scripts: --json output of every command that prints results, and --help of
// every command.

#include "CliRun.h"

#include "cli/CliJson.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// Same samples as the chart tests: TANK-01 with 24 metal loss readings, and GAL-7 and LPR-2.
const QString ErProbe = QStringLiteral(ZERITH_SAMPLES "/er-probe-kt4400e.txt");
const QString TwoProbes = QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt");

// Parses the command's stdout as JSON; a parse error is a non-fatal failure that prints the raw
// output, and the null document it returns makes the checks that follow fail as well.
QJsonDocument parsed(const CliRun &run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << run.out;
    return document;
}

// Whether the raw text has "name": value exactly so, the number's digits as the window shows them.
bool hasMember(const std::string &out, const std::string &name, const std::string &value)
{
    // Searches the raw text rather than the parsed document, because parsing turns "744.00" into
    // 744 and loses the digits; the value must end its line, with or without a comma, so "0.19"
    // does not match "0.190".
    return out.find('"' + name + "\": " + value + ",\n") != std::string::npos
           || out.find('"' + name + "\": " + value + "\n") != std::string::npos;
}

} // namespace

// CliJson::number passes through a shown text that is a valid JSON number, trimmed of blanks; any
// other text gives null plus a "<name>Reason" member that quotes it, and an empty text is given as
// "empty".
TEST(CliJson, NumbersKeepTheDigitsShownAndOtherTextsAreNullWithTheirReason)
{
    const struct
    {
        const char *shown;
        const char *json;
        const char *reason;
    } cases[] = {
        {"744.00", "744.00", nullptr},
        {"0.1146", "0.1146", nullptr},
        {"-0.5", "-0.5", nullptr},
        {"12", "12", nullptr},
        {"  0.19 ", "0.19", nullptr},
        {"1.5E-05", "1.5E-05", nullptr},
        {"0", "0", nullptr},
        // Not JSON numbers: null, with the text shown as the reason.
        {"Overflow", "null", "\"Overflow\""},
        {"Inf", "null", "\"Inf\""},
        {"", "null", "\"empty\""},
        {"007", "null", "\"007\""},
        {".5", "null", "\".5\""},
        {"1.", "null", "\"1.\""},
        {"+3", "null", "\"+3\""},
        {"1,5", "null", "\"1,5\""},
    };
    for (const auto &c : cases) {
        // The expected members: the value itself, and the reason after it only for texts that are
        // not numbers.
        CliJson::Members expected {{QStringLiteral("x"), QString::fromLatin1(c.json)}};
        if (c.reason)
            expected.append({QStringLiteral("xReason"), QString::fromLatin1(c.reason)});
        EXPECT_EQ(CliJson::number(QStringLiteral("x"), QString::fromLatin1(c.shown)), expected) << c.shown;
    }
    EXPECT_EQ(CliJson::string(QStringLiteral("a \"b\"\\\n\t\x01\u00e9")),
              QStringLiteral("\"a \\\"b\\\"\\\\\\n\\t\\u0001\u00e9\""));
    // Empty containers print with no line break; a nested one puts each level on its own lines
    // indented by two spaces, the one-member-per-line layout that hasMember relies on.
    EXPECT_EQ(CliJson::object({}), QStringLiteral("{}"));
    EXPECT_EQ(CliJson::array({}), QStringLiteral("[]"));
    EXPECT_EQ(CliJson::array({CliJson::object({{QStringLiteral("a"), CliJson::integer(1)}})}),
              QStringLiteral("[\n  {\n    \"a\": 1\n  }\n]"));
}

// probes --json prints a plain array of the IDs.
TEST(CliJson, ProbesIsAnArrayOfTheProbeIds)
{
    const CliRun probes = runCli({QStringLiteral("probes"), QStringLiteral("--json"), TwoProbes});
    ASSERT_EQ(probes.code, 0) << probes.err;
    EXPECT_EQ(parsed(probes).array(), QJsonArray({QStringLiteral("GAL-7"), QStringLiteral("LPR-2")}));
}

// Each statistic must be a JSON number and must also keep the exact digits the window shows.
TEST(CliJson, StatsAndRateGiveTheirFieldsWithIsoDates)
{
    const CliRun stats
        = runCli({QStringLiteral("stats"), ErProbe, QStringLiteral("TANK-01"), QStringLiteral("--json")});
    ASSERT_EQ(stats.code, 0) << stats.err;
    const QJsonObject panel = parsed(stats).object();
    // 24 points, the count of readings in the sample.
    EXPECT_EQ(panel.value(QStringLiteral("points")).toInt(), 24);
    EXPECT_EQ(panel.value(QStringLiteral("valueTitle")).toString(), QStringLiteral("METAL LOSS (mils)"));
    EXPECT_EQ(panel.value(QStringLiteral("unit")).toString(), QStringLiteral("mils"));
    EXPECT_EQ(panel.value(QStringLiteral("maximumDate")).toString(), QStringLiteral("2000-04-17"));
    EXPECT_EQ(panel.value(QStringLiteral("minimumDate")).toString(), QStringLiteral("2000-03-25"));
    for (const auto &[name, value] : {std::pair {"maximum", "0.292"},
                                      {"minimum", "0.106"},
                                      {"mean", "0.19"},
                                      {"variance", "0.004"},
                                      {"standardDeviation", "0.062"}}) {
        EXPECT_TRUE(panel.value(QLatin1String(name)).isDouble()) << name;
        EXPECT_TRUE(hasMember(stats.out, name, value)) << name << "\n" << stats.out;
    }
    // The remaining life of the 10-mil element, as the statistics tab shows it.
    for (const auto &[name, value] : {std::pair {"probeLife", "10"},
                                      {"lastReading", "0.292"},
                                      {"lifeUsed", "2.9"},
                                      {"lastDate", "\"2000-04-17\""},
                                      {"endOfLife", "\"2003-04-14\""},
                                      {"daysLeft", "1092"}})
        EXPECT_TRUE(hasMember(stats.out, name, value)) << name << "\n" << stats.out;
    // Compared with a tolerance because no shown digits exist for it; 0.0088896 mils a day over
    // 1092 days is about 9.708, the 10 mils less the 0.292 used.
    EXPECT_NEAR(panel.value(QStringLiteral("lossPerDay")).toDouble(), 0.0088896, 1e-7);
    // Galvanic readings have no life to give.
    const CliRun galvanic
        = runCli({QStringLiteral("stats"), TwoProbes, QStringLiteral("GAL-7"), QStringLiteral("--json")});
    ASSERT_EQ(galvanic.code, 0) << galvanic.err;
    // The life members are left out entirely for galvanic data, not given as null.
    EXPECT_FALSE(parsed(galvanic).object().contains(QStringLiteral("probeLife")));

    // The rate result must both parse to 2.94 and print exactly those digits.
    const CliRun rate = runCli({QStringLiteral("rate"), QStringLiteral("--json"), ErProbe, QStringLiteral("TANK-01"),
                                QStringLiteral("21"), QStringLiteral("1")});
    ASSERT_EQ(rate.code, 0) << rate.err;
    const QJsonObject result = parsed(rate).object();
    EXPECT_DOUBLE_EQ(result.value(QStringLiteral("corrosionRate")).toDouble(), 2.94);
    EXPECT_TRUE(hasMember(rate.out, "corrosionRate", "2.94"));
    EXPECT_EQ(result.value(QStringLiteral("unit")).toString(), QStringLiteral("mpy"));
    EXPECT_EQ(result.value(QStringLiteral("from")).toString(), QStringLiteral("2000-03-25"));
    EXPECT_EQ(result.value(QStringLiteral("to")).toString(), QStringLiteral("2000-04-14"));
    EXPECT_EQ(result.value(QStringLiteral("severity")).toString(), QStringLiteral("Moderate"));
}

TEST(CliJson, WorksheetResultsKeepTheirDigitsWithUnitsBeside)
{
    // One string split at blanks; 01/01/97 12:30 to 01/02/97 12:30 is 31 days, the 744 hours
    // expected for totalExposure.
    const CliRun coupon = runCli(
        "coupon --json --dimension-unit in --metal-loss-unit mils --type 100 --density 7.87 --initial-weight 10.0 "
        "--final-weight 9.95 --installation-date 01/01/97 --installation-time 12:30 --removal-date 01/02/97 "
        "--removal-time 12:30");
    ASSERT_EQ(coupon.code, 0) << coupon.err;
    const QJsonObject results = parsed(coupon).object();
    // Each result carries a parsed value, its shown digits, and a sibling member named with "Unit"
    // appended.
    const struct
    {
        const char *name;
        const char *digits;
        double value;
        const char *unit;
    } couponCases[] = {
        {"surfaceArea", "3.3826", 3.3826, "sq in"},
        {"totalExposure", "744.00", 744, "hours"},
        {"metalLoss", "0.1146", 0.1146, "mils"},
        {"corrosionRate", "1.3495", 1.3495, "mils per year (mpy)"},
    };
    for (const auto &c : couponCases) {
        EXPECT_DOUBLE_EQ(results.value(QLatin1String(c.name)).toDouble(), c.value) << c.name;
        EXPECT_TRUE(hasMember(coupon.out, c.name, c.digits)) << c.name << "\n" << coupon.out;
        EXPECT_EQ(results.value(QLatin1String(c.name) + QStringLiteral("Unit")).toString(), QLatin1String(c.unit));
    }
    EXPECT_EQ(results.value(QStringLiteral("severity")).toString(), QStringLiteral("Moderate"));
    // Four results, four units and severity make 9 members, so no extra member may appear.
    EXPECT_EQ(results.size(), 9);

    // Ni=balance gives nickel the remaining 30 percent.
    const CliRun alloy = runCli("alloy --json Fe=70 Ni=balance");
    ASSERT_EQ(alloy.code, 0) << alloy.err;
    const QJsonObject alloyResults = parsed(alloy).object();
    for (const auto &[name, digits] : {std::pair {"density", "8.1720"},
                                       {"equivalentWeight", "28.3505"},
                                       {"alloyMultiplier", "0.9765"},
                                       {"astmEquivalentWeight", "28.3358"}}) {
        EXPECT_TRUE(alloyResults.value(QLatin1String(name)).isDouble()) << name;
        EXPECT_TRUE(hasMember(alloy.out, name, digits)) << name << "\n" << alloy.out;
    }
    // Units sit in their own members beside the numbers.
    EXPECT_EQ(alloyResults.value(QStringLiteral("densityUnit")).toString(), QStringLiteral("g/cm^3"));
    EXPECT_EQ(alloyResults.value(QStringLiteral("equivalentWeightUnit")).toString(), QStringLiteral("g"));

    // A failure prints the message alone, no JSON.
    const CliRun refused = runCli("coupon --json --holes two");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.empty());
}

// The help file's table of contents as JSON: the file path and one object per topic.
TEST(CliJson, HelpListsTheTopicsAndWhetherEachIsFound)
{
    const QString file = QStringLiteral(ZERITH_RESOURCES "/help.rtf");
    const CliRun help = runCli({QStringLiteral("help"), QStringLiteral("--json"), QStringLiteral("--file"), file});
    ASSERT_EQ(help.code, 0) << help.err;
    const QJsonObject document = parsed(help).object();
    EXPECT_TRUE(document.value(QStringLiteral("file")).toString().endsWith(QLatin1String("/resources/help.rtf")));
    const QJsonArray topics = document.value(QStringLiteral("topics")).toArray();
    ASSERT_EQ(topics.size(), 26);
    // Entry 13 of the array carries index 14, so topic indexes count from 1.
    EXPECT_EQ(topics[13].toObject(), QJsonObject({{QStringLiteral("index"), 14},
                                                  {QStringLiteral("caption"), QStringLiteral("Chart Tools")},
                                                  {QStringLiteral("found"), true}}));
    // A topic's text and the whole text are printed as they are: no JSON for them.
    for (const char *other : {"3", "--text"})
        EXPECT_EQ(runCli({QStringLiteral("help"), QStringLiteral("--json"), QLatin1String(other)}).code, 2) << other;
}

// For each command, --help must print a usage line and one line per option, and each option it
// lists must be taken by the command.
TEST(CliHelp, EveryCommandListsItsOptionsOneALine)
{
    const struct
    {
        const char *command;
        QStringList options;
    } cases[] = {
        {"probes", {"--json"}},
        {"export", {"--exclude"}},
        {"stats", {"--exclude", "--rows", "--json"}},
        {"rate", {"--exclude", "--json"}},
        {"life", {"--exclude", "--rows", "--json"}},
        {"chart", {"--exclude", "--rows", "--out", "--size"}},
        {"coupon",
         {"--density-unit g/cm3|lb/in3",
          "--dimension-unit cm|in",
          "--metal-loss-unit mm|mils",
          "--weight-unit g|oz",
          "--metric",
          "--english",
          "--type",
          "--shape",
          "--alloy",
          "--sequence",
          "--density",
          "--holes",
          "--length, --width, --thickness, --hole-diameter",
          "--length, --diameter",
          "--thickness, --outer-diameter, --hole-diameter",
          "--installation-date",
          "--installation-time",
          "--removal-date",
          "--removal-time",
          "--initial-weight",
          "--final-weight",
          "--comments",
          "--append",
          "--json"}},
        {"alloy", {"SYMBOL=PERCENT", "--valence", "--json"}},
        {"ports", {"--all", "--assign", "--unassign", "--json"}},
        {"capture", {"--model", "--idle", "--out"}},
        {"help", {"--file", "--text", "--json"}},
    };
    for (const auto &c : cases) {
        const QString command = QLatin1String(c.command);
        const CliRun help = runCli({command, QStringLiteral("--help")});
        EXPECT_EQ(help.code, 0) << c.command;
        EXPECT_TRUE(help.err.empty()) << c.command;
        const QStringList lines = QString::fromStdString(help.out).split(u'\n');
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("usage: zerith-cli ") + command + u' '))
            << lines[0].toStdString();
        // --help is added to each list, so every command's help must list it too.
        for (const QString &option : c.options + QStringList {QStringLiteral("--help")}) {
            const bool listed = std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) {
                // An option line begins with two blanks, then the option, then a blank.
                return line.startsWith(QStringLiteral("  ") + option + u' ');
            });
            EXPECT_TRUE(listed) << c.command << " " << option.toStdString() << "\n" << help.out;
            // What the help lists, the command takes.
            if (option.startsWith(QLatin1String("--")) && option != QLatin1String("--help")) {
                // Keeps the option's first word up to any comma: "--length, --width, ..." gives
                // "--length" and "--density-unit g/cm3|lb/in3" gives "--density-unit"; entries
                // without "--", like SYMBOL=PERCENT, are skipped.
                const QString name = option.section(u' ', 0, 0).section(u',', 0, 0);
                // Given "1" as its value, the option may fail for other reasons; only the
                // unknown-option error counts against it.
                const CliRun given = runCli({command, name, QStringLiteral("1")});
                EXPECT_EQ(given.err.find("there is no option"), std::string::npos)
                    << c.command << " " << name.toStdString();
            }
        }
        // --help wins over the rest of the line, which is not run.
        EXPECT_EQ(runCli({command, QStringLiteral("x"), QStringLiteral("--help"), QStringLiteral("--nonsense")}).out,
                  help.out);
    }

    // Top-level --help must name every command above on its own indented line, as well as
    // --version.
    const CliRun overview = runCli({QStringLiteral("--help")});
    EXPECT_EQ(overview.code, 0);
    for (const auto &c : cases)
        EXPECT_NE(overview.out.find(std::string("\n  ") + c.command + ' '), std::string::npos) << c.command;
    EXPECT_NE(overview.out.find("\n  --version "), std::string::npos);
}

// A number the window cannot show as one ("Inf", "Overflow") is null in JSON, with the text
// the window shows as its reason.
TEST(CliJson, NumbersTheWindowCannotShowAreNullWithTheirReason)
{
    // Edits the sample so that the computed results can no longer be shown as numbers.
    QTemporaryDir dir;
    const QByteArray er = readAll(ErProbe);
    const QString tinyLife = dir.filePath(QStringLiteral("tiny-life.txt"));
    // With a life of 1e-308 instead of 10, the expected lifeUsed is null with the reason "Inf".
    writeAll(tinyLife, QByteArray(er).replace("Probe Life: 10", "Probe Life: 1e-308"));
    const CliRun life = runCli({QStringLiteral("life"), tinyLife, QStringLiteral("TANK-01"), QStringLiteral("--json")});
    ASSERT_EQ(life.code, 0) << life.err;
    const QJsonObject used = parsed(life).object();
    EXPECT_TRUE(used.value(QStringLiteral("lifeUsed")).isNull()) << life.out;
    EXPECT_EQ(used.value(QStringLiteral("lifeUsedReason")).toString(), QStringLiteral("Inf"));

    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    // The regular expression replaces every ",0.<digits>," field with 3.4e38; the expected mean
    // then has the reason "Overflow" while the maximum stays a number.
    writeAll(huge, QString::fromLatin1(er)
                       .replace(QRegularExpression(QStringLiteral(",0\\.\\d+,")), QStringLiteral(",3.4e38,"))
                       .toLatin1());
    const CliRun stats = runCli({QStringLiteral("stats"), huge, QStringLiteral("TANK-01"), QStringLiteral("--json")});
    ASSERT_EQ(stats.code, 0) << stats.err;
    const QJsonObject panel = parsed(stats).object();
    EXPECT_TRUE(panel.value(QStringLiteral("mean")).isNull()) << stats.out;
    EXPECT_EQ(panel.value(QStringLiteral("meanReason")).toString(), QStringLiteral("Overflow"));
    EXPECT_TRUE(panel.value(QStringLiteral("maximum")).isDouble()) << stats.out;
}
