/*
 * Tests for the program's shell windows: the splash, the main menu and the way they open the
 * workspaces. Each test builds a fresh `ShellWindows` fixture. Its `WindowTestKit` holds the
 * window registry, fake sound, message-box and file-dialog services, the chart defaults, and the
 * quit and data-file records that the assertions read. Windows are loaded by name through
 * `kit.windows`, and widgets are found by object name through `widget<T>`. Tests call
 * `processEvents()` after an unload so that deferred closing finishes before the next load.
 */
#include "app/WindowCatalogue.h"
#include "base/ProductInfo.h"
#include "frame/Artwork.h"
#include "frame/MainMenuWindow.h"
#include "frame/SplashWindow.h"
#include "frame/WindowNames.h"
#include "platform/qt/ClickableLabel.h"
#include "support/TestFiles.h"
#include "support/WidgetLookup.h"
#include "support/WindowTestKit.h"
#include "support/WorkingFolder.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// The two colours a menu item switches between. Captions are drawn in DarkRed and turn White under
// the pointer, while the EXIT label uses them the other way round for its background and text.
const QColor DarkRed(192, 0, 0);
const QColor White(255, 255, 255);

// The shell's windows plus stand-ins for the workspaces they open.
class ShellWindows : public ::testing::Test
{
protected:
    // The real shell windows are registered first. Then four workspace names are mapped to bare
    // QWidget factories, so a menu choice loads something cheap that the test can check with
    // `isLoaded`.
    ShellWindows()
    {
        registerWindows(kit.context, kit.chartDefaults);
        kit.recordRoads();
        for (const QString &name : {WindowNames::Loader, WindowNames::DownloadCenter, WindowNames::AlloyWorksheet,
                                    WindowNames::CouponWorksheet})
            kit.windows.registerWindow(name, [] { return new QWidget; });
    }

    // Uses EXPECT rather than ASSERT because a helper returning a value cannot ASSERT. A failed
    // load is recorded and the null pointer is still handed back.
    MainMenuWindow *openMenu()
    {
        auto *menu = qobject_cast<MainMenuWindow *>(kit.windows.load(WindowNames::MainMenu));
        EXPECT_NE(menu, nullptr);
        return menu;
    }

    // Hover state is shown only through the palette, so the WindowText role is the colour a test
    // compares.
    static QColor textColour(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

    // Google Test constructs the fixture once per test, so each test starts with an empty registry
    // and empty fake queues.
    WindowTestKit kit;
};

TEST_F(ShellWindows, SplashSetsTheVersionAndTheChartDefaults)
{
    // Values the splash must overwrite. The later byte checks show that loading it replaced both
    // fields.
    kit.chartDefaults.autoScale = false;
    kit.chartDefaults.seriesColour = 10;
    auto *splash = kit.windows.load(WindowNames::Splash);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(widget<QLabel>(*splash, "versionLabel")->text(), QStringLiteral("Version 3.1.9"));
    // The system it runs on, as the about box names it.
    EXPECT_EQ(widget<QLabel>(*splash, "platformLabel")->text(), ProductInfo::platformLine());
    // The platform line shown here must not name Windows.
    EXPECT_FALSE(ProductInfo::platformLine().contains(QLatin1String("Windows")));
    EXPECT_TRUE(kit.chartDefaults.autoScale);
    // These checks read seriesColour one byte at a time from the lowest byte up. The splash must
    // leave the two lower bytes at 0 and the third at 255.
    EXPECT_EQ(kit.chartDefaults.seriesColour & 0xff, 0u);
    EXPECT_EQ((kit.chartDefaults.seriesColour >> 8) & 0xff, 0u);
    EXPECT_EQ((kit.chartDefaults.seriesColour >> 16) & 0xff, 255u);
    // The splash closes itself through this timer, which must already be running at 4000 ms once
    // the load returns.
    auto *timer = widget<QTimer>(*splash, "closeTimer");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 4000);
}

