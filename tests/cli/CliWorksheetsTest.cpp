// zerith-cli coupon and alloy: the worksheets filled in from the command line as a user fills
// them, option by option.

#include "CliRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith::test;

namespace {

// The coupon of the worksheet's worked example: a type 100 coupon given in inches, the result
// in mils.
const char *const WorkedExample
    = "coupon --dimension-unit in --metal-loss-unit mils --type 100 --density 7.87 --initial-weight 10.0 "
      "--final-weight 9.95 --installation-date 01/01/97 --installation-time 12:30 --removal-date 01/02/97 "
      "--removal-time 12:30";

// A carbon steel coupon exposed for a day; the cases add its shape and weights.
const QString SteelDay = QStringLiteral("coupon --alloy C1010 --installation-date 1/1/2020 --removal-date 2/1/2020 ");

CliRun coupon(const QString &options)
{
    return runCli(qPrintable(SteelDay + options));
}

std::string line(const std::string &out, const std::string &caption)
{
    const size_t start = out.find(caption + ": ");
    return start == std::string::npos ? std::string() : out.substr(start, out.find('\n', start) - start);
}

} // namespace

TEST(CliCoupon, CalculatesTheWorkedExample)
{
    const CliRun result = runCli(WorkedExample);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "Surface Area: 3.3826 sq in\n"
                          "Total Exposure: 744.00 hours\n"
                          "Metal Loss: 0.1146 mils\n"
                          "Corrosion Rate: 1.3495 mils per year (mpy)\n");
    EXPECT_TRUE(result.err.empty());

    // Metric throughout by default, with the metric labels.
    const CliRun metric
        = coupon(QStringLiteral("--shape Cylinder --length 2 --diameter 1 --initial-weight 10 --final-weight 9.9"));
    ASSERT_EQ(metric.code, 0) << metric.err;
    EXPECT_EQ(metric.out, "Surface Area: 7.0686 sq cm\n"
                          "Total Exposure: 24.00 hours\n"
                          "Metal Loss: 0.0180 mm\n"
                          "Corrosion Rate: 6.5612 mm per year (mm/yr)\n");
}

TEST(CliCoupon, AppendsTheCalculatedWorksheetToADatabase)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("db.csv"));
    for (int record = 0; record < 2; ++record) {
        const CliRun appended = runCli(QString::fromLatin1(WorkedExample).split(u' ')
                                       + QStringList {QStringLiteral("--append"), database});
        ASSERT_EQ(appended.code, 0) << appended.err;
        EXPECT_EQ(appended.out, runCli(WorkedExample).out);
    }
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "Veldrin Corrosion Monitoring Systems\r");
    EXPECT_EQ(lines[1], "Corrosion Coupon Database\r");
    EXPECT_TRUE(lines[4].startsWith("Sequence Number,Alloy,Density(g/cm^3),Coupon Type,Shape,Number of Holes,"
                                    "Hole Diameter(in),Length(in),"))
        << lines[4].toStdString();
    const QByteArray record
        = "0,,7.87,100,Rectangle,1,0.187,3.000,0.500,0.0625,3.3826,01/01/1997,12:30,01/02/1997,12:30,"
          "744.00,10.0,9.95,0.1146,1.3495,\r";
    EXPECT_EQ(lines[5], record);
    // Each run opens a fresh worksheet, so each record comes under a heading of its own.
    EXPECT_EQ(lines[6], "\r");
    EXPECT_EQ(lines[8], lines[4]);
    EXPECT_EQ(lines[9], record);
}

