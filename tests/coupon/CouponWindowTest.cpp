/*
 * Drives the coupon worksheet window through its real widgets, found by object name, on fake
 * services: message box, file and print dialogs, printer and clock. Each test runs in a working
 * folder of its own, so the settings file read on opening and written on closing belongs to that
 * test. open() reaches the window as a user does, through the main menu's coupon caption. The
 * tests cover settings, field checks and the focus they keep, catalogue and shape rules, the
 * database, batch, text-file and print commands, refused characters, the keyboard routing of
 * Enter, Tab and Ctrl shortcuts, and a layout that holds still. Dialog results and message answers
 * are queued before the action that consumes them.
 */
#include "coupon/CouponWindow.h"
#include "app/WindowCatalogue.h"
#include "frame/MainMenuWindow.h"
#include "frame/WindowNames.h"
#include "platform/qt/QtPrintService.h"
#include "support/PdfPrinting.h"
#include "support/TestFiles.h"
#include "support/WidgetLookup.h"
#include "support/WindowTestKit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zerith;
using namespace zerith::test;
using F = CouponField;

namespace {

// Each test runs in a working folder of its own, where the worksheet keeps Settings.ini.
class CouponWindowTest : public ::testing::Test
{
protected:
    // Switches into the temporary folder before any window opens, so Settings.ini is read and
    // written there; the previous folder is kept for the destructor. The windows are registered in
    // the test context, and the clock is set so the dates shown on opening are the same in every
    // run.
    CouponWindowTest()
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(work.path());
        registerWindows(kit.context, kit.chartDefaults);
        kit.recordRoads();
        kit.fakes.clock.moment = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    }
    // Puts the working folder back; kit is destroyed before work because work is declared first.
    ~CouponWindowTest() override { QDir::setCurrent(m_previous); }

    // Loads the main menu and clicks its coupon caption, then activates the worksheet; returns
    // null when the click opened none, which the tests check with ASSERT_NE.
    CouponWindow *open()
    {
        auto *menu = qobject_cast<MainMenuWindow *>(kit.windows.load(WindowNames::MainMenu));
        QTest::mouseClick(widget<QLabel>(*menu, "couponCaption"), Qt::LeftButton);
        auto *sheet = kit.windows.find<CouponWindow>(WindowNames::CouponWorksheet);
        if (sheet)
            activate(sheet);
        return sheet;
    }

    // Selecting all first makes the typed text replace what the field held, as a user who
    // overtypes would.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Moves the focus on, as Tab would, and lets the check of the field left run.
    static void leaveTo(QWidget *next)
    {
        // TabFocusReason makes this the same focus change a Tab press gives, which is what
        // triggers the check of the field just left.
        next->setFocus(Qt::TabFocusReason);
        processEvents();
    }

    // The worked example entered through the widgets. Action index 1 of the dimension and
    // metal-loss groups gives inches and mils, so the results read as in the database test. The
    // list's activated signal is emitted by hand because that is the signal a user's pick sends.
    // The final leave checks the last field typed.
    void fillWorkedExample(CouponWindow *sheet)
    {
        widget<QAction>(*sheet, "dimensionUnitActions(1)")->trigger();
        widget<QAction>(*sheet, "metalLossUnitActions(1)")->trigger();
        emit widget<QComboBox>(*sheet, "typeList")
            ->activated(widget<QComboBox>(*sheet, "typeList")->findText(QStringLiteral("100")));
        typeInto(widget<QLineEdit>(*sheet, "densityField"), QStringLiteral("7.87"));
        typeInto(widget<QLineEdit>(*sheet, "initialWeightField"), QStringLiteral("10.0"));
        typeInto(widget<QLineEdit>(*sheet, "finalWeightField"), QStringLiteral("9.95"));
        typeInto(widget<QLineEdit>(*sheet, "installationDateField"), QStringLiteral("01/01/97"));
        typeInto(widget<QLineEdit>(*sheet, "installationTimeField"), QStringLiteral("12:30"));
        typeInto(widget<QLineEdit>(*sheet, "removalDateField"), QStringLiteral("01/02/97"));
        typeInto(widget<QLineEdit>(*sheet, "removalTimeField"), QStringLiteral("12:30"));
        leaveTo(widget<QLineEdit>(*sheet, "sequenceField"));
    }

    // Created before kit and destroyed after it, so the folder outlives every window.
    QTemporaryDir work;
    WindowTestKit kit;

private:
    // The working folder from before the test, restored by the destructor.
    QString m_previous;
};

TEST_F(CouponWindowTest, OpensWithMetricDefaultsWhenThereAreNoSettings)
{
    // The warning is read over the worksheet as it will be: in metric units already.
    QStringList unitsBehindTheWarning;
    // The hook runs while the fake warning is up; the lookup is guarded because the worksheet may
    // not yet be findable then.
    kit.fakes.messageBox.whileShown = [&](const FakeMessageBox::Shown &) {
        if (auto *sheet = kit.windows.find<CouponWindow>(WindowNames::CouponWorksheet))
            unitsBehindTheWarning = {widget<QLabel>(*sheet, "densityUnitLabel")->text(),
                                     widget<QLabel>(*sheet, "lengthUnitLabel")->text(),
                                     widget<QLabel>(*sheet, "initialWeightUnitLabel")->text(),
                                     widget<QLabel>(*sheet, "rateUnitLabel")->text()};
    };
    CouponWindow *sheet = open();
    EXPECT_EQ(unitsBehindTheWarning, (QStringList {QStringLiteral("g/cm^3"), QStringLiteral("cm"), QStringLiteral("g"),
                                                   QStringLiteral("mm per year (mm/yr)")}));
    // Cleared because the hook holds this test's locals by reference, and kit outlives them.
    kit.fakes.messageBox.whileShown = nullptr;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Corrosion Coupon Worksheet"));
    // A fresh folder has no Settings.ini, so the one message is the warning.
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Warning!"));
    EXPECT_EQ(widget<QLabel>(*sheet, "areaUnitLabel")->text(), QStringLiteral("sq cm"));
    EXPECT_EQ(widget<QLabel>(*sheet, "densityUnitLabel")->text(), QStringLiteral("g/cm^3"));
    EXPECT_EQ(widget<QLabel>(*sheet, "rateUnitLabel")->text(), QStringLiteral("mm per year (mm/yr)"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "lengthField")->text(), QStringLiteral("0.000"));
    // The installation date comes from the fake clock, day first, with a four-digit year.
    EXPECT_EQ(widget<QLineEdit>(*sheet, "installationDateField")->text(), QStringLiteral("5/3/2026"));
    EXPECT_EQ(widget<QComboBox>(*sheet, "typeList")->currentText(), QStringLiteral("Other"));
    EXPECT_EQ(widget<QComboBox>(*sheet, "typeList")->count(), 10);
    EXPECT_EQ(widget<QComboBox>(*sheet, "alloyList")->count(), 34);
    EXPECT_TRUE(widget<QAction>(*sheet, "densityUnitActions(0)")->isChecked());
    EXPECT_FALSE(widget<QAction>(*sheet, "densityUnitActions(1)")->isChecked());
    EXPECT_TRUE(widget<QAction>(*sheet, "autoIncrementAction")->isChecked());
    EXPECT_TRUE(widget<QAction>(*sheet, "confirmEachAction")->isChecked());
    EXPECT_EQ(widget<QAction>(*sheet, "batchAction")->text(), QStringLiteral("Start &Batch Job"));
    EXPECT_EQ(widget<QAction>(*sheet, "calculateAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(widget<QPushButton>(*sheet, "calculateButton")->toolTip(),
              QStringLiteral("Calculates the corrosion rate."));
    EXPECT_EQ(widget<QPlainTextEdit>(*sheet, "commentsField")->toolTip(), QStringLiteral("Enter notes or comments."));
    // The sequence field holds the focus when the window opens.
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "sequenceField")->hasFocus());
    expectAccessibleNames(sheet);
}