TEST_F(ShellWindows, AClickOnAnyPartOfTheSplashOpensExactlyOneMainMenu)
{
    for (const char *part : {"productName", "versionLabel", "copyrightLabel", "platformLabel", "logo", "frame"}) {
        // A new spy on each pass counts only the loads caused by this part's click.
        QSignalSpy loaded(&kit.windows, &WindowRegistry::windowLoaded);
        auto *splash = qobject_cast<SplashWindow *>(kit.windows.load(WindowNames::Splash));
        ASSERT_NE(splash, nullptr);
        QTest::mouseClick(widget<QWidget>(*splash, part), Qt::LeftButton);
        EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Splash)) << part;
        EXPECT_TRUE(kit.windows.isLoaded(WindowNames::MainMenu)) << part;
        // The timer (and any later click) finds the splash already leaving.
        splash->showMainMenu();
        EXPECT_FALSE(widget<QTimer>(*splash, "closeTimer")->isActive());
        // Lets deferred deletion and queued loads finish before the spy is read.
        processEvents();
        int menuLoads = 0;
        // Argument 0 of windowLoaded is the window's name. The bool comparison adds 1 for each
        // MainMenu load and 0 for any other window.
        for (const QList<QVariant> &signal : loaded)
            menuLoads += signal.at(0).toString() == WindowNames::MainMenu;
        EXPECT_EQ(menuLoads, 1) << part;
        kit.windows.find(WindowNames::MainMenu)->hide(); // unload without the exit question
        processEvents();
    }
}

TEST_F(ShellWindows, AKeyOrTheTimerEndsTheSplash)
{
    auto *splash = kit.windows.load(WindowNames::Splash);
    // Any key on the splash is enough; Space is used here.
    QTest::keyClick(splash, Qt::Key_Space);
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::MainMenu));
    // The menu must be gone before the splash is loaded again, or the second half would find it
    // already loaded.
    kit.windows.find(WindowNames::MainMenu)->hide();
    processEvents();

    splash = kit.windows.load(WindowNames::Splash);
    // Shortening the running timer lets the test wait up to 2 s for the close instead of 4 s.
    widget<QTimer>(*splash, "closeTimer")->setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kit.windows.isLoaded(WindowNames::MainMenu); }, 2000));
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Splash));
}

TEST_F(ShellWindows, TheMenuPreparesItsSoundAndShowsItsCaptions)
{
    // The working folder's chime comes before the program's own.
    WorkingFolder work;
    // The content only has to exist. The menu is expected to prepare this file by its bare name,
    // and not the program's own chime.
    writeAll(work.filePath(QStringLiteral("DING.WAV")), "RIFF");
    MainMenuWindow *menu = openMenu();
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Veldrin - ZRT Main Menu"));
    // The sound is only prepared when the menu opens. Play calls come from pointer movement, which
    // the next test covers.
    EXPECT_EQ(kit.fakes.sound.prepared, QStringList {QStringLiteral("DING.WAV")});
    EXPECT_TRUE(kit.fakes.sound.played.isEmpty());
    EXPECT_EQ(widget<QLabel>(*menu, "dataAnalysisCaption")->text(), QStringLiteral("Data Analysis"));
    EXPECT_EQ(widget<QLabel>(*menu, "downloadCaption")->text(), QStringLiteral("Instrument Download Center"));
    EXPECT_EQ(widget<QLabel>(*menu, "alloyCaption")->text(), QStringLiteral("LPR Alloy Multiplier Worksheet"));
    EXPECT_EQ(widget<QLabel>(*menu, "couponCaption")->text(), QStringLiteral("Corrosion Coupon Worksheet"));
    EXPECT_EQ(widget<ClickableLabel>(*menu, "exitLabel")->text(), QStringLiteral("EXIT"));
    EXPECT_EQ(widget<QPushButton>(*menu, "exitButton")->text(), QStringLiteral("Exit"));
    for (QLabel *label : {widget<QLabel>(*menu, "dataAnalysisCaption"), widget<QLabel>(*menu, "downloadCaption"),
                          widget<QLabel>(*menu, "alloyCaption"), widget<QLabel>(*menu, "couponCaption")})
        EXPECT_EQ(textColour(label), DarkRed);
    EXPECT_EQ(widget<ClickableLabel>(*menu, "exitLabel")->palette().color(QPalette::Window), DarkRed);
    EXPECT_EQ(textColour(widget<ClickableLabel>(*menu, "exitLabel")), White);
}