TEST(CliCoupon, OptionsApplyInTheOrderGivenAsInTheWindow)
{
    const struct
    {
        const char *options;
        const char *caption;
        const char *expected;
    } cases[] = {
        // A unit switched after a dimension was typed converts it; before, the dimension is
        // typed in the new unit.
        {"--length 2 --width 1 --thickness 0.1 --dimension-unit in", "Surface Area", "0.7132 sq in"},
        {"--dimension-unit in --length 2 --width 1 --thickness 0.1", "Surface Area", "4.6000 sq in"},
        // The same for the weights ...
        {"--length 2 --width 1 --thickness 0.1 --initial-weight 10 --final-weight 9.9 --weight-unit oz", "Metal Loss",
         "0.0276 mm"},
        {"--weight-unit oz --length 2 --width 1 --thickness 0.1 --initial-weight 10 --final-weight 9.9", "Metal Loss",
         "0.7831 mm"},
        // ... and for the density the listed alloy brought.
        {"--density-unit lb/in3 --length 2 --width 1 --thickness 0.1 --initial-weight 10 --final-weight 9.9",
         "Metal Loss", "0.0276 mm"},
        {"--length 2 --width 1 --thickness 0.1 --initial-weight 10 --final-weight 9.9 --density-unit lb/in3 "
         "--density 7.86",
         "Metal Loss", "0.0010 mm"},
        // --english switches all four units, converting what was typed.
        {"--length 2 --width 1 --thickness 0.1 --initial-weight 10 --final-weight 9.9 --english", "Metal Loss",
         "1.0872 mils"},
        {"--english --length 2 --width 1 --thickness 0.1 --initial-weight 10 --final-weight 9.9", "Metal Loss",
         "4.7787 mils"},
        {"--english --metric --length 2 --width 1 --thickness 0.1", "Surface Area", "4.6000 sq cm"},
        // A disc's own captions: its thickness, outer diameter and the diameter of its hole.
        {"--shape Disc --thickness 0.2 --outer-diameter 3 --hole-diameter 1 --holes 1", "Surface Area",
         "14.4513 sq cm"},
        // A catalogue type fills the dimensions in; "Other" clears the worksheet (the alloy and
        // the dates with it) and frees the shape.
        {"--type 100 --type Other --alloy C1010 --installation-date 1/1/2020 --removal-date 2/1/2020 --shape Cylinder "
         "--length 2 --diameter 1",
         "Surface Area", "7.0686 sq cm"},
        {"--shape Cylinder --type 100", "Surface Area", "21.8239 sq cm"},
        // A value that the rectangle had stays in its field when the shape changes.
        {"--thickness 0.1 --length 2 --width 1 --shape Cylinder --shape Rectangle", "Surface Area", "4.6000 sq cm"},
    };
    for (const auto &c : cases) {
        const CliRun result = coupon(QString::fromLatin1(c.options));
        ASSERT_EQ(result.code, 0) << c.options << "\n" << result.err;
        EXPECT_EQ(line(result.out, c.caption), std::string(c.caption) + ": " + c.expected) << c.options;
    }
}

TEST(CliCoupon, ARefusedFieldOrCalculationPrintsTheWorksheetsMessage)
{
    const struct
    {
        const char *options;
        const char *message;
    } cases[] = {
        {"--installation-date 15/13/99", "Invalid Install Date"},
        {"--removal-date 31/02/2020", "Invalid Removal Date"},
        {"--installation-time 24:00", "Invalid Install Time!"},
        {"--removal-time 7", "Invalid Removal Time"},
        {"--holes two", "Invalid Number of Holes!"},
        {"--length 1x", "Invalid value entered!"},
        {"--shape Disc --hole-diameter wide", "Invalid value entered!"},
        {"--hole-diameter wide", "Invalid Hole Diameter value!"},
        {"--initial-weight heavy", "Invalid installation weight value!"},
        {"--final-weight light", "Invalid removal weight value!"},
        // The calculation's own refusals.
        {"--alloy Unobtainium --length 1", "Invalid Alloy Density value!"},
        {"--removal-date 1/1/2020 --length 1", "Elapse time(hours) is Negative or Zero! Aborting calculations..."},
        // A catalogue type fixes the shape and the dimensions, as the window greys them out.
        {"--type 100 --length 2",
         "Coupon type 100 fixes the shape, the number of holes and the dimensions: --length cannot be given with it."},
        {"--type 220 --shape Rectangle",
         "Coupon type 220 fixes the shape, the number of holes and the dimensions: --shape cannot be given with it."},
    };
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("db.csv"));
    for (const auto &c : cases) {
        const CliRun refused = coupon(QString::fromLatin1(c.options) + QStringLiteral(" --append ") + database);
        EXPECT_EQ(refused.code, 1) << c.options;
        EXPECT_EQ(refused.err, std::string(c.message) + "\n") << c.options;
        EXPECT_TRUE(refused.out.empty()) << c.options;
    }
    EXPECT_FALSE(QFile::exists(database));
}