TEST_F(CouponWindowTest, OnFirstUseTheWorksheetComesToTheFrontAfterTheWarning)
{
    auto *menu = qobject_cast<MainMenuWindow *>(kit.windows.load(WindowNames::MainMenu));
    activate(menu);
    // A real message box, once answered, hands the activation back to the window that was
    // active before it: the main menu.
    kit.fakes.messageBox.whileShown = [menu](const FakeMessageBox::Shown &) { menu->activateWindow(); };
    QTest::mouseClick(widget<QLabel>(*menu, "couponCaption"), Qt::LeftButton);
    kit.fakes.messageBox.whileShown = nullptr;
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    auto *sheet = kit.windows.find<CouponWindow>(WindowNames::CouponWorksheet);
    ASSERT_NE(sheet, nullptr);
    // Waits up to two seconds for the worksheet, not the main menu, to end up active.
    EXPECT_TRUE(QTest::qWaitFor([sheet] { return QApplication::activeWindow() == sheet; }, 2000));
}

TEST_F(CouponWindowTest, SettingsAreReadOnOpeningAndWrittenOnClosing)
{
    QFile file(QStringLiteral("Settings.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each line is a label padded to 14 characters, a colon and a value: 1 picks English for each
    // unit group, and 0 turns auto-increment and confirmation off.
    file.write("Density       :1\r\nDimensions    :1\r\nMetal Loss    :1\r\nWeight        :1\r\n"
               "Increment     :0\r\nConfirm       :0\r\n");
    file.close();
    CouponWindow *sheet = open();
    // A complete file gives no warning.
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_EQ(widget<QLabel>(*sheet, "densityUnitLabel")->text(), QStringLiteral("lb/in^3"));
    EXPECT_EQ(widget<QLabel>(*sheet, "initialWeightUnitLabel")->text(), QStringLiteral("oz"));
    EXPECT_TRUE(widget<QAction>(*sheet, "dimensionUnitActions(1)")->isChecked());
    EXPECT_FALSE(widget<QAction>(*sheet, "autoIncrementAction")->isChecked());
    // Back to grams, with confirmation on, so the file written on exit differs from the one read
    // in exactly two places.
    widget<QAction>(*sheet, "weightUnitActions(0)")->trigger();
    widget<QAction>(*sheet, "confirmEachAction")->trigger();
    EXPECT_EQ(widget<QLabel>(*sheet, "finalWeightUnitLabel")->text(), QStringLiteral("g"));
    // Exit closes the worksheet, which writes the settings under a title and a dashed underline
    // and ends them with an empty line.
    QTest::mouseClick(widget<QPushButton>(*sheet, "exitButton"), Qt::LeftButton);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::CouponWorksheet));
    EXPECT_EQ(readAll(QStringLiteral("Settings.ini")),
              QByteArray("Corrosion Coupon Worksheet Settings\r\n-----------------------------------\r\n"
                         "Density       :1\r\nDimensions    :1\r\nMetal Loss    :1\r\nWeight        :0\r\n"
                         "Increment     :0\r\nConfirm       :1\r\n\r\n"));
}

TEST_F(CouponWindowTest, AnEmptySettingsFileOpensMetricWithOneWarningAndIsWrittenWhole)
{
    // An empty file gets the same single warning and metric units as a missing one.
    writeAll(QStringLiteral("Settings.ini"), QByteArray());
    CouponWindow *sheet = open();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Warning!"));
    for (QLabel *label :
         {widget<QLabel>(*sheet, "lengthUnitLabel"), widget<QLabel>(*sheet, "widthUnitLabel"),
          widget<QLabel>(*sheet, "thicknessUnitLabel"), widget<QLabel>(*sheet, "holeDiameterUnitLabel")})
        EXPECT_EQ(label->text(), QStringLiteral("cm"));
    EXPECT_EQ(widget<QLabel>(*sheet, "areaUnitLabel")->text(), QStringLiteral("sq cm"));
    EXPECT_EQ(widget<QLabel>(*sheet, "initialWeightUnitLabel")->text(), QStringLiteral("g"));
    EXPECT_EQ(widget<QLabel>(*sheet, "metalLossUnitLabel")->text(), QStringLiteral("mm"));
    EXPECT_EQ(sheet->worksheet().dimensionUnit, UnitSystem::Metric);
    EXPECT_EQ(sheet->worksheet().weightUnit, UnitSystem::Metric);
    // Closing writes the whole file, with every unit back at 0.
    sheet->close();
    EXPECT_TRUE(readAll(QStringLiteral("Settings.ini")).contains("Density       :0\r\nDimensions    :0\r\n"));
}

TEST_F(CouponWindowTest, EndingTheProgramKeepsTheSettings)
{
    CouponWindow *sheet = open();
    widget<QAction>(*sheet, "densityUnitActions(1)")->trigger();
    // Ending the whole program saves the worksheet's settings too, not only its Exit button.
    kit.windows.endProgram();
    EXPECT_TRUE(readAll(QStringLiteral("Settings.ini")).contains("Density       :1\r\n"));
}

