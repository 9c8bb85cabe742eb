/*
 * Exercises the coupon worksheet through two fakes: a message box that records what it shows, and
 * a clock whose moment supplies the start-up dates and times. Most tests call startUp first,
 * either directly or through CouponKit. They then drive the sheet with setText, type and the
 * choose calls, and read back field texts, labels, visibility, focus requests and shown messages.
 * The settings tests write bytes into a temporary folder and check loadSettings and saveSettings
 * against the unit fields, labels, database heading and printout. The other tests cover catalogue
 * fills, unit conversions, checks made on leaving a field, and the computed area, exposure, metal
 * loss, rate and severity class.
 */
#include "coupon/CouponReports.h"
#include "coupon/CouponTestKit.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zerith;
using namespace zerith::test;
using F = CouponField;
using L = CouponLabel;
using enum UnitSystem;

namespace {

// Start-up before any settings are read: the fields take their cleared texts, the dates and times
// come from the clock, and no density or weight unit has been chosen yet.
TEST(CouponStartUp, ClearsTheWorksheetWithUnitsNotYetSet)
{
    FakeMessageBox messages;
    FakeClock clock;
    // Sets 5 March 2026 at 09:07. The installation date below shows it day first as "5/3/2026",
    // and the removal time shows as "09:07".
    clock.moment = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    CouponWorksheet sheet(messages, clock);
    sheet.startUp();
    EXPECT_EQ(sheet.text(F::CouponType), QStringLiteral("Other"));
    EXPECT_EQ(sheet.text(F::SequenceNumber), QStringLiteral("0"));
    EXPECT_EQ(sheet.text(F::Alloy), QString());
    EXPECT_EQ(sheet.text(F::AlloyDensity), QStringLiteral("0.00"));
    EXPECT_EQ(sheet.text(F::Shape), QStringLiteral("Rectangle"));
    EXPECT_EQ(sheet.text(F::HoleCount), QStringLiteral("0"));
    EXPECT_EQ(sheet.text(F::Length), QStringLiteral("0.00"));
    EXPECT_EQ(sheet.text(F::InstallationDate), QStringLiteral("5/3/2026"));
    EXPECT_EQ(sheet.text(F::RemovalTime), QStringLiteral("09:07"));
    EXPECT_EQ(sheet.text(F::CorrosionRate), QStringLiteral("0.00"));
    EXPECT_EQ(sheet.densityUnit, NotSet);
    EXPECT_EQ(sheet.weightUnit, NotSet);
    // Before any unit is chosen this label reads "sq. in.", while a unit choice gives "sq in" or
    // "sq cm" in the loading tests below.
    EXPECT_EQ(sheet.label(L::SurfaceAreaUnit), QStringLiteral("sq. in."));
    EXPECT_TRUE(sheet.geometryEnabled());
    EXPECT_FALSE(sheet.batchMode);
    EXPECT_TRUE(sheet.newBatchHeader);
    // With no unit chosen, the metric menu item counts as checked and the English one does not.
    EXPECT_TRUE(CouponWorksheet::unitItemChecked(NotSet, Metric));
    EXPECT_FALSE(CouponWorksheet::unitItemChecked(NotSet, English));
    // startUp asks for focus on the sequence number, and takeFocusRequest hands that request back.
    const auto focus = sheet.takeFocusRequest();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->field, F::SequenceNumber);
}

// Gives each test an empty temporary folder for Settings.ini and a sheet built from the fake
// message box and clock. The members are declared in this order so that messages and clock exist
// before sheet is constructed from them, and are destroyed after it.
class Settings : public ::testing::Test
{
protected:
    // The temporary folder is removed with the fixture, so each test starts with no settings file
    // at this path.
    QString path() const { return dir.filePath(QStringLiteral("Settings.ini")); }
    QTemporaryDir dir;
    FakeMessageBox messages;
    FakeClock clock;
    CouponWorksheet sheet {messages, clock};
};

TEST_F(Settings, AMissingFileLoadsMetricUnitsWithAWarning)
{
    sheet.startUp();
    // With no file, every setting falls back, the load returns false and one information box is
    // shown.
    EXPECT_FALSE(sheet.loadSettings(path()));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("The settings file could not be found.  Default values will be loaded."));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Warning!"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(sheet.densityUnit, Metric);
    EXPECT_EQ(sheet.metalLossUnit, Metric);
    // The first choice converts the cleared fields.
    EXPECT_EQ(sheet.text(F::Length), QStringLiteral("0.000"));
    EXPECT_EQ(sheet.text(F::Thickness), QStringLiteral("0.0000"));
    EXPECT_EQ(sheet.text(F::SurfaceArea), QStringLiteral("0.00"));
    EXPECT_EQ(sheet.text(F::AlloyDensity), QStringLiteral("0.00"));
    EXPECT_EQ(sheet.text(F::InitialWeight), QStringLiteral("0.0"));
    EXPECT_EQ(sheet.text(F::MetalLoss), QStringLiteral("0"));
    EXPECT_EQ(sheet.label(L::SurfaceAreaUnit), QStringLiteral("sq cm"));
    EXPECT_EQ(sheet.label(L::CorrosionRateUnit), QStringLiteral("mm per year (mm/yr)"));
}

