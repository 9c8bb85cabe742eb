/*
 * Tests the window registry: windows are registered by name with a factory, loaded once and
 * reused, dropped when they close, kept when their own close handling refuses, and all removed
 * when the program ends. ProbeWindow counts load steps and close events, and can refuse to close
 * or close itself during its load step. The Registry fixture registers a counting "probe" factory
 * and a "failing" one in a WindowTestKit. A last test checks that work put off until a first paint
 * runs once, or at once when there is no window.
 */
#include "platform/qt/WindowRegistry.h"

#include "support/WindowTestKit.h"

#include <QCloseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// A window that may refuse to close, or unload itself in its load step.
class ProbeWindow final : public QWidget, public WindowLoadStep
{
public:
    explicit ProbeWindow(int *loadSteps, bool failInLoadStep = false)
        : m_loadSteps(loadSteps)
        , m_fail(failInLoadStep)
    {
    }
    // The counter belongs to the fixture, so the count outlives each window; a failing window
    // closes itself here, and load must then report no window.
    void runLoadStep() override
    {
        ++*m_loadSteps;
        if (m_fail)
            close();
    }
    bool refuseClose = false;
    int closeEvents = 0;

protected:
    // Counts every close attempt; ignoring the event keeps the window open, which unload reports
    // as false.
    void closeEvent(QCloseEvent *event) override
    {
        ++closeEvents;
        if (refuseClose)
            event->ignore();
    }

private:
    int *m_loadSteps;
    bool m_fail;
};

class Registry : public ::testing::Test
{
protected:
    Registry()
    {
        // Only this factory counts creations, so created tells a new window from a reused one.
        kit.windows.registerWindow(QStringLiteral("probe"), [this] {
            ++created;
            return new ProbeWindow(&loadSteps);
        });
        kit.windows.registerWindow(QStringLiteral("failing"), [this] { return new ProbeWindow(&loadSteps, true); });
    }
    WindowTestKit kit;
    int created = 0;
    int loadSteps = 0;
};

TEST_F(Registry, LoadingALoadedWindowDoesNothing)
{
    QWidget *first = kit.windows.load(QStringLiteral("probe"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(kit.windows.load(QStringLiteral("probe")), first);
    EXPECT_EQ(kit.windows.show(QStringLiteral("probe")), first);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(loadSteps, 1);
    EXPECT_EQ(kit.windows.find<QWidget>(QStringLiteral("probe")), first);
    EXPECT_EQ(kit.windows.load(QStringLiteral("unknown")), nullptr);
}

TEST_F(Registry, AClosedWindowIsUnloadedAndLoadsAfresh)
{
    QWidget *first = kit.windows.load(QStringLiteral("probe"));
    first->close();
    EXPECT_FALSE(kit.windows.isLoaded(QStringLiteral("probe")));
    QWidget *second = kit.windows.load(QStringLiteral("probe"));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(created, 2);
    // Events left by the first window's close must not unload the second window.
    processEvents();
    EXPECT_TRUE(kit.windows.isLoaded(QStringLiteral("probe")));
}

TEST_F(Registry, UnloadGoesThroughTheWindowsOwnCloseHandling)
{
    auto *window = static_cast<ProbeWindow *>(kit.windows.load(QStringLiteral("probe")));
    window->refuseClose = true;
    EXPECT_FALSE(kit.windows.unload(QStringLiteral("probe")));
    EXPECT_TRUE(kit.windows.isLoaded(QStringLiteral("probe")));
    window->refuseClose = false;
    EXPECT_TRUE(kit.windows.unload(QStringLiteral("probe")));
    EXPECT_FALSE(kit.windows.isLoaded(QStringLiteral("probe")));
    // Unloading a name that is no longer loaded still reports true.
    EXPECT_TRUE(kit.windows.unload(QStringLiteral("probe")));
}

TEST_F(Registry, AWindowThatUnloadsItselfInItsLoadStepIsNotLoaded)
{
    EXPECT_EQ(kit.windows.load(QStringLiteral("failing")), nullptr);
    EXPECT_EQ(loadSteps, 1);
    EXPECT_FALSE(kit.windows.isLoaded(QStringLiteral("failing")));
}

TEST_F(Registry, EndingTheProgramRemovesEveryWindowWithoutItsCloseHandling)
{
    auto *window = static_cast<ProbeWindow *>(kit.windows.load(QStringLiteral("probe")));
    window->refuseClose = true;
    QSignalSpy destroyed(window, &QObject::destroyed);
    // Although refuseClose is set, closeEvents stays 0, so close handling is bypassed; the window
    // is deleted on a later event pass, hence processEvents before counting destroyed.
    kit.windows.endProgram();
    EXPECT_EQ(kit.quitCount, 1);
    EXPECT_EQ(window->closeEvents, 0);
    EXPECT_FALSE(kit.windows.isLoaded(QStringLiteral("probe")));
    processEvents();
    EXPECT_EQ(destroyed.size(), 1);
}

// Work put off until a window has been painted (the main menu's chime while the splash shows)
// runs once, after the paint, and at once when there is no window.
TEST(RunAfterFirstPaint, RunsOnceAfterTheWindowIsPainted)
{
    QWidget window;
    window.resize(200, 100);
    int runs = 0;
    runAfterFirstPaint(&window, [&runs] { ++runs; });
    processEvents();
    EXPECT_EQ(runs, 0) << "a window not shown has not been painted";
    window.show();
    // The paint comes after show on a later event pass, so this waits up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs == 1; }, 5000));
    // A second paint must not run the work again.
    window.repaint();
    processEvents();
    EXPECT_EQ(runs, 1);

    // With no window the work runs before the call returns.
    runAfterFirstPaint(nullptr, [&runs] { ++runs; });
    EXPECT_EQ(runs, 2);
}

} // namespace