TEST_F(CouponWindowTest, ARefusedFieldTakesTheFocusBack)
{
    CouponWindow *sheet = open();
    kit.fakes.messageBox.shown.clear();
    // Month 13 makes the date invalid.
    typeInto(widget<QLineEdit>(*sheet, "installationDateField"), QStringLiteral("15/13/99"));
    leaveTo(widget<QLineEdit>(*sheet, "installationTimeField"));
    ASSERT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("Invalid Install Date")});
    // The refused field keeps both the focus and the text as typed, so the user can correct it.
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "installationDateField")->hasFocus());
    EXPECT_EQ(widget<QLineEdit>(*sheet, "installationDateField")->text(), QStringLiteral("15/13/99"));

    // An accepted date gets its four-digit year.
    typeInto(widget<QLineEdit>(*sheet, "installationDateField"), QStringLiteral("5/1/99"));
    // This time the date is accepted, and the two-digit year 99 is written out as 1999.
    leaveTo(widget<QLineEdit>(*sheet, "installationTimeField"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "installationDateField")->text(), QStringLiteral("5/1/1999"));
    // Still only the earlier refusal: an accepted date shows no message.
    EXPECT_EQ(kit.fakes.messageBox.shown.size(), 1);
}

TEST_F(CouponWindowTest, TwoWrongFieldsGiveOneMessageAndNoLoop)
{
    CouponWindow *sheet = open();
    kit.fakes.messageBox.shown.clear();
    // The time widget and the worksheet both get an invalid time without any check running.
    widget<QLineEdit>(*sheet, "installationTimeField")->setText(QStringLiteral("25:00"));
    sheet->worksheet().setText(F::InstallationTime, QStringLiteral("25:00"));
    typeInto(widget<QLineEdit>(*sheet, "installationDateField"), QStringLiteral("x"));
    // Only the date's message appears; the focus moving back to the date does not set off the time
    // field's check, so the two fields never chase each other.
    leaveTo(widget<QLineEdit>(*sheet, "installationTimeField")); // the time field is wrong too
    // One more round of events, so a message raised late would show up in the list too.
    processEvents();
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("Invalid Install Date")});
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "installationDateField")->hasFocus());
    // Corrected, the date lets the focus go; the time is checked when it is left.
    typeInto(widget<QLineEdit>(*sheet, "installationDateField"), QStringLiteral("1/1/2001"));
    // With the date fixed, the focus may go to the time field.
    leaveTo(widget<QLineEdit>(*sheet, "installationTimeField"));
    // Leaving the time field is what checks it.
    leaveTo(widget<QLineEdit>(*sheet, "removalDateField"));
    EXPECT_EQ(kit.fakes.messageBox.texts().last(), QStringLiteral("Invalid Install Time!"));
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "installationTimeField")->hasFocus());
}

TEST_F(CouponWindowTest, EnterCalculatesExceptInTheComments)
{
    CouponWindow *sheet = open();
    fillWorkedExample(sheet);
    kit.fakes.messageBox.shown.clear();
    widget<QPlainTextEdit>(*sheet, "commentsField")->setFocus();
    // In the comments, Return is a line break and does not press the default button.
    QTest::keyClicks(widget<QPlainTextEdit>(*sheet, "commentsField"), QStringLiteral("line"));
    QTest::keyClick(widget<QPlainTextEdit>(*sheet, "commentsField"), Qt::Key_Return);
    EXPECT_FALSE(widget<QPushButton>(*sheet, "calculateButton")->isDefault());
    EXPECT_EQ(widget<QLineEdit>(*sheet, "exposureField")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(widget<QPlainTextEdit>(*sheet, "commentsField")->toPlainText(), QStringLiteral("line\n"));

    // Back in a line field, Calculate is the default button again, so Return calculates.
    typeInto(widget<QLineEdit>(*sheet, "sequenceField"), QStringLiteral("12"));
    EXPECT_TRUE(widget<QPushButton>(*sheet, "calculateButton")->isDefault());
    QTest::keyClick(widget<QLineEdit>(*sheet, "sequenceField"), Qt::Key_Return);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    // The worked example in inches and mils: 3.3826 sq in, 744 hours, 0.1146 mils, 1.3495 mpy.
    EXPECT_EQ(widget<QLineEdit>(*sheet, "areaField")->text(), QStringLiteral("3.3826"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "exposureField")->text(), QStringLiteral("744.00"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "metalLossField")->text(), QStringLiteral("0.1146"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "rateField")->text(), QStringLiteral("1.3495"));

    // Enter in a date field checks it first, as leaving it would: the two-digit year is
    // written out before the calculation (1/1/89 is 2089: the exposure is negative).
    typeInto(widget<QLineEdit>(*sheet, "installationDateField"), QStringLiteral("1/1/89"));
    // Return here checks the date before calculating.
    QTest::keyClick(widget<QLineEdit>(*sheet, "installationDateField"), Qt::Key_Return);
    EXPECT_EQ(widget<QLineEdit>(*sheet, "installationDateField")->text(), QStringLiteral("1/1/2089"));
    EXPECT_EQ(kit.fakes.messageBox.texts(),
              QStringList {QStringLiteral("Elapse time(hours) is Negative or Zero! Aborting calculations...")});
    // A date refused there is not calculated with.
    kit.fakes.messageBox.shown.clear();
    typeInto(widget<QLineEdit>(*sheet, "installationDateField"), QStringLiteral("45/1/97"));
    QTest::keyClick(widget<QLineEdit>(*sheet, "installationDateField"), Qt::Key_Return);
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("Invalid Install Date")});
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "installationDateField")->hasFocus());
}