TEST_F(ShellWindows, TheSoundPlaysOncePerEntryIntoAnItem)
{
    MainMenuWindow *menu = openMenu();
    // Each play call appends one entry, so the size is the running count of chimes.
    auto plays = [&] { return kit.fakes.sound.played.size(); };

    movePointer(widget<QLabel>(*menu, "dataAnalysisCover")); // over the Data Analysis picture
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(textColour(widget<QLabel>(*menu, "dataAnalysisCaption")), White);
    // A choice is made of its cover, caption and picture together. Moving among these three counts
    // as staying inside one item.
    movePointer(widget<QLabel>(*menu, "dataAnalysisCover"), QPoint(20, 30));
    movePointer(widget<QLabel>(*menu, "dataAnalysisCaption"));
    movePointer(widget<QToolButton>(*menu, "dataAnalysisPicture"));
    EXPECT_EQ(plays(), 1) << "movement inside one choice";

    // Entering another choice must also put the one left behind back to DarkRed, with no
    // bare-window move in between.
    movePointer(widget<QLabel>(*menu, "downloadCaption")); // straight onto the next choice
    EXPECT_EQ(plays(), 2);
    EXPECT_EQ(textColour(widget<QLabel>(*menu, "dataAnalysisCaption")), DarkRed);
    EXPECT_EQ(textColour(widget<QLabel>(*menu, "downloadCaption")), White);

    movePointer(menu); // the bare window: back to normal, silently
    EXPECT_EQ(plays(), 2);
    EXPECT_EQ(textColour(widget<QLabel>(*menu, "downloadCaption")), DarkRed);
    movePointer(widget<QLabel>(*menu, "downloadCaption"));
    EXPECT_EQ(plays(), 3) << "entering again";

    movePointer(widget<ClickableLabel>(*menu, "exitLabel"));
    // Two moves onto the same label still count as one entry, so the count rises from 3 to 4 only.
    movePointer(widget<ClickableLabel>(*menu, "exitLabel"));
    EXPECT_EQ(plays(), 4);
    EXPECT_EQ(widget<ClickableLabel>(*menu, "exitLabel")->palette().color(QPalette::Window), White);
    EXPECT_EQ(textColour(widget<ClickableLabel>(*menu, "exitLabel")), DarkRed);
    EXPECT_EQ(textColour(widget<QLabel>(*menu, "downloadCaption")), DarkRed);
    // Leaving EXIT for a caption restores EXIT's DarkRed background and White text, and plays the
    // fifth chime.
    movePointer(widget<QLabel>(*menu, "couponCaption"));
    EXPECT_EQ(widget<ClickableLabel>(*menu, "exitLabel")->palette().color(QPalette::Window), DarkRed);
    EXPECT_EQ(textColour(widget<ClickableLabel>(*menu, "exitLabel")), White);
    EXPECT_EQ(plays(), 5);
}

TEST_F(ShellWindows, AnsweringNoToTheExitQuestionLeavesEverythingOpen)
{
    MainMenuWindow *menu = openMenu();
    QWidget *workspace = kit.windows.load(WindowNames::CouponWorksheet);
    // The fake answers from this queue in order, so the reply must be queued before the click that
    // asks.
    kit.fakes.messageBox.answers.enqueue(MessageAnswer::No);
    QTest::mouseClick(widget<QPushButton>(*menu, "exitButton"), Qt::LeftButton);

    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    const FakeMessageBox::Shown &question = kit.fakes.messageBox.shown[0];
    EXPECT_EQ(question.text, QStringLiteral("Are You Sure You Want To Exit?"));
    EXPECT_EQ(question.title, QStringLiteral("Veldrin ZRT"));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(kit.fakes.sound.played.size(), 1) << "the chime comes before the question";
    // Nothing may be unloaded even after pending events run. The same worksheet pointer proves it
    // was not reopened.
    processEvents();
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::MainMenu));
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::CouponWorksheet));
    EXPECT_EQ(kit.windows.find(WindowNames::CouponWorksheet), workspace);
    EXPECT_EQ(kit.quitCount, 0);
}