TEST_F(Settings, ReadsEveryLineByKeyword)
{
    // The saved layout is a title, a hyphen line, then one "Keyword      :value" line per setting,
    // where 1 picks English for a unit or turns a switch on.
    writeAll(path(), "Corrosion Coupon Worksheet Settings\r\n-----------------------------------\r\n"
                     "Density       :1\r\nDimensions    :1\r\nMetal Loss    :1\r\nWeight        :1\r\n"
                     "Increment     :0\r\nConfirm       :1\r\n\r\n");
    sheet.startUp();
    EXPECT_TRUE(sheet.loadSettings(path()));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(sheet.densityUnit, English);
    EXPECT_EQ(sheet.dimensionUnit, English);
    EXPECT_EQ(sheet.metalLossUnit, English);
    EXPECT_EQ(sheet.weightUnit, English);
    EXPECT_FALSE(sheet.autoIncrement);
    EXPECT_TRUE(sheet.confirmEach);
    EXPECT_EQ(sheet.label(L::DensityUnit), QStringLiteral("lb/in^3"));
    // The English density choice rewrites the cleared density with three decimals.
    EXPECT_EQ(sheet.text(F::AlloyDensity), QStringLiteral("0.000"));

    // Without the title and hyphen lines, and with a lower-case density line (not read):
    // density takes its default, as do the units without a line, with one warning.
    writeAll(path(), "density       :1\nWeight        :1\n");
    // Clears the first load's record so the count below belongs to this load alone.
    messages.shown.clear();
    // A new sheet, so none of the first sheet's English units carry over.
    CouponWorksheet second(messages, clock);
    second.startUp();
    // Only Weight is read here; the other settings fall back, so the load reports false.
    EXPECT_FALSE(second.loadSettings(path()));
    EXPECT_EQ(second.densityUnit, Metric);
    EXPECT_EQ(second.dimensionUnit, Metric);
    EXPECT_EQ(second.weightUnit, English);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Some of the settings could not be read from the settings file.  "
                                                     "Default values will be loaded for them."));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Warning!"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
}

TEST_F(Settings, AnUnusableLineFallsBackForItsOwnSettingOnly)
{
    // Density "x", Weight "?" and an empty Confirm value are each rejected on their own, while the
    // readable lines still apply. All the fallbacks together give a single warning.
    writeAll(path(), "Corrosion Coupon Worksheet Settings\r\nDensity       :x\r\nDimensions    :1\r\n"
                     "Metal Loss    :1\r\nWeight        :?\r\nIncrement     :0\r\nConfirm       :\r\n");
    sheet.startUp();
    EXPECT_FALSE(sheet.loadSettings(path()));
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(sheet.densityUnit, Metric);
    EXPECT_EQ(sheet.weightUnit, Metric);
    EXPECT_EQ(sheet.dimensionUnit, English);
    EXPECT_EQ(sheet.metalLossUnit, English);
    // Dimensions :1 took effect, so the length label is in inches.
    EXPECT_EQ(sheet.label(L::LengthUnit), QStringLiteral("in"));
    EXPECT_FALSE(sheet.autoIncrement);
    EXPECT_TRUE(sheet.confirmEach); // its start value
}

// Whatever the file holds, every unit ends up metric or English, and the labels, the
// calculation, the database heading and the printout all say the same.
TEST_F(Settings, EveryUnitIsMetricOrEnglishAfterLoading)
{
    // Every unit English, Increment on, Confirm on.
    const QByteArray english = "Density       :1\r\nDimensions    :1\r\nMetal Loss    :1\r\nWeight        :1\r\n"
                               "Increment     :1\r\nConfirm       :1\r\n";
    // UTF-16 little-endian: the FF FE byte-order mark, then each ASCII byte followed by a zero
    // byte.
    QByteArray utf16Le("\xff\xfe");
    // The same UTF-16 bytes without the mark. The cases expect these not to be read, so every unit
    // falls back with a warning.
    QByteArray utf16NoMark;
    // A range-for over a QByteArray visits its bytes without the terminating null.
    for (const char c : english) {
        utf16Le.append(c).append('\0');
        utf16NoMark.append(c).append('\0');
    }
    // Each case names its bytes, the unit every setting should end with, and whether exactly one
    // warning is expected.
    const struct
    {
        const char *what;
        QByteArray bytes;
        UnitSystem unit; // what every unit becomes
        bool warned;
    } cases[] = {
        {"empty", QByteArray(), Metric, true},
        {"blank lines only", "\r\n\r\n", Metric, true},
        {"UTF-16 with its mark", utf16Le, English, false},
        {"UTF-8 with its mark", "\xef\xbb\xbf" + english, English, false},
        {"UTF-16 without a mark", utf16NoMark, Metric, true},
        {"another tool's layout", "[Units]\nDensity=1\nDimensions=1\nMetal Loss=1\nWeight=1\nIncrement=1\nConfirm=0\n",
         English, false},
    };
    // A fresh message box and sheet per case, so messages and units from one case never reach the
    // next.
    for (const auto &c : cases) {
        writeAll(path(), c.bytes);
        FakeMessageBox told;
        CouponWorksheet loaded(told, clock);
        loaded.startUp();
        // The return value is not checked here; the warning count stands in for it.
        loaded.loadSettings(path());
        EXPECT_EQ(told.shown.size(), c.warned ? 1 : 0) << c.what;
        for (const UnitSystem unit :
             {loaded.densityUnit, loaded.dimensionUnit, loaded.metalLossUnit, loaded.weightUnit})
            EXPECT_EQ(unit, c.unit) << c.what;
        // The labels, the heading and the printout are all checked against the same expected unit,
        // so none of them can disagree with the unit fields.
        const bool english = c.unit == English;
        EXPECT_EQ(loaded.label(L::DensityUnit), english ? QStringLiteral("lb/in^3") : QStringLiteral("g/cm^3"))
            << c.what;
        EXPECT_EQ(loaded.label(L::LengthUnit), english ? QStringLiteral("in") : QStringLiteral("cm")) << c.what;
        EXPECT_EQ(loaded.label(L::SurfaceAreaUnit), english ? QStringLiteral("sq in") : QStringLiteral("sq cm"))
            << c.what;
        EXPECT_EQ(loaded.label(L::InitialWeightUnit), english ? QStringLiteral("oz") : QStringLiteral("g")) << c.what;
        EXPECT_EQ(loaded.label(L::MetalLossUnit), english ? QStringLiteral("mils") : QStringLiteral("mm")) << c.what;
        const QString heading = loaded.headingLine();
        EXPECT_TRUE(heading.contains(english ? QLatin1String("Density(lb/in^3)") : QLatin1String("Density(g/cm^3)")))
            << c.what;
        EXPECT_TRUE(heading.contains(english ? QLatin1String("Length(in)") : QLatin1String("Length(cm)"))) << c.what;
        // The print lines are joined so that each caption can be searched for in one string.
        const QString printed = couponPrintLines(loaded).join(QLatin1Char('\n'));
        EXPECT_TRUE(
            printed.contains(english ? QLatin1String("Density (lb/in^3):") : QLatin1String("Density (g/cm^3):")))
            << c.what;
        EXPECT_TRUE(printed.contains(english ? QLatin1String("Length (in):") : QLatin1String("Length (cm):")))
            << c.what;
        EXPECT_TRUE(
            printed.contains(english ? QLatin1String("Initial Weight(oz):") : QLatin1String("Initial Weight (g):")))
            << c.what;
    }
}