TEST_F(CouponWindowTest, CatalogueTypesLockTheGeometryAndShapesHideFields)
{
    CouponWindow *sheet = open();
    // Picks catalogue type 142, a disc whose sizes lock the shape list and the size fields.
    emit widget<QComboBox>(*sheet, "typeList")
        ->activated(widget<QComboBox>(*sheet, "typeList")->findText(QStringLiteral("142")));
    EXPECT_EQ(widget<QComboBox>(*sheet, "shapeList")->currentText(), QStringLiteral("Disc"));
    // The length field holds the disc's thickness of 0.318 cm, and the thickness field is
    // captioned as the hole diameter.
    EXPECT_EQ(widget<QLineEdit>(*sheet, "lengthField")->text(), QStringLiteral("0.318"));
    EXPECT_EQ(widget<QLabel>(*sheet, "thicknessCaption")->text(), QStringLiteral("Hole Diameter"));
    EXPECT_FALSE(widget<QLineEdit>(*sheet, "lengthField")->isEnabled());
    EXPECT_FALSE(widget<QComboBox>(*sheet, "shapeList")->isEnabled());
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "holeDiameterField")->isHidden());

    // Clear unlocks the fields and goes back to type Other.
    QTest::mouseClick(widget<QPushButton>(*sheet, "clearButton"), Qt::LeftButton);
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "lengthField")->isEnabled());
    EXPECT_EQ(widget<QComboBox>(*sheet, "typeList")->currentText(), QStringLiteral("Other"));

    // A catalogue number typed into the list acts as a pick once the list is left.
    widget<QComboBox>(*sheet, "typeList")->setFocus();
    // Selecting the list's text first makes the typed number replace "Other".
    widget<QComboBox>(*sheet, "typeList")->lineEdit()->selectAll();
    QTest::keyClicks(widget<QComboBox>(*sheet, "typeList")->lineEdit(), QStringLiteral("111"));
    leaveTo(widget<QLineEdit>(*sheet, "sequenceField"));
    // Type 111 has two holes, and the count is locked.
    EXPECT_EQ(widget<QLineEdit>(*sheet, "holeCountField")->text(), QStringLiteral("2"));
    EXPECT_FALSE(widget<QLineEdit>(*sheet, "holeCountField")->isEnabled());

    QTest::mouseClick(widget<QPushButton>(*sheet, "clearButton"), Qt::LeftButton);
    // Shape index 1: the hidden hole count and thickness fields and the width captioned Diameter
    // are the cylinder's layout.
    emit widget<QComboBox>(*sheet, "shapeList")->activated(1);
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "holeCountField")->isHidden());
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "thicknessField")->isHidden());
    EXPECT_TRUE(widget<QLabel>(*sheet, "thicknessUnitLabel")->isHidden());
    EXPECT_EQ(widget<QLabel>(*sheet, "widthCaption")->text(), QStringLiteral("Diameter"));
}

