/*
 * Tests the widget lookup helper, which finds a widget or an action of a given type by object name
 * anywhere under a window. When the name matches no object of that type, or matches more than one,
 * the helper records a non-fatal failure that names the type, the name and the window, then throws
 * std::runtime_error. The fixture builds a small main window that holds one match of each kind
 * plus a duplicated name.
 */
#include "support/WidgetLookup.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace zerith::test;

namespace {

// A window as the program makes them: a field in a group, a menu command, and two labels
// under one name.
class LookupWindow : public ::testing::Test
{
protected:
    // The line edit sits two levels below the central widget, and the action is reached only
    // through the menu bar's menu. The two labels share one name so that a lookup of it is
    // ambiguous.
    LookupWindow()
    {
        auto *central = new QWidget(&window);
        window.setObjectName(QStringLiteral("SampleWindow"));
        window.setCentralWidget(central);
        auto *group = new QWidget(central);
        field = new QLineEdit(group);
        field->setObjectName(QStringLiteral("lengthField"));
        QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
        action = file->addAction(QStringLiteral("E&xit"));
        action->setObjectName(QStringLiteral("exitAction"));
        for (int i = 0; i < 2; ++i)
            (new QLabel(central))->setObjectName(QStringLiteral("unitLabel"));
    }

    // The window owns every widget and action made in the constructor, and it is destroyed with
    // the fixture.
    QMainWindow window;
    QLineEdit *field = nullptr;
    QAction *action = nullptr;
};

TEST_F(LookupWindow, FindsAWidgetOrAnActionAtAnyDepthByItsName)
{
    EXPECT_EQ(widget<QLineEdit>(window, "lengthField"), field);
    // The action counts as a match even though it is not a widget, and it is found through the
    // menu under the window.
    EXPECT_EQ(widget<QAction>(window, QStringLiteral("exitAction")), action);
}

// A name not found once fails the test with the name and the window, and ends it.
TEST_F(LookupWindow, AMissingAmbiguousOrOtherTypeOfWidgetFailsTheTestWithItsName)
{
    const struct
    {
        const char *what;
        std::function<void()> lookUp;
        const char *failure;
    } cases[] = {
        {"missing", [this] { widget<QLineEdit>(window, "widthField"); },
         "no QLineEdit named \"widthField\" in QMainWindow \"SampleWindow\""},
        {"twice", [this] { widget<QLabel>(window, "unitLabel"); }, "2 QLabel named \"unitLabel\""},
        {"another type", [this] { widget<QLineEdit>(window, "exitAction"); }, "no QLineEdit named \"exitAction\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool thrown = false;
        // EXPECT_NONFATAL_FAILURE requires exactly one non-fatal failure whose message contains
        // c.failure. The exception is caught inside the checked statement, and thrown records that
        // the lookup also ended with it. "exitAction" exists only as a QAction, so a QLineEdit
        // lookup of it reports no match.
        EXPECT_NONFATAL_FAILURE(
            {
                try {
                    c.lookUp();
                } catch (const std::runtime_error &) {
                    thrown = true;
                }
            },
            c.failure);
        EXPECT_TRUE(thrown);
    }
}

} // namespace