namespace {

// Things found where the settings file should be that are not a settings file: a folder, a
// fifo nobody writes to (reading it would wait for good), an endless device, and a file far
// larger than settings ever are (sparse: it takes no room on the disk).
void makeNotASettingsFile(const QString &what, const QString &path)
{
    // The calls' results go unchecked; the caller asserts afterwards that the path exists.
    if (what == QLatin1String("folder"))
        QDir().mkdir(path);
    else if (what == QLatin1String("fifo"))
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
    else if (what == QLatin1String("endless device"))
        QFile::link(QStringLiteral("/dev/zero"), path);
    else if (what == QLatin1String("300 MB file")) {
        // Opening write-only and resizing extends the new file to 300 MiB without writing any data
        // to it.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.resize(qint64(300) * 1024 * 1024);
    }
}

// The four kinds, in the order tried. Each string also names that kind's own folder.
const QStringList NotSettingsFiles {QStringLiteral("folder"), QStringLiteral("fifo"), QStringLiteral("endless device"),
                                    QStringLiteral("300 MB file")};

// Whether loading the settings from `path` gave the warning and the default units.
bool loadsDefaultsWithTheWarning(const QString &path)
{
    // A sheet of its own, so the check sees only this load's messages.
    FakeMessageBox messages;
    FakeClock clock;
    CouponWorksheet sheet(messages, clock);
    sheet.startUp();
    // Choosing English density first means that ending up metric proves the load reset the unit.
    sheet.chooseDensityUnit(English);
    // All conditions must hold: a false return, exactly one message, the missing-file text, and
    // metric density and weight.
    return !sheet.loadSettings(path) && messages.shown.size() == 1
           && messages.shown[0].text
                  == QStringLiteral("The settings file could not be found.  Default values will be loaded.")
           && sheet.densityUnit == Metric && sheet.weightUnit == Metric;
}

} // namespace

TEST_F(Settings, WhatIsNotASmallFileLoadsMetricUnitsWithTheWarning)
{
    // Each kind is made in its own folder, so the four Settings.ini paths never clash.
    for (const QString &what : NotSettingsFiles) {
        const QString folder = dir.filePath(what);
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString settings = folder + QStringLiteral("/Settings.ini");
        makeNotASettingsFile(what, settings);
        // Catches a failed setup, which would otherwise pass as an ordinary missing file.
        ASSERT_TRUE(QFileInfo::exists(settings)) << what.toStdString();
        EXPECT_TRUE(loadsDefaultsWithTheWarning(settings)) << what.toStdString();
        // Loading must leave the odd entry in place, neither deleting nor replacing it.
        EXPECT_TRUE(QFileInfo::exists(settings)) << what.toStdString();
    }
}

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// Loads the settings in a process allowed only 64 MB more than it has mapped, and ends it:
// exit code 0 when that gave the warning and the default units.
[[noreturn]] void loadWithLittleMemory(const QString &settings)
{
    // The first field of statm is the total program size in pages; multiplied by the page size it
    // gives the bytes mapped now.
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    const rlim_t mapped = rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(::getpagesize());
    // Allows 64 MB on top of what is mapped. Soft and hard limits are set alike, so the child
    // cannot raise its own limit.
    const rlim_t allowed = mapped + 64 * 1024 * 1024;
    const rlimit limit {allowed, allowed};
    ::setrlimit(RLIMIT_AS, &limit);
    // _Exit ends the child at once, skipping destructors and atexit handlers, with the load's
    // result as its exit code.
    std::_Exit(loadsDefaultsWithTheWarning(settings) ? 0 : 1);
}

} // namespace

// Left out under AddressSanitizer, whose shadow memory reserves far more address space than this
// limit allows. A load that read the whole input would fail to allocate or be killed, and its exit
// code would not be 0.
TEST_F(Settings, ReadingAHugeSettingsFileTakesNoMoreMemoryThanASmallOne)
{
    // Reading the endless device or the huge file whole would run out of memory in a child
    // process that may take only 64 MB more.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only these two kinds can be read at length; the folder and the fifo give no data to hold.
    for (const QString &what : {QStringLiteral("endless device"), QStringLiteral("300 MB file")}) {
        const QString folder = dir.filePath(what);
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString settings = folder + QStringLiteral("/Settings.ini");
        makeNotASettingsFile(what, settings);
        // With the threadsafe style, the child is a fresh run of the test binary rather than a
        // fork of this process. The empty regex accepts any output, so only exit code 0 counts.
        EXPECT_EXIT(loadWithLittleMemory(settings), ::testing::ExitedWithCode(0), "") << what.toStdString();
    }
}
#endif