TEST_F(CouponWindowTest, TypingAnAlloyBringsItsDensity)
{
    CouponWindow *sheet = open();
    widget<QComboBox>(*sheet, "alloyList")->setFocus();
    // Each keystroke looks the alloy up; "304" finds a density of 7.94.
    QTest::keyClicks(widget<QComboBox>(*sheet, "alloyList")->lineEdit(), QStringLiteral("304"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "densityField")->text(), QStringLiteral("7.94"));
    // Lower-case "304l" matches no entry exactly, so the density falls to 0.00.
    QTest::keyClicks(widget<QComboBox>(*sheet, "alloyList")->lineEdit(), QStringLiteral("l"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "densityField")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(widget<QComboBox>(*sheet, "alloyList")->currentText(), QStringLiteral("304l"));
    leaveTo(widget<QLineEdit>(*sheet, "sequenceField")); // leaving does not pick "304L"
    EXPECT_EQ(widget<QComboBox>(*sheet, "alloyList")->currentText(), QStringLiteral("304l"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "densityField")->text(), QStringLiteral("0.00"));
}

TEST_F(CouponWindowTest, TheSeverityClassStandsBesideTheRate)
{
    CouponWindow *sheet = open();
    EXPECT_TRUE(widget<QLabel>(*sheet, "severityLabel")->text().isEmpty());
    fillWorkedExample(sheet);
    // calculate is called on the window directly, not through its button.
    sheet->calculate();
    EXPECT_EQ(widget<QLineEdit>(*sheet, "rateField")->text(), QStringLiteral("1.3495"));
    // The rate of 1.3495 mpy is classed Moderate, shown in a label beside it.
    EXPECT_EQ(widget<QLabel>(*sheet, "severityLabel")->text(), QStringLiteral("Moderate"));
    EXPECT_EQ(widget<QLabel>(*sheet, "severityLabel")->accessibleName(), QStringLiteral("Severity class"));
    // Assistive technology hears the class, not only the label's name.
    QAccessibleInterface *severity = QAccessible::queryAccessibleInterface(widget<QLabel>(*sheet, "severityLabel"));
    ASSERT_NE(severity, nullptr);
    EXPECT_EQ(severity->text(QAccessible::Description), QStringLiteral("Moderate"));
    EXPECT_TRUE(widget<QLabel>(*sheet, "severityLabel")->toolTip().contains(QStringLiteral("NACE SP0775")));
    // Clear empties the class together with the results.
    widget<QAction>(*sheet, "clearAction")->trigger();
    EXPECT_TRUE(widget<QLabel>(*sheet, "severityLabel")->text().isEmpty());
}

TEST_F(CouponWindowTest, AddToDataFileAsksForTheFileEachTime)
{
    CouponWindow *sheet = open();
    fillWorkedExample(sheet);
    sheet->calculate();
    kit.fakes.messageBox.shown.clear();
    // No file-dialog result is queued, so the request is recorded and the dialog counts as
    // cancelled.
    widget<QAction>(*sheet, "appendAction")->trigger();
    ASSERT_EQ(kit.fakes.fileDialogs.saveRequests.size(), 1);
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests[0];
    EXPECT_EQ(asked.fileName, QStringLiteral("CorrosionCoupon.csv"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral(".csv"));
    EXPECT_EQ(asked.filter, QStringLiteral("Comma Separated Values File(*.csv)|*.csv"));
    // The flags are compared as the number the dialog receives.
    EXPECT_EQ(asked.flags, 12);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty()) << "cancel is silent";

    // With a chosen path, a new file starts with the two title lines and an empty line.
    const QString path = work.filePath(QStringLiteral("coupons.csv"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    widget<QAction>(*sheet, "appendAction")->trigger();
    EXPECT_TRUE(readAll(path).startsWith("Veldrin Corrosion Monitoring Systems\r\nCorrosion Coupon Database\r\n\r\n"));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Success!"));
}

TEST_F(CouponWindowTest, ABatchJobAppendsEachCalculatedCoupon)
{
    CouponWindow *sheet = open();
    const QString path = work.filePath(QStringLiteral("batch.csv"));
    // The batch asks for its file when it starts, so that answer is queued first.
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    // Ctrl+B toggles the batch; the action is checkable and shows whether a batch is running.
    QTest::keyClick(sheet, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(widget<QAction>(*sheet, "batchAction")->text(), QStringLiteral("Stop &Batch Job"));
    EXPECT_TRUE(widget<QAction>(*sheet, "batchAction")->isChecked());

    fillWorkedExample(sheet);
    typeInto(widget<QLineEdit>(*sheet, "sequenceField"), QStringLiteral("41"));
    kit.fakes.messageBox.shown.clear();
    // Yes to Add To Batch Job.
    kit.fakes.messageBox.answers.enqueue(MessageAnswer::Yes);
    // The question is asked with the results it asks about on the screen.
    QStringList resultsWhileAsked;
    kit.fakes.messageBox.whileShown = [&](const FakeMessageBox::Shown &) {
        for (QLineEdit *result : {widget<QLineEdit>(*sheet, "areaField"), widget<QLineEdit>(*sheet, "exposureField"),
                                  widget<QLineEdit>(*sheet, "metalLossField"), widget<QLineEdit>(*sheet, "rateField")})
            resultsWhileAsked << result->text();
    };
    QTest::mouseClick(widget<QPushButton>(*sheet, "calculateButton"), Qt::LeftButton);
    kit.fakes.messageBox.whileShown = nullptr;
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("Add To Batch Job?")});
    EXPECT_EQ(resultsWhileAsked.join(u' '), QStringLiteral("3.3826 744.00 0.1146 1.3495"));
    // No alloy was chosen, so nothing stands between the sequence and the density.
    EXPECT_TRUE(readAll(path).contains("41,,7.87,100,Rectangle"));
    // After the append the sequence steps from 41 to 42, the exposure data is cleared and the
    // focus moves to the installation date.
    EXPECT_EQ(widget<QLineEdit>(*sheet, "sequenceField")->text(), QStringLiteral("42"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "exposureField")->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "installationDateField")->hasFocus());

    // The same shortcut stops the batch.
    QTest::keyClick(sheet, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(widget<QAction>(*sheet, "batchAction")->text(), QStringLiteral("Start &Batch Job"));
    EXPECT_FALSE(widget<QAction>(*sheet, "batchAction")->isChecked());
}

TEST_F(CouponWindowTest, SaveToTextFileProposesANameAndConfirms)
{
    CouponWindow *sheet = open();
    // The name proposed below comes from this sequence number.
    typeInto(widget<QLineEdit>(*sheet, "sequenceField"), QStringLiteral("12"));
    const QString path = work.filePath(QStringLiteral("Coupon 12.txt"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    kit.fakes.messageBox.shown.clear();
    widget<QAction>(*sheet, "saveAction")->trigger();
    // The latest save request holds the options the window passed.
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests.last();
    EXPECT_EQ(asked.fileName, QStringLiteral("Coupon 12.txt"));
    EXPECT_EQ(asked.filter, QStringLiteral("Text File(*.txt)|*.txt"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral(".txt"));
    // Compared as the combined number the dialog receives.
    EXPECT_EQ(asked.flags, 2 | 4 | 8 | 0x200000);
    // Report lines are joined with CR LF, and the report begins with an empty line.
    EXPECT_TRUE(readAll(path).startsWith("\r\nVeldrin Corrosion Monitoring Systems\r\nCorrosion Coupon Worksheet\r\n"));
    EXPECT_TRUE(readAll(path).contains("     Sequence Number:      12\r\n"));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
              QStringLiteral("The current coupon worksheet has been saved to the file:\r\n\r\n") + path);

    kit.fakes.messageBox.shown.clear();
    // A folder that does not exist: the write fails and the message names the path.
    const QString bad = work.filePath(QStringLiteral("missing/Coupon 12.txt"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(bad));
    sheet->saveToTextFile();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("File Error!"));
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.contains(bad));
}

TEST_F(CouponWindowTest, PrintsInCourierTwelve)
{
    CouponWindow *sheet = open();
    fillWorkedExample(sheet);
    sheet->calculate();
    // Two copies in landscape, as if chosen in the print dialog; the fake printer records what it
    // receives.
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted(2, PageOrientation::Landscape));
    QTest::mouseClick(widget<QPushButton>(*sheet, "printButton"), Qt::LeftButton);
    EXPECT_EQ(kit.fakes.printDialog.requests.last().flags, 1048580);
    ASSERT_EQ(kit.fakes.printer.documents.size(), 1);
    const FakePrinter::Document &doc = kit.fakes.printer.documents[0];
    EXPECT_EQ(doc.copies, 2);
    EXPECT_EQ(doc.orientation, PageOrientation::Landscape);
    // Font family and size are those the first line was printed with.
    EXPECT_EQ(doc.lines[0].fontFamily, QStringLiteral("Courier"));
    EXPECT_EQ(doc.lines[0].pointSize, 12);
    EXPECT_TRUE(doc.texts().contains(QStringLiteral("   Corrosion Rate (mpy):      1.350")));

    // The next document fails at its end, and that failure must be reported.
    kit.fakes.printer.failNextEndDoc = true;
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted());
    kit.fakes.messageBox.shown.clear();
    sheet->print();
    EXPECT_EQ(kit.fakes.messageBox.texts(),
              QStringList {QStringLiteral("An error occurred while printing the document!")});
}

TEST_F(CouponWindowTest, ThePrintoutReadsBackFromAPdf)
{
    // Printing goes to a real PDF file through the services, so the printout can be read back as
    // text.
    PdfPrinting pdf;
    pdf.use(kit.fakes.services);
    CouponWindow *sheet = open();
    fillWorkedExample(sheet);
    sheet->calculate();
    // The next print goes to coupon.pdf: one copy, landscape.
    pdf.printToFile(QStringLiteral("coupon.pdf"), 1, PageOrientation::Landscape);
    QTest::mouseClick(widget<QPushButton>(*sheet, "printButton"), Qt::LeftButton);
    EXPECT_EQ(kit.fakes.messageBox.shown.size(), 1) << "only the settings warning";
    // The text comes back with its words in place; runs of blanks are only approximate.
    const QString text = pdf.text(QStringLiteral("coupon.pdf"));
    EXPECT_TRUE(text.contains(QLatin1String("Corrosion Coupon Worksheet"))) << text.toStdString();
    // \s+ between a label and its value accepts whatever spacing the extracted text has.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Surface Area\\s+\\(in\\^2\\):\\s+3\\.383"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Corrosion Rate \\(mpy\\):\\s+1\\.350"))));
    const QSizeF page = pdf.pageSize(QStringLiteral("coupon.pdf"));
    EXPECT_GT(page.width(), page.height()) << "the orientation chosen in the dialog";
    // The whole report on one page in landscape too (pdftotext ends each page with a form feed).
    EXPECT_EQ(text.count(u'\f'), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Exposure Data"))) << text.toStdString();

    // On A4 portrait the 80-character rule does not fit across at 12 points: every line
    // prints smaller, inside the margins, in its columns.
    typeInto(widget<QLineEdit>(*sheet, "sequenceField"), QStringLiteral("41"));
    // A4 portrait is 595 points wide; the checks below expect 42.5-point (15 mm) margins on each
    // side.
    pdf.printToFile(QStringLiteral("a4.pdf"), 1, PageOrientation::Portrait, QPageSize::A4);
    QTest::mouseClick(widget<QPushButton>(*sheet, "printButton"), Qt::LeftButton);
    // The PDF's title ends with the coupon's sequence number.
    EXPECT_EQ(pdf.title(QStringLiteral("a4.pdf")), QStringLiteral("Zerith \u2013 Coupon 41"));
    const QRectF ink = pdf.inkBox(QStringLiteral("a4.pdf"));
    // The ink stays inside the margins, with 2 points to spare, and spans at least 595 − 85 − 20 =
    // 490 points, so the scaled rule still reaches nearly across the page.
    EXPECT_GE(ink.left(), 42.5 - 2) << ink.left();
    EXPECT_LE(ink.right(), 595 - 42.5 + 2) << ink.right();
    EXPECT_GE(ink.width(), 595 - 2 * 42.5 - 20) << "the rule runs from margin to margin";
    EXPECT_TRUE(pdf.text(QStringLiteral("a4.pdf"))
                    .contains(QRegularExpression(QStringLiteral("Corrosion Rate \\(mpy\\):\\s+1\\.350"))));
}

TEST_F(CouponWindowTest, HelpOpensTopicTwentyOne)
{
    int shown = 0;
    // The help window's factory counts how often it is made.
    kit.windows.registerWindow(WindowNames::Help, [&shown] {
        ++shown;
        return new QWidget;
    });
    CouponWindow *sheet = open();
    QTest::keyClick(sheet, Qt::Key_F1);
    // F1 asks for help topic 21 and opens the help window once.
    EXPECT_EQ(kit.lastHelpTopic(), 21);
    EXPECT_EQ(shown, 1);
}

// Types one character as the keyboard would deliver it.
void typeCharacter(QWidget *field, const QString &character)
{
    // Key_unknown carries no key code, so the field can act only on the text the event brings.
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, Qt::NoModifier);
}

TEST_F(CouponWindowTest, CharactersTheFilesCannotHoldAreRefusedAsTheyAreTyped)
{
    CouponWindow *sheet = open();
    ASSERT_NE(sheet, nullptr);
    kit.fakes.messageBox.shown.clear();
    // The euro sign has a Windows-1252 byte; the check mark has none.
    const QString check = QString::fromUtf8("\u2713");
    const QString euro = QString::fromUtf8("\u20ac");
    // Each row gives a name for failure output, the widget that receives the keys (for the alloy,
    // the list's own text field) and how to read what it holds.
    struct
    {
        const char *what;
        QWidget *field;
        std::function<QString()> text;
    } fields[] = {
        {"sequence", widget<QLineEdit>(*sheet, "sequenceField"),
         [sheet] { return widget<QLineEdit>(*sheet, "sequenceField")->text(); }},
        {"alloy", widget<QComboBox>(*sheet, "alloyList")->lineEdit(),
         [sheet] { return widget<QComboBox>(*sheet, "alloyList")->currentText(); }},
        {"comments", widget<QPlainTextEdit>(*sheet, "commentsField"),
         [sheet] { return widget<QPlainTextEdit>(*sheet, "commentsField")->toPlainText(); }},
    };
    for (auto &f : fields) {
        f.field->setFocus();
        // Line edits are emptied first; the comments field starts out empty.
        if (auto *edit = qobject_cast<QLineEdit *>(f.field))
            edit->clear();
        // Only the check mark is dropped: x, the euro sign and y stay, and one message names the
        // refused character.
        for (const QString &c : {QStringLiteral("x"), euro, check, QStringLiteral("y")})
            typeCharacter(f.field, c);
        processEvents();
        EXPECT_EQ(f.text(), QStringLiteral("x") + euro + QStringLiteral("y")) << f.what;
        ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1) << f.what;
        EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
                  QString::fromUtf8("The character \"\u2713\" (U+2713) cannot be written to a text file.\r\n"
                                    "Please type another character in its place."));
        EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Error!"));
        kit.fakes.messageBox.shown.clear();
    }
    // The kept comment reaches the worksheet as well.
    EXPECT_EQ(sheet->worksheet().text(F::Comments), QStringLiteral("x") + euro + QStringLiteral("y"));

    // Pasted text is refused the same way.
    widget<QPlainTextEdit>(*sheet, "commentsField")->insertPlainText(QStringLiteral("a") + check + QStringLiteral("b"));
    // Text inserted in one go, as a paste would be, loses the check mark and keeps a and b.
    processEvents();
    EXPECT_EQ(widget<QPlainTextEdit>(*sheet, "commentsField")->toPlainText(),
              QStringLiteral("x") + euro + QStringLiteral("yab"));
    EXPECT_EQ(kit.fakes.messageBox.shown.size(), 1);

    // What was kept reaches the database in Windows-1252.
    const QString path = work.filePath(QStringLiteral("db.csv"));
    // The database file is taken from the queued dialog result.
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    sheet->addToDataFile();
    // After the heading's CR LF, the record starts with the sequence and the alloy, both x, 0x80
    // (the euro sign in Windows-1252), y.
    EXPECT_TRUE(readAll(path).contains("\r\nx\x80y,x\x80y,")) << readAll(path).toStdString();
    EXPECT_TRUE(readAll(path).endsWith(",x\x80yab\r\n")) << readAll(path).toStdString();
}