TEST(CliCoupon, UsageErrorsAreFoundBeforeAnyWork)
{
    const struct
    {
        const char *options;
        const char *problem;
    } cases[] = {
        {"--colour red", "there is no option --colour"},
        {"--length 2 --type", "--type needs a value"},
        {"--json=yes", "--json takes no value"},
        {"sequenceField=3", "every field is given as an option: sequenceField=3"},
        {"--density-unit kg/m3", "--density-unit takes g/cm3 or lb/in3, not \"kg/m3\""},
        {"--dimension-unit mm", "--dimension-unit takes cm or in, not \"mm\""},
        {"--metal-loss-unit mil", "--metal-loss-unit takes mm or mils, not \"mil\""},
        {"--weight-unit lb", "--weight-unit takes g or oz, not \"lb\""},
        {"--shape Hexagon", "--shape takes Rectangle, Cylinder, Disc, not \"Hexagon\""},
        {"--type 999", "--type takes Other, 100, 102, 103, 111, 118, 131, 142, 146, 220, not \"999\""},
        // Dimension options are the captions of the shape chosen when they come.
        {"--diameter 1", "a rectangle has no --diameter"},
        {"--shape Cylinder --width 1", "a cylinder has no --width"},
        {"--shape Cylinder --holes 2", "a cylinder has no --holes"},
        {"--shape Disc --length 1", "a disc has no --length"},
        {"--type 142 --length 1", "a disc has no --length"}, // type 142 is a disc
        // Found before a field that would be refused earlier on the line.
        {"--installation-date 15/13/99 --outer-diameter 2", "a rectangle has no --outer-diameter"},
        {"--append a.csv --append b.csv", "--append is given more than once"},
    };
    for (const auto &c : cases) {
        const CliRun usage = coupon(QString::fromLatin1(c.options));
        EXPECT_EQ(usage.code, 2) << c.options;
        EXPECT_TRUE(usage.out.empty()) << c.options;
        EXPECT_EQ(usage.err.substr(0, usage.err.find('\n')), std::string("zerith-cli coupon: ") + c.problem)
            << c.options;
        EXPECT_NE(usage.err.find("\nusage: zerith-cli coupon "), std::string::npos) << usage.err;
    }
    // A shape's own captions are options once it is chosen, and the shape may change again.
    EXPECT_EQ(coupon(QStringLiteral("--shape Cylinder --diameter 1 --shape Rectangle --width 1 --length 1 "
                                    "--initial-weight 10 --final-weight 9.9"))
                  .code,
              0);
}

TEST(CliAlloy, AddsElementsAndCalculates)
{
    const struct
    {
        const char *arguments;
        const char *out;
    } cases[] = {
        {"alloy Fe=100", "Density: 7.8600 g/cm^3\nEquivalent Weight: 27.9235 g\nAlloy Multiplier: 1.0000\n"},
        {"alloy fe=70 Ni=balance", "Density: 8.1720 g/cm^3\nEquivalent Weight: 28.3505 g\nAlloy Multiplier: 0.9765\n"},
        {"alloy --valence Am=7 Am=100", nullptr},
        {"alloy --valence=Am=7 -- Am=100", nullptr},
    };
    for (const auto &c : cases) {
        const CliRun result = runCli(c.arguments);
        ASSERT_EQ(result.code, 0) << c.arguments << "\n" << result.err;
        if (c.out)
            EXPECT_EQ(result.out, c.out) << c.arguments;
        else
            EXPECT_EQ(result.out.rfind("Density: ", 0), 0u) << result.out;
    }
}

TEST(CliAlloy, RefusalsAndUsageErrors)
{
    const struct
    {
        const char *arguments;
        int code;
        const char *err;
    } cases[] = {
        // An element that asks for a valence without one given is an error naming it.
        {"alloy Fe=50 Am=50", 1, "The element Am needs a valence: give --valence Am=N.\n"},
        // A refused valence or percentage is the worksheet's own message.
        {"alloy --valence Am=0 Am=100", 1, "Invalid Entry!  Valence must be between 1 and 9.\n"},
        {"alloy Fe=60 Ni=50", 1, "Total percentage can not exceed 100%\n"},
        {"alloy Zz=100", 1, "There is no element with the symbol Zz.\n"},
        {"alloy", 2, "zerith-cli alloy: at least one SYMBOL=PERCENT is needed\n"},
        {"alloy --valence Am Am=1", 2, "zerith-cli alloy: --valence takes an element's SYMBOL=N: Am\n"},
        {"alloy Fe", 2, "zerith-cli alloy: an element is added as SYMBOL=PERCENT: Fe\n"},
        {"alloy --density 8 Fe=100", 2, "zerith-cli alloy: there is no option --density\n"},
    };
    for (const auto &c : cases) {
        const CliRun result = runCli(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments;
        EXPECT_TRUE(result.out.empty()) << c.arguments;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.err) << c.arguments;
    }
}