TEST_F(Settings, SavesTheNineLinesAndKeepsTheOldFileWhenItCannot)
{
    sheet.startUp();
    // Mixed choices let each saved line show which unit it came from: 1 for English, 0 for metric.
    sheet.chooseDensityUnit(English);
    sheet.chooseDimensionUnit(Metric);
    sheet.chooseMetalLossUnit(English);
    sheet.chooseWeightUnit(Metric);
    // Confirm starts on, so one toggle makes it save as 0.
    sheet.toggleConfirmEach();
    ASSERT_TRUE(sheet.saveSettings(path()));
    // Nine CRLF-ended lines: the title, the hyphens, the six settings and an empty line.
    EXPECT_EQ(readAll(path()), QByteArray("Corrosion Coupon Worksheet Settings\r\n"
                                          "-----------------------------------\r\nDensity       :1\r\n"
                                          "Dimensions    :0\r\nMetal Loss    :1\r\nWeight        :0\r\n"
                                          "Increment     :1\r\nConfirm       :0\r\n\r\n"));
    // Read back, it gives the same state.
    CouponWorksheet again(messages, clock);
    again.startUp();
    EXPECT_TRUE(again.loadSettings(path()));
    // settingsLines gives the lines a save would write, so equal lines mean equal saved state.
    EXPECT_EQ(again.settingsLines(), sheet.settingsLines());

    // A folder that cannot be written: the message, and the old file whole.
    {
        const QByteArray old = readAll(path());
        const QString folder = dir.filePath(QStringLiteral("read-only"));
        // Builds the folder holding a copy of the saved bytes; an empty failure() means the setup
        // worked.
        const ReadOnlyFolder readOnly(folder, {{QStringLiteral("Settings.ini"), old}});
        ASSERT_TRUE(readOnly.failure().isEmpty()) << readOnly.failure().toStdString();
        const QString protectedFile = folder + QStringLiteral("/Settings.ini");
        // A change, so a save that did succeed would differ from the old bytes.
        sheet.chooseWeightUnit(English);
        EXPECT_FALSE(sheet.saveSettings(protectedFile));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("File access denied!\r\nThe file may be read-only, or may\r\n"
                                                         "be in use by another application."));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error Writing To File!"));
        // The failed save leaves the earlier bytes whole.
        EXPECT_EQ(readAll(protectedFile), old);
    }

    // A folder in the file's place cannot be replaced either, whoever runs the test.
    messages.shown.clear();
    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    // A directory at the target path makes the write fail even for a user who can write to
    // read-only folders.
    EXPECT_FALSE(sheet.saveSettings(folder));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error Writing To File!"));
    // The failed save does not remove the folder to make room.
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(CouponCatalogue, ATypeFillsAndLocksTheGeometry)
{
    // The options set the kit's units; here dimensions are in inches.
    CouponKit inches({.dimensions = English});
    // A surface area typed before the type is chosen; the catalogue fill leaves it as typed.
    inches.sheet.setText(F::SurfaceArea, QStringLiteral("9.9"));
    inches.sheet.chooseCouponType(QStringLiteral("111"));
    const CouponWorksheet &s = inches.sheet;
    EXPECT_EQ(s.text(F::HoleCount), QStringLiteral("2"));
    EXPECT_EQ(s.text(F::Shape), QStringLiteral("Rectangle"));
    EXPECT_EQ(s.text(F::Length), QStringLiteral("2.875"));
    EXPECT_EQ(s.text(F::Width), QStringLiteral("0.875"));
    EXPECT_EQ(s.text(F::Thickness), QStringLiteral("0.125"));
    EXPECT_EQ(s.text(F::HoleDiameter), QStringLiteral("0.312"));
    // Choosing a catalogue type locks the geometry fields.
    EXPECT_FALSE(s.geometryEnabled());
    EXPECT_EQ(s.text(F::SurfaceArea), QStringLiteral("9.9"));

    // The default kit has metric dimensions, as the centimetre values below show.
    CouponKit cm;
    cm.sheet.setText(F::SurfaceArea, QStringLiteral("9.9"));
    cm.sheet.chooseCouponType(QStringLiteral("142"));
    EXPECT_EQ(cm.sheet.shape, CouponShape::Disc);
    // The metric texts equal 0.125, 1.25 and 0.5 inches times 2.54, rounded to each field's
    // places: 0.3175 shows as "0.318", 3.175 as "3.175", and 1.27 as "1.2700".
    EXPECT_EQ(cm.sheet.text(F::Length), QStringLiteral("0.318"));
    EXPECT_EQ(cm.sheet.text(F::Width), QStringLiteral("3.175"));
    EXPECT_EQ(cm.sheet.text(F::Thickness), QStringLiteral("1.2700"));
    EXPECT_EQ(cm.sheet.text(F::HoleDiameter), QStringLiteral("0.000")); // converted, though a disc hides it
    EXPECT_FALSE(cm.sheet.isShown(F::HoleDiameter));
    EXPECT_EQ(cm.sheet.text(F::SurfaceArea), QStringLiteral("9.9"));

    // "Other" (or any other text) clears the worksheet and unlocks the geometry.
    cm.sheet.chooseCouponType(QStringLiteral("Other"));
    EXPECT_TRUE(cm.sheet.geometryEnabled());
    EXPECT_EQ(cm.sheet.text(F::Shape), QStringLiteral("Rectangle"));
    EXPECT_EQ(cm.sheet.text(F::Length), QStringLiteral("0.00"));
    cm.sheet.chooseCouponType(QStringLiteral("142"));
    // An unknown code, "999", is treated as "Other", which clears the worksheet and unlocks the
    // geometry.
    cm.sheet.chooseCouponType(QStringLiteral("999"));
    EXPECT_EQ(cm.sheet.text(F::CouponType), QStringLiteral("Other"));
    EXPECT_TRUE(cm.sheet.geometryEnabled());
}