TEST_F(CouponWindowTest, AWheelTurnOverAClosedListChangesNothing)
{
    CouponWindow *sheet = open();
    ASSERT_NE(sheet, nullptr);
    emit widget<QComboBox>(*sheet, "typeList")
        ->activated(widget<QComboBox>(*sheet, "typeList")->findText(QStringLiteral("100")));
    // Alloy index 3, picked as a user would; the checks below show it is 304, at 7.94.
    widget<QComboBox>(*sheet, "alloyList")->setCurrentIndex(3);
    emit widget<QComboBox>(*sheet, "alloyList")->activated(3);
    typeInto(widget<QLineEdit>(*sheet, "sequenceField"), QStringLiteral("17"));
    typeInto(widget<QLineEdit>(*sheet, "initialWeightField"), QStringLiteral("10.5"));
    leaveTo(widget<QLineEdit>(*sheet, "sequenceField"));
    // One notch up over the type list would reach "Other", which clears the worksheet.
    turnWheel(widget<QComboBox>(*sheet, "typeList"), 1);
    // The alloy and shape lists are turned too; none of them may change.
    turnWheel(widget<QComboBox>(*sheet, "alloyList"), -1);
    turnWheel(widget<QComboBox>(*sheet, "shapeList"), -1);
    processEvents();
    EXPECT_EQ(widget<QComboBox>(*sheet, "typeList")->currentText(), QStringLiteral("100"));
    EXPECT_EQ(sheet->worksheet().text(F::CouponType), QStringLiteral("100"));
    EXPECT_EQ(widget<QComboBox>(*sheet, "alloyList")->currentText(), QStringLiteral("304"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "densityField")->text(), QStringLiteral("7.94"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "sequenceField")->text(), QStringLiteral("17"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "initialWeightField")->text(), QStringLiteral("10.5"));
    // The length field is still locked by type 100.
    EXPECT_FALSE(widget<QLineEdit>(*sheet, "lengthField")->isEnabled());

    // Choosing with the keyboard still chooses.
    widget<QComboBox>(*sheet, "typeList")->setFocus();
    // Down on the focused list moves from 100 to the next type, 102, and applies it.
    QTest::keyClick(widget<QComboBox>(*sheet, "typeList"), Qt::Key_Down);
    EXPECT_EQ(sheet->worksheet().text(F::CouponType), QStringLiteral("102"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "holeDiameterField")->text(),
              QStringLiteral("0.356")); // 0.140 in, in centimetres
}