TEST_F(ShellWindows, YesEndsTheProgramWithEveryWindow)
{
    // The EXIT label, the Exit button and the close box all ask.
    for (int way = 0; way < 3; ++way) {
        // A Yes on the previous pass unloaded the menu, so each pass opens a new one.
        MainMenuWindow *menu = openMenu();
        kit.windows.load(WindowNames::AlloyWorksheet);
        kit.fakes.messageBox.answers.enqueue(MessageAnswer::Yes);
        if (way == 0)
            QTest::mouseClick(widget<ClickableLabel>(*menu, "exitLabel"), Qt::LeftButton);
        else if (way == 1)
            QTest::mouseClick(widget<QPushButton>(*menu, "exitButton"), Qt::LeftButton);
        else
            menu->close();
        // quitCount is never reset between passes, so after pass n it must equal n + 1.
        EXPECT_EQ(kit.quitCount, way + 1);
        processEvents();
        EXPECT_FALSE(kit.windows.isLoaded(WindowNames::MainMenu));
        EXPECT_FALSE(kit.windows.isLoaded(WindowNames::AlloyWorksheet));
    }
}

TEST_F(ShellWindows, DataAnalysisAsksForAFileAndLoadsTheLoader)
{
    MainMenuWindow *menu = openMenu();

    // Cancel: silent, and no file goes on the data-analysis road.
    QTest::mouseClick(widget<QLabel>(*menu, "dataAnalysisCaption"), Qt::LeftButton);
    ASSERT_EQ(kit.fakes.fileDialogs.openRequests.size(), 1);
    const FileDialogOptions &asked = kit.fakes.fileDialogs.openRequests[0];
    EXPECT_EQ(asked.title, QStringLiteral("Select File"));
    EXPECT_EQ(asked.filter, QStringLiteral("Comma Separated Values File (*.csv)|*.csv|Text (*.txt)|*.txt"));
    // filterIndex, defaultExt and flags are compared as the literal values the menu passes to the
    // dialog.
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(asked.defaultExt, QStringLiteral("*.txt"));
    EXPECT_EQ(asked.flags, 12);
    EXPECT_TRUE(kit.dataFiles.isEmpty());
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Loader));

    // A dialog failure: the message, nothing loaded.
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::failed());
    // Calling the slot directly takes the same path as a click. A failed dialog must show the
    // error and add no data file.
    menu->openDataAnalysis();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("Invalid Data File"));
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("File Error"));
    EXPECT_EQ(kit.fakes.messageBox.shown[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(kit.dataFiles.isEmpty());
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Loader));

    // A chosen file, through the caption-less label over the picture.
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(QStringLiteral("/data/probe.csv")));
    QTest::mouseClick(widget<QLabel>(*menu, "dataAnalysisCover"), Qt::LeftButton);
    // The chosen path goes into `dataFiles` unchanged and the Loader opens.
    EXPECT_EQ(kit.dataFiles, QStringList {QStringLiteral("/data/probe.csv")});
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::Loader));
}

TEST_F(ShellWindows, EachChoiceLoadsItsWindowOnce)
{
    MainMenuWindow *menu = openMenu();
    // Each window is reached through both its cover label and its caption. Four windows are
    // clicked twice each, from eight entries.
    const struct
    {
        QWidget *click;
        QString window;
    } choices[] = {
        {widget<QLabel>(*menu, "downloadCover"), WindowNames::DownloadCenter},
        {widget<QLabel>(*menu, "downloadCaption"), WindowNames::DownloadCenter},
        {widget<QLabel>(*menu, "alloyCover"), WindowNames::AlloyWorksheet},
        {widget<QLabel>(*menu, "alloyCaption"), WindowNames::AlloyWorksheet},
        {widget<QLabel>(*menu, "couponCover"), WindowNames::CouponWorksheet},
        {widget<QLabel>(*menu, "couponCaption"), WindowNames::CouponWorksheet},
        {widget<QLabel>(*menu, "registerCover"), WindowNames::ProbeRegister},
        {widget<QLabel>(*menu, "registerCaption"), WindowNames::ProbeRegister},
    };
    // The spy starts after the menu's own load, so it counts only the loads caused by the choices.
    QSignalSpy loaded(&kit.windows, &WindowRegistry::windowLoaded);
    for (const auto &choice : choices) {
        QTest::mouseClick(choice.click, Qt::LeftButton);
        EXPECT_TRUE(kit.windows.isLoaded(choice.window));
    }
    widget<QToolButton>(*menu, "alloyPicture")->click(); // the picture itself, as the keyboard presses it
    // Nine clicks give four loads: a second click on a window that is already open, and the
    // picture's own click, load nothing new.
    EXPECT_EQ(loaded.size(), 4);
}