TEST(CouponCatalogue, ShapesChangeCaptionsAndVisibilityOnly)
{
    CouponKit kit;
    // Thickness is typed before a cylinder hides it. The text survives, showing that a shape
    // change alters only captions and visibility.
    kit.sheet.setText(F::Thickness, QStringLiteral("0.5"));
    kit.sheet.chooseShape(CouponShape::Cylinder);
    EXPECT_FALSE(kit.sheet.isShown(F::HoleCount));
    EXPECT_FALSE(kit.sheet.isShown(F::Thickness));
    EXPECT_FALSE(kit.sheet.isShown(F::HoleDiameter));
    EXPECT_EQ(kit.sheet.layout().widthCaption, QStringLiteral("Diameter"));
    EXPECT_EQ(kit.sheet.text(F::Thickness), QStringLiteral("0.5"));
    kit.sheet.chooseShape(CouponShape::Disc);
    EXPECT_EQ(kit.sheet.layout().lengthCaption, QStringLiteral("Thickness"));
    EXPECT_EQ(kit.sheet.layout().widthCaption, QStringLiteral("Outer Diameter"));
    EXPECT_EQ(kit.sheet.layout().thicknessCaption, QStringLiteral("Hole Diameter"));
    // A disc shows the hole count again after the cylinder hid it.
    EXPECT_TRUE(kit.sheet.isShown(F::HoleCount));
}

TEST(CouponCatalogue, EachShapeNamesTheDimensionFieldsItShows)
{
    using Fields = QList<std::pair<F, QString>>;
    const struct
    {
        CouponShape shape;
        Fields fields;
    } cases[] = {
        {CouponShape::Rectangle,
         {{F::Length, QStringLiteral("Length")},
          {F::Width, QStringLiteral("Width")},
          {F::Thickness, QStringLiteral("Thickness")},
          {F::HoleDiameter, QStringLiteral("Hole Diameter")}}},
        {CouponShape::Cylinder, {{F::Length, QStringLiteral("Length")}, {F::Width, QStringLiteral("Diameter")}}},
        // A disc shows its thickness in the length field and its hole in the thickness field.
        {CouponShape::Disc,
         {{F::Length, QStringLiteral("Thickness")},
          {F::Width, QStringLiteral("Outer Diameter")},
          {F::Thickness, QStringLiteral("Hole Diameter")}}},
    };
    for (const auto &c : cases) {
        Fields named;
        // dimensionFields lists, for each shape, the fields it shows and their captions. Comparing
        // lists makes the order count as well.
        for (const CouponWorksheet::CaptionedField &field : CouponWorksheet::dimensionFields(c.shape))
            named.append({field.field, field.caption});
        EXPECT_EQ(named, c.fields) << ::testing::PrintToString(c.shape);
        CouponKit kit;
        kit.sheet.chooseShape(c.shape);
        for (const auto &[field, caption] : named)
            EXPECT_TRUE(kit.sheet.isShown(field)) << ::testing::PrintToString(c.shape) << " " << caption.toStdString();
    }
}

TEST(CouponCatalogue, TypedAlloysBringTheirDensity)
{
    const struct
    {
        const char *typed;
        UnitSystem densityUnit;
        const char *density;
    } cases[] = {
        {"304", Metric, "7.94"},  {"304", English, "0.2868497"}, {"304 ", Metric, "0.00"},
        {"304l", Metric, "0.00"}, {"AL6XN", Metric, "8.06"},     {"ZINC", Metric, "7.13"},
        {"", Metric, "0.00"},     {"Monel 400", Metric, "0.00"},
    };
    for (const auto &c : cases) {
        CouponKit kit({.density = c.densityUnit});
        kit.sheet.alloyTextChanged(QString::fromLatin1(c.typed));
        EXPECT_EQ(kit.sheet.text(F::AlloyDensity), QString::fromLatin1(c.density)) << c.typed;
    }
    CouponKit kit;
    kit.sheet.alloyTextChanged(QStringLiteral("304"));
    // alloyPosition is the typed alloy's index in the list.
    EXPECT_EQ(kit.sheet.alloyPosition(), 3);
    // Clicking entry 0 sets the density to "0.00".
    kit.sheet.alloyClicked(0);
    EXPECT_EQ(kit.sheet.text(F::AlloyDensity), QStringLiteral("0.00"));
    EXPECT_EQ(CouponCatalogue::alloyList().size(), 34);
    EXPECT_EQ(CouponCatalogue::alloyList().indexOf(QStringLiteral("AL7075")), 10);
}