TEST_F(CouponWindowTest, EditingKeysEditTheFieldAndOtherwiseRunTheMenu)
{
    // About is registered so that a shortcut which loads it can be detected.
    kit.windows.registerWindow(WindowNames::About, [] { return new QWidget; });
    CouponWindow *sheet = open();
    ASSERT_NE(sheet, nullptr);
    kit.fakes.messageBox.shown.clear();
    // The same keys go to a line edit, an editable list and the comments field.
    for (QWidget *field : {static_cast<QWidget *>(widget<QLineEdit>(*sheet, "sequenceField")),
                           static_cast<QWidget *>(widget<QComboBox>(*sheet, "alloyList")),
                           static_cast<QWidget *>(widget<QPlainTextEdit>(*sheet, "commentsField"))}) {
        // With a selection, the editing keys edit (Ctrl+X never closes the worksheet) ...
        const QStringList failures = editingKeyFailures(kit, field);
        EXPECT_TRUE(failures.isEmpty()) << field->objectName().toStdString() << ": "
                                        << failures.join(QStringLiteral("; ")).toStdString();
        // ... without one, Ctrl+C calculates: without a density that is the density message.
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1) << field->objectName().toStdString();
        EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("Invalid Alloy Density value!"));
        kit.fakes.messageBox.shown.clear();
    }
    // A result field cannot be edited: Ctrl+A there is About.
    EXPECT_TRUE(keysLoadWindow(kit, widget<QLineEdit>(*sheet, "rateField"), Qt::CTRL | Qt::Key_A, WindowNames::About));
    // setFocus with no reason leaves the date unselected, so Ctrl+X reaches the menu command,
    // which closes the worksheet.
    widget<QLineEdit>(*sheet, "installationDateField")->setFocus();
    QTest::keyClick(widget<QLineEdit>(*sheet, "installationDateField"), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::CouponWorksheet));
}

TEST_F(CouponWindowTest, ALineBreakTypedInTheCommentsIsAFileLineEnd)
{
    CouponWindow *sheet = open();
    ASSERT_NE(sheet, nullptr);
    widget<QPlainTextEdit>(*sheet, "commentsField")->setFocus();
    QTest::keyClicks(widget<QPlainTextEdit>(*sheet, "commentsField"), QStringLiteral("a"));
    QTest::keyClick(widget<QPlainTextEdit>(*sheet, "commentsField"), Qt::Key_Return);
    QTest::keyClicks(widget<QPlainTextEdit>(*sheet, "commentsField"), QStringLiteral("b"));
    // The worksheet stores the typed Return as CR LF, the widget shows a plain LF, and the record
    // folds the break into two blanks.
    EXPECT_EQ(sheet->worksheet().text(CouponField::Comments), QStringLiteral("a\r\nb"));
    EXPECT_TRUE(sheet->worksheet().recordLine().endsWith(QLatin1String(",a  b")));
    EXPECT_EQ(widget<QPlainTextEdit>(*sheet, "commentsField")->toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(CouponWindowTest, TheLayoutStaysStillWhenTheShapeOrAUnitChanges)
{
    CouponWindow *sheet = open();
    ASSERT_NE(sheet, nullptr);
    QGroupBox *exposure = nullptr;
    for (QGroupBox *box : sheet->findChildren<QGroupBox *>())
        if (box->title() == QLatin1String("Exposure Data"))
            exposure = box;
    ASSERT_NE(exposure, nullptr);
    // Makes the layout recompute now, then lets pending events run, so the geometry read
    // afterwards is current.
    const auto settle = [sheet] {
        sheet->centralWidget()->layout()->activate();
        processEvents();
    };
    settle();
    // The reference geometry, taken with the default shape and units.
    const QRect before = exposure->geometry();
    // Every group to English, then every group back to metric, each change starting from the state
    // the last one left.
    const QList<QAction *> changes {
        widget<QAction>(*sheet, "densityUnitActions(1)"),   widget<QAction>(*sheet, "dimensionUnitActions(1)"),
        widget<QAction>(*sheet, "metalLossUnitActions(1)"), widget<QAction>(*sheet, "weightUnitActions(1)"),
        widget<QAction>(*sheet, "densityUnitActions(0)"),   widget<QAction>(*sheet, "dimensionUnitActions(0)"),
        widget<QAction>(*sheet, "metalLossUnitActions(0)"), widget<QAction>(*sheet, "weightUnitActions(0)")};
    for (int shape = 0; shape < widget<QComboBox>(*sheet, "shapeList")->count(); ++shape) {
        widget<QComboBox>(*sheet, "shapeList")->setCurrentIndex(shape);
        // setCurrentIndex alone does not emit activated, so the signal a user's pick sends is
        // emitted as well.
        emit widget<QComboBox>(*sheet, "shapeList")->activated(shape);
        settle();
        EXPECT_EQ(exposure->geometry(), before) << "shape " << shape;
        for (QAction *change : changes) {
            change->trigger();
            settle();
            EXPECT_EQ(exposure->geometry(), before) << "shape " << shape << ", " << change->objectName().toStdString();
        }
    }
}

TEST_F(CouponWindowTest, TabFollowsTheFieldsThenTheButtons)
{
    CouponWindow *sheet = open();
    ASSERT_NE(sheet, nullptr);
    // (A field the shape hides is passed over; the rectangle shows them all.)
    QStringList visited;
    QWidget *const first = widget<QLineEdit>(*sheet, "sequenceField");
    QWidget *control = first;
    // Walks the focus chain once round, keeping the controls Tab can land on in this window; a
    // list's inner text field is skipped so each list counts once.
    do {
        if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)
            && !qobject_cast<QComboBox *>(control->parentWidget()) && control->window() == sheet)
            visited << control->accessibleName();
        control = control->nextInFocusChain();
    } while (control != first);
    // 21 fields in reading order, the result fields included, then the four buttons.
    EXPECT_EQ(visited.join(u'|'),
              QStringLiteral("Sequence #|Coupon Type|Alloy|Alloy Density|Shape|Number of Holes|Length|Width|"
                             "Thickness|Hole Diameter|Installation Date(dd/mm/yy)|Installation Time(hh:mm)|"
                             "Removal Date(dd/mm/yy)|Removal Time(hh:mm)|Initial Weight|Final Weight|"
                             "Surface Area|Total Exposure|Metal Loss|Corrosion Rate|Comments|"
                             "Calculate|Clear|Print|Exit"));
}