TEST_F(ShellWindows, EnterPressesTheFocusedChoiceOrExit)
{
    MainMenuWindow *menu = openMenu();
    activate(menu);
    // Return and Enter must both act like a click on the focused picture button.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        widget<QToolButton>(*menu, "downloadPicture")->setFocus();
        QTest::keyClick(widget<QToolButton>(*menu, "downloadPicture"), key);
        EXPECT_TRUE(kit.windows.isLoaded(WindowNames::DownloadCenter)) << key;
        // Unloading lets the next key's load be seen as new. `activate` then gives the menu focus
        // back from the window that was just opened.
        kit.windows.unload(WindowNames::DownloadCenter);
        activate(menu);
    }
    kit.fakes.messageBox.answers.enqueue(MessageAnswer::No);
    widget<QPushButton>(*menu, "exitButton")->setFocus();
    QTest::keyClick(widget<QPushButton>(*menu, "exitButton"), Qt::Key_Return);
    // texts() must hold exactly one question, so Return on the focused Exit button asks once and
    // is not also handled as a default button.
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("Are You Sure You Want To Exit?")});
}

// EXIT is a label that acts as a button: Tab reaches it, Enter and Space press it, and
// assistive technology sees a push button with a press action.
TEST_F(ShellWindows, TheExitLabelIsAButtonToTheKeyboardAndToAssistiveTechnology)
{
    MainMenuWindow *menu = openMenu();
    activate(menu);
    // Focus starts on the last choice, so one Tab must move it to EXIT and not wrap around or skip
    // it.
    widget<QToolButton>(*menu, "registerPicture")->setFocus(Qt::TabFocusReason); // the last choice
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), widget<ClickableLabel>(*menu, "exitLabel"));
    // Clearing `shown` after each key lets the next check see only the question that key raised.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        kit.fakes.messageBox.answers.enqueue(MessageAnswer::No);
        QTest::keyClick(widget<ClickableLabel>(*menu, "exitLabel"), key);
        EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("Are You Sure You Want To Exit?")}) << key;
        kit.fakes.messageBox.shown.clear();
    }
    // The label must present itself to accessibility tools as a Button named EXIT. Its press
    // action must raise the same exit question as a click.
    QAccessibleInterface *exit = QAccessible::queryAccessibleInterface(widget<ClickableLabel>(*menu, "exitLabel"));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->role(), QAccessible::Button);
    EXPECT_EQ(exit->text(QAccessible::Name), QStringLiteral("EXIT"));
    ASSERT_NE(exit->actionInterface(), nullptr);
    EXPECT_TRUE(exit->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    kit.fakes.messageBox.answers.enqueue(MessageAnswer::No);
    exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("Are You Sure You Want To Exit?")});
}

TEST_F(ShellWindows, EveryWindowCarriesTheProgramsIcon)
{
    // Icons are compared as 32-pixel images, because QIcon objects built separately do not compare
    // equal.
    const QImage icon = Artwork::programIcon().pixmap(32).toImage();
    ASSERT_FALSE(icon.isNull());
    for (const QString &name : {WindowNames::MainMenu, WindowNames::Splash, WindowNames::CouponWorksheet}) {
        QWidget *window = kit.windows.load(name);
        ASSERT_NE(window, nullptr) << name.toStdString();
        EXPECT_EQ(window->windowIcon().pixmap(32).toImage(), icon) << name.toStdString();
    }
}

TEST_F(ShellWindows, EveryControlAUserReachesHasAnAccessibleName)
{
    MainMenuWindow *menu = openMenu();
    // The helper checks every reachable control in the window. The two lines below also check that
    // picture buttons take their caption's text as their name.
    expectAccessibleNames(menu);
    expectAccessibleNames(kit.windows.load(WindowNames::Splash));
    EXPECT_EQ(widget<QToolButton>(*menu, "dataAnalysisPicture")->accessibleName(), QStringLiteral("Data Analysis"));
    EXPECT_EQ(widget<QToolButton>(*menu, "couponPicture")->accessibleName(),
              QStringLiteral("Corrosion Coupon Worksheet"));
}

} // namespace