TEST(CouponUnits, SwitchesConvertTheFields)
{
    // Dimensions and metal loss are in English, while density and weight start metric.
    CouponKit kit({.dimensions = English, .metalLoss = English});
    kit.sheet.setText(F::AlloyDensity, QStringLiteral("7.94"));
    kit.sheet.chooseDensityUnit(English);
    EXPECT_EQ(kit.sheet.text(F::AlloyDensity), QStringLiteral("0.2868497"));
    // Choosing the unit already in use must not convert the density a second time.
    kit.sheet.chooseDensityUnit(English); // the current unit: nothing happens
    EXPECT_EQ(kit.sheet.text(F::AlloyDensity), QStringLiteral("0.2868497"));
    kit.sheet.chooseDensityUnit(Metric);
    EXPECT_EQ(kit.sheet.text(F::AlloyDensity), QStringLiteral("7.94"));

    kit.sheet.setText(F::Length, QStringLiteral("3.000"));
    kit.sheet.setText(F::Width, QStringLiteral("0.500"));
    kit.sheet.setText(F::Thickness, QStringLiteral("0.0625"));
    kit.sheet.setText(F::HoleDiameter, QStringLiteral("0.187"));
    kit.sheet.setText(F::SurfaceArea, QStringLiteral("3.3826"));
    // Each length is multiplied by 2.54: 3.000 gives 7.620, 0.0625 gives 0.15875 shown as
    // "0.1588", and 0.187 gives 0.47498 shown as "0.475". The area 3.3826 times 6.4516 gives
    // 21.8232. Each field keeps its own number of places.
    kit.sheet.chooseDimensionUnit(Metric);
    EXPECT_EQ(kit.sheet.text(F::Length), QStringLiteral("7.620"));
    EXPECT_EQ(kit.sheet.text(F::Width), QStringLiteral("1.270"));
    EXPECT_EQ(kit.sheet.text(F::Thickness), QStringLiteral("0.1588"));
    EXPECT_EQ(kit.sheet.text(F::HoleDiameter), QStringLiteral("0.475"));
    EXPECT_EQ(kit.sheet.text(F::SurfaceArea), QStringLiteral("21.8232"));
    EXPECT_EQ(kit.sheet.label(L::SurfaceAreaUnit), QStringLiteral("sq cm"));
    kit.sheet.chooseDimensionUnit(English);
    // Going back to inches restores the typed values at their places.
    EXPECT_EQ(kit.sheet.text(F::Length), QStringLiteral("3.000"));
    EXPECT_EQ(kit.sheet.text(F::SurfaceArea), QStringLiteral("3.3826"));

    kit.sheet.setText(F::MetalLoss, QStringLiteral("0.1146"));
    kit.sheet.setText(F::CorrosionRate, QStringLiteral("1.3495"));
    kit.sheet.chooseMetalLossUnit(Metric);
    // Mils and mpy are multiplied by 0.0254: 0.1146 gives 0.00291084 and 1.3495 gives 0.0342773.
    // These show more places than the metric calculation writes.
    EXPECT_EQ(kit.sheet.text(F::MetalLoss), QStringLiteral("0.00291084"));
    EXPECT_EQ(kit.sheet.text(F::CorrosionRate), QStringLiteral("0.0342773"));
    kit.sheet.chooseMetalLossUnit(English);
    EXPECT_EQ(kit.sheet.text(F::MetalLoss), QStringLiteral("0.1146"));

    // A comma decimal is read: 10 g divided by about 28.35 gives 0.3527399 oz, and going back to
    // grams writes "10.0" with a point.
    kit.sheet.setText(F::InitialWeight, QStringLiteral("10,0"));
    kit.sheet.chooseWeightUnit(English);
    EXPECT_EQ(kit.sheet.text(F::InitialWeight), QStringLiteral("0.3527399"));
    EXPECT_EQ(kit.sheet.label(L::InitialWeightUnit), QStringLiteral("oz"));
    kit.sheet.chooseWeightUnit(Metric);
    EXPECT_EQ(kit.sheet.text(F::InitialWeight), QStringLiteral("10.0"));
}