TEST_F(CouponWindowTest, EnterPressesTheFocusedButton)
{
    CouponWindow *sheet = open();
    ASSERT_NE(sheet, nullptr);
    typeInto(widget<QLineEdit>(*sheet, "sequenceField"), QStringLiteral("17"));
    widget<QPushButton>(*sheet, "clearButton")->setFocus();
    // Return on a focused button presses it: Clear sets the sequence back to 0.
    QTest::keyClick(widget<QPushButton>(*sheet, "clearButton"), Qt::Key_Return);
    EXPECT_EQ(widget<QLineEdit>(*sheet, "sequenceField")->text(), QStringLiteral("0"));

    widget<QPushButton>(*sheet, "printButton")->setFocus();
    // Keypad Enter works the same way; Print asks for the print dialog.
    QTest::keyClick(widget<QPushButton>(*sheet, "printButton"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(kit.fakes.printDialog.requests.size(), 1);

    kit.fakes.messageBox.shown.clear();
    widget<QPushButton>(*sheet, "calculateButton")->setFocus();
    // Calculate with no density set gives the density message.
    QTest::keyClick(widget<QPushButton>(*sheet, "calculateButton"), Qt::Key_Return);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("Invalid Alloy Density value!"));

    widget<QPushButton>(*sheet, "exitButton")->setFocus();
    // Exit closes the worksheet.
    QTest::keyClick(widget<QPushButton>(*sheet, "exitButton"), Qt::Key_Return);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::CouponWorksheet));
}

} // namespace

// With the keyboard focus really in a field (as the window gives it on opening, or as a click
// or Tab gives it), Ctrl+C without a selection calculates from every field alike.
TEST_F(CouponWindowTest, CtrlCWithoutASelectionCalculatesFromEveryField)
{
    CouponWindow *sheet = open();
    ASSERT_NE(sheet, nullptr);
    // The window is activated and waited for, so the keyboard focus really is inside it, not just
    // assigned.
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    processEvents();
    QStringList missed;
    // Starts from the field the window focused on opening.
    QWidget *first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    kit.fakes.messageBox.shown.clear();
    // The field the window opens with, as it is, then each field the Tab key reaches.
    for (int step = 0; step < 21; ++step) {
        // Each of the 21 steps works on whatever has the focus now: the 21 fields that come before
        // the buttons in Tab order.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Any selection is dropped, so Ctrl+C cannot act as copy.
        if (auto *edit = qobject_cast<QLineEdit *>(focused))
            edit->deselect();
        if (auto *list = qobject_cast<QComboBox *>(focused); list && list->lineEdit())
            list->lineEdit()->deselect();
        QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
        processEvents();
        // The worked example was never entered, so the density message is the sign that the
        // calculation ran.
        const bool calculated
            = !kit.fakes.messageBox.shown.isEmpty()
              && kit.fakes.messageBox.shown.last().text == QStringLiteral("Invalid Alloy Density value!");
        // Buttons are not required to calculate; any other control that misses is listed with its
        // parent for the failure output.
        if (!calculated && !qobject_cast<QPushButton *>(focused))
            missed << focused->objectName() + u'/' + focused->parentWidget()->objectName();
        kit.fakes.messageBox.shown.clear();
        // The density message gives the focus to the density field: go on from the field
        // this step began in.
        focused->setFocus(Qt::TabFocusReason);
        // The focus goes back to where the step began, and Tab moves it on from there.
        processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        processEvents();
        kit.fakes.messageBox.shown.clear();
    }
    EXPECT_TRUE(missed.isEmpty()) << missed.join(u' ').toStdString();

    // A field made after the window was set up (as a list makes its own text field anew) is
    // covered as well.
    auto *later = new QLineEdit(sheet->centralWidget());
    later->show();
    // Focused as Tab would focus it, so it gets the same handling as the fields already there.
    later->setFocus(Qt::TabFocusReason);
    processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_EQ(kit.fakes.messageBox.shown.last().text, QStringLiteral("Invalid Alloy Density value!"));
}

// A result converted to the other unit is a long general number: it is read from its first
// digit, whole, at the usual text size and at 150 %.
TEST_F(CouponWindowTest, ConvertedResultsAreReadableWhole)
{
    const QFont usual = QApplication::font();
    // Once at the usual font size and once 50 % larger.
    for (const double scale : {1.0, 1.5}) {
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * scale);
        QApplication::setFont(font);
        // Opened anew each round; the previous round closed its window.
        CouponWindow *sheet = open();
        ASSERT_NE(sheet, nullptr);
        fillWorkedExample(sheet);
        // Worked out in mm, then shown in mils: 0.0343 mm/y is 1.35039370078740 mpy.
        widget<QAction>(*sheet, "metalLossUnitActions(0)")->trigger();
        // Calculated while metal loss is in millimetres.
        sheet->calculate();
        // Switching to mils converts the results already shown into long numbers.
        widget<QAction>(*sheet, "metalLossUnitActions(1)")->trigger();
        processEvents();
        for (QLineEdit *result :
             {widget<QLineEdit>(*sheet, "metalLossField"), widget<QLineEdit>(*sheet, "rateField")}) {
            const QString text = result->text();
            // More than 12 characters shows the value is the long converted form, not a rounded
            // one.
            EXPECT_GT(text.size(), 12) << "a general number: " << text.toStdString();
            // Cursor position 0 keeps the first digit in view.
            EXPECT_EQ(result->cursorPosition(), 0) << scale << " " << text.toStdString();
            // The text either fits whole, with 8 pixels left for the frame, or the tooltip repeats
            // it whole.
            const bool fits = result->fontMetrics().horizontalAdvance(text) <= result->contentsRect().width() - 8;
            EXPECT_TRUE(fits || result->toolTip() == text) << scale << " " << text.toStdString();
        }
        sheet->close();
        kit.fakes.messageBox.shown.clear();
    }
    // Restores the application font for the tests that follow.
    QApplication::setFont(usual);
}