TEST(CouponFields, LeavingAFieldChecksIt)
{
    // Each case gives the field, the typed text, whether leaving the field accepts it, the error
    // text, and the field text afterwards.
    const struct
    {
        F field;
        const char *text;
        bool accepted;
        const char *message;
        const char *after;
    } cases[] = {
        {F::HoleCount, "2", true, "", "2"},
        {F::HoleCount, "two", false, "Invalid Number of Holes!", "two"},
        {F::Width, "", false, "Invalid value entered!", ""},
        {F::Width, "abc", false, "Invalid value entered!", "abc"},
        {F::Width, "1,25", true, "", "1,25"},
        {F::HoleDiameter, "x", false, "Invalid Hole Diameter value!", "x"},
        {F::InstallationDate, "15/13/99", false, "Invalid Install Date", "15/13/99"},
        {F::InstallationDate, "31/02/2001", false, "Invalid Install Date", "31/02/2001"},
        {F::InstallationDate, "5-1-99", false, "Invalid Install Date", "5-1-99"},
        {F::InstallationDate, "1/1/99999", false, "Invalid Install Date", "1/1/99999"},
        {F::InstallationDate, "5/1/99", true, "", "5/1/1999"},
        {F::InstallationDate, "5/1/89", true, "", "5/1/2089"},
        {F::RemovalDate, "5/1/2001", true, "", "5/1/2001"},
        {F::RemovalDate, "32/1/2001", false, "Invalid Removal Date", "32/1/2001"},
        {F::InstallationTime, "9h30", false, "Invalid Install Time!", "9h30"},
        {F::RemovalTime, "24:00", false, "Invalid Removal Time", "24:00"},
        {F::RemovalTime, "12:60", false, "Invalid Removal Time", "12:60"},
        {F::RemovalTime, "7:05", true, "", "7:05"},
        {F::InitialWeight, "10,5", true, "", "10,5"},
        {F::InitialWeight, "ten", false, "Invalid installation weight value!", "ten"},
        {F::FinalWeight, "", false, "Invalid removal weight value!", ""},
        {F::SequenceNumber, "A12", true, "", "A12"},
    };
    for (const auto &c : cases) {
        CouponKit kit;
        // type enters the text and leaves the field, returning whether the text was accepted.
        EXPECT_EQ(kit.type(c.field, QString::fromLatin1(c.text)), c.accepted) << c.text;
        // A rejected text stays as typed. An accepted date gets a four-digit year, so "99" becomes
        // 1999 but "89" becomes 2089.
        EXPECT_EQ(kit.sheet.text(c.field), QString::fromLatin1(c.after)) << c.text;
        if (c.accepted) {
            EXPECT_TRUE(kit.messages.shown.isEmpty()) << c.text;
            continue;
        }
        // Each rejection shows exactly one critical box titled "Error!" and asks for focus back on
        // that field.
        ASSERT_EQ(kit.messages.shown.size(), 1) << c.text;
        EXPECT_EQ(kit.messages.shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(kit.messages.shown[0].title, QStringLiteral("Error!"));
        EXPECT_EQ(kit.messages.shown[0].icon, MessageIcon::Critical);
        const auto focus = kit.sheet.takeFocusRequest();
        ASSERT_TRUE(focus) << c.text;
        EXPECT_EQ(focus->field, c.field);
    }
}

TEST(CouponFields, ClearKeepsTheBatchCouponAndUnlocks)
{
    CouponKit kit;
    kit.sheet.chooseCouponType(QStringLiteral("100"));
    kit.sheet.setText(F::SequenceNumber, QStringLiteral("41"));
    kit.sheet.alloyTextChanged(QStringLiteral("316"));
    kit.sheet.setText(F::Comments, QStringLiteral("note"));
    // Starting a batch makes resetValues keep the sequence number, the alloy and its density,
    // while it clears the rest.
    kit.sheet.startBatch(QStringLiteral("x.csv"));
    kit.sheet.resetValues();
    EXPECT_EQ(kit.sheet.text(F::SequenceNumber), QStringLiteral("41"));
    EXPECT_EQ(kit.sheet.text(F::Alloy), QStringLiteral("316"));
    EXPECT_EQ(kit.sheet.text(F::AlloyDensity), QStringLiteral("7.85"));
    EXPECT_EQ(kit.sheet.text(F::Comments), QString());
    // The type goes back to "Other", so the geometry that type "100" locked is unlocked.
    EXPECT_EQ(kit.sheet.text(F::CouponType), QStringLiteral("Other"));
    EXPECT_TRUE(kit.sheet.geometryEnabled());
    kit.sheet.stopBatch();
    // Outside batch mode, the reset clears the sequence number and alloy as well.
    kit.sheet.resetValues();
    EXPECT_EQ(kit.sheet.text(F::SequenceNumber), QStringLiteral("0"));
    EXPECT_EQ(kit.sheet.text(F::Alloy), QString());
}

TEST(CouponCalculation, TheWorkedExample)
{
    CouponKit kit({.dimensions = English, .metalLoss = English});
    // fillWorkedExample fills the fixed example coupon shared by the calculation tests.
    fillWorkedExample(kit);
    // The area is checked unrounded; calculate then writes it to four places as "3.3826".
    EXPECT_NEAR(kit.sheet.calcSurfaceArea(), 3.3825709, 1e-7);
    // 44640 minutes is 31 days of 1440 minutes, which calculate writes as 744.00 hours.
    EXPECT_EQ(kit.sheet.calcExposureMinutes(), 44640);
    ASSERT_TRUE(kit.sheet.calculate());
    EXPECT_EQ(kit.sheet.text(F::SurfaceArea), QStringLiteral("3.3826"));
    EXPECT_EQ(kit.sheet.text(F::TotalExposure), QStringLiteral("744.00"));
    EXPECT_EQ(kit.sheet.text(F::MetalLoss), QStringLiteral("0.1146"));
    EXPECT_EQ(kit.sheet.text(F::CorrosionRate), QStringLiteral("1.3495"));
    EXPECT_TRUE(kit.messages.shown.isEmpty());
}

TEST(CouponCalculation, AreasOfTheShapes)
{
    const struct
    {
        CouponShape shape;
        const char *n;
        const char *l;
        const char *w;
        const char *t;
        const char *d;
        // Each case types the hole count, length, width, thickness and hole diameter, plus the
        // expected unrounded area.
        double area;
    } cases[] = {
        {CouponShape::Cylinder, "0", "2", "1", "9", "9", 7.0685775},
        {CouponShape::Disc, "0", "0.125", "1.25", "0.5", "9", 2.9452406},
        {CouponShape::Disc, "1", "0.125", "1.25", "0.5", "9", 2.9452406 - 0.5 * 0.5 * 3.14159 / 2},
        {CouponShape::Rectangle, "0", "1", "1", "1", "0.5", 6},
    };
    // A cylinder of length 2 and diameter 1 gives 2.25 times 3.14159, with thickness and hole
    // diameter ignored. The disc, thickness 0.125 and outer diameter 1.25, gives 0.9375 times
    // 3.14159, and one 0.5 hole takes off 0.5 squared times 3.14159 over 2. The 1 by 1 by 1
    // rectangle with no holes gives 6, since the hole diameter is then ignored.
    for (const auto &c : cases) {
        CouponKit kit;
        kit.sheet.chooseShape(c.shape);
        kit.sheet.setText(F::HoleCount, QString::fromLatin1(c.n));
        kit.sheet.setText(F::Length, QString::fromLatin1(c.l));
        kit.sheet.setText(F::Width, QString::fromLatin1(c.w));
        kit.sheet.setText(F::Thickness, QString::fromLatin1(c.t));
        kit.sheet.setText(F::HoleDiameter, QString::fromLatin1(c.d));
        EXPECT_NEAR(kit.sheet.calcSurfaceArea(), c.area, 1e-7) << ::testing::PrintToString(c.shape);
    }
}

TEST(CouponCalculation, RefusalsAndErrorsLeaveTheResults)
{
    // Each case sets the density, the removal time and one value for all three lengths, then
    // expects a refusal, one message, and the given area text.
    const struct
    {
        const char *what;
        const char *density;
        const char *finTime;
        const char *length;
        const char *message;
        const char *area;
    } cases[] = {
        {"density abc", "abc", "12:30", "1", "Invalid Alloy Density value!", "0.00"},
        {"density 0", "0", "12:30", "1", "Invalid Alloy Density value!", "0.00"},
        {"negative density", "-7", "12:30", "1", "Invalid Alloy Density value!", "0.00"},
        {"same minute", "7.87", "09:07", "1", "Elapse time(hours) is Negative or Zero! Aborting calculations...",
         "0.00"},
        {"zero dimensions", "7.87", "12:30", "0",
         "A calculation error occurred.  Please\r\ncheck your entries and calculate again.", "0.0000"},
    };
    for (const auto &c : cases) {
        CouponKit kit;
        kit.sheet.setText(F::AlloyDensity, QString::fromLatin1(c.density));
        // With this kit, a removal time of 09:07 gives zero elapsed time, while 12:30 gives a
        // positive one.
        kit.sheet.setText(F::RemovalTime, QString::fromLatin1(c.finTime));
        for (F f : {F::Length, F::Width, F::Thickness})
            kit.sheet.setText(f, QString::fromLatin1(c.length));
        // A marker in Total Exposure shows whether calculate writes any result when it refuses.
        kit.sheet.setText(F::TotalExposure, QStringLiteral("before"));
        EXPECT_FALSE(kit.sheet.calculate()) << c.what;
        ASSERT_EQ(kit.messages.shown.size(), 1) << c.what;
        EXPECT_EQ(kit.messages.shown[0].text, QString::fromLatin1(c.message)) << c.what;
        // The density and elapsed-time refusals leave the area at "0.00", so they come before it
        // is written. Zero dimensions fail after the area has been written as "0.0000".
        EXPECT_EQ(kit.sheet.text(F::SurfaceArea), QString::fromLatin1(c.area)) << c.what;
        EXPECT_EQ(kit.sheet.text(F::TotalExposure), QStringLiteral("before")) << c.what;
    }
}

TEST(CouponCalculation, ACommaDensityAndAWeightGainAreTakenAsTyped)
{
    CouponKit kit({.dimensions = English, .metalLoss = English});
    fillWorkedExample(kit);
    kit.sheet.setText(F::AlloyDensity, QStringLiteral("7,87"));
    kit.sheet.setText(F::FinalWeight, QStringLiteral("10,05"));
    ASSERT_TRUE(kit.sheet.calculate());
    // calculate rewrites both comma decimals with a point.
    EXPECT_EQ(kit.sheet.text(F::AlloyDensity), QStringLiteral("7.87"));
    EXPECT_EQ(kit.sheet.text(F::FinalWeight), QStringLiteral("10.05"));
    // A final weight above the initial gives a negative loss and rate, the same size as the worked
    // example's.
    EXPECT_EQ(kit.sheet.text(F::MetalLoss), QStringLiteral("-0.1146"));
    EXPECT_EQ(kit.sheet.text(F::CorrosionRate), QStringLiteral("-1.3495"));
}

TEST(CouponCalculation, MetricThroughout)
{
    // 100 in cm: same coupon, results in mm and mm/yr.
    CouponKit kit;
    fillWorkedExample(kit);
    ASSERT_TRUE(kit.sheet.calculate());
    // 0.1146 mils times 0.0254 is 0.00291 mm, and 1.3495 mpy times 0.0254 is 0.0343 mm/yr, each
    // written to four places.
    EXPECT_EQ(kit.sheet.text(F::MetalLoss), QStringLiteral("0.0029"));
    EXPECT_EQ(kit.sheet.text(F::CorrosionRate), QStringLiteral("0.0343"));
    // Ounces and lb/in^3 are converted to grams and g/cm^3 first.
    CouponKit english({.density = English, .dimensions = English, .metalLoss = English, .weight = English});
    fillWorkedExample(english);
    english.sheet.setText(F::AlloyDensity, QStringLiteral("0.2843208")); // 7.87 g/cm^3
    english.sheet.setText(F::InitialWeight, QStringLiteral("0.3527399")); // 10 g
    english.sheet.setText(F::FinalWeight, QStringLiteral("0.3509762")); // 9.95 g
    ASSERT_TRUE(english.sheet.calculate());
    // The same loss as the inch worked example, so the ounce and lb/in^3 inputs were converted
    // before use.
    EXPECT_EQ(english.sheet.text(F::MetalLoss), QStringLiteral("0.1146"));
}

// The two units of one coupon give one class: the rate's value in mpy decides.
TEST(CouponCalculation, OneCouponHasOneClassInBothUnits)
{
    const struct
    {
        const char *finalWeight;
        const char *mm;
        const char *mils;
        CorrosionSeverity expected;
    } cases[] = {
        {"9.9633", "0.0252", "0.9905", CorrosionSeverity::Low},
        {"9.8134", "0.1279", "5.0362", CorrosionSeverity::High},
    };
    // Each final weight is run twice, in mm/yr and in mils per year, and both runs must give the
    // same class.
    for (const auto &c : cases) {
        CouponKit kit;
        fillWorkedExample(kit);
        kit.type(F::FinalWeight, QString::fromLatin1(c.finalWeight));
        ASSERT_TRUE(kit.sheet.calculate());
        EXPECT_EQ(kit.sheet.text(F::CorrosionRate), QString::fromLatin1(c.mm));
        EXPECT_EQ(kit.sheet.rateSeverity(), c.expected) << c.mm << " mm/y";
        CouponKit english({.metalLoss = English});
        fillWorkedExample(english);
        english.type(F::FinalWeight, QString::fromLatin1(c.finalWeight));
        ASSERT_TRUE(english.sheet.calculate());
        EXPECT_EQ(english.sheet.text(F::CorrosionRate), QString::fromLatin1(c.mils));
        EXPECT_EQ(english.sheet.rateSeverity(), c.expected) << c.mils << " mpy";
    }
}

TEST(CouponCalculation, TheRateIsClassedInTheUnitShown)
{
    CouponKit kit({.dimensions = English, .metalLoss = English});
    fillWorkedExample(kit);
    // rateSeverity is empty until calculate has written a rate.
    EXPECT_FALSE(kit.sheet.rateSeverity()) << "no rate yet";
    ASSERT_TRUE(kit.sheet.calculate());
    EXPECT_EQ(kit.sheet.rateSeverity(), CorrosionSeverity::Moderate); // 1.3495 mpy
    kit.sheet.chooseMetalLossUnit(Metric);
    EXPECT_EQ(kit.sheet.text(F::CorrosionRate), QStringLiteral("0.0342773"));
    // Converting the rate to mm/yr leaves the class at Moderate.
    EXPECT_EQ(kit.sheet.rateSeverity(), CorrosionSeverity::Moderate);
    // A weight gain is no corrosion rate to class.
    kit.sheet.setText(F::FinalWeight, QStringLiteral("10.05"));
    ASSERT_TRUE(kit.sheet.calculate());
    // After a weight gain the rate is negative, and no class is given.
    EXPECT_FALSE(kit.sheet.rateSeverity());
}

} // namespace
