// The help viewer and the about box, driven as a user drives them, with every window that
// opens them.

#include "alloy/AlloyWindow.h"
#include "app/WindowCatalogue.h"
#include "chart/ChartWindow.h"
#include "coupon/CouponWindow.h"
#include "datafile/DataTableWindow.h"
#include "datafile/LoaderWindow.h"
#include "frame/HelpMenu.h"
#include "frame/MainMenuWindow.h"
#include "frame/WindowNames.h"
#include "help/AboutBox.h"
#include "help/HelpTopics.h"
#include "help/HelpWindow.h"
#include "platform/qt/Twips.h"
#include "support/PdfPrinting.h"
#include "support/TestFiles.h"
#include "support/WidgetLookup.h"
#include "support/WindowTestKit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// The document built with the program's resources; useShippedHelp copies it whole into the working
// folder as help.rtf, so the viewer finds it there first.
const QString ShippedHelp = QStringLiteral(ZERITH_RESOURCES "/help.rtf");
// The sentence the pane is expected to show for a node whose heading, or whose end marker after
// it, the document lacks; the node stays selected in the tree.
const QString NotFound = QStringLiteral("The selected help topic could not be found.");

// A small help document: a welcome line, the data table's topic, and no other.
const QByteArray SmallHelp = "{\\rtf1\\ansi Welcome to {\\b Zerith}.\\par ---\\par {\\b - data table -}\\par "
                             "The table lists the readings.\\par ---\\par}";

// Each test runs in a fresh temporary working folder with its own windows, fakes and catalogue;
// the Help window is built by the fixture's factory, so the viewer's second place to look for the
// document is `installed`, a folder no other test shares.
class HelpWindows : public ::testing::Test
{
protected:
    // The working folder is changed before any window is registered or built, so that the help.rtf
    // written by useHelp and any lookup relative to the current folder both land in `work`.
    HelpWindows()
    {
        // Kept so that the destructor can restore it; otherwise later tests would run in a
        // temporary folder that has already been deleted.
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(work.path());
        registerWindows(kit.context, kit.chartDefaults);
        kit.recordRoads();
        // The installed copy lies in a folder of the test's own.
        kit.windows.registerWindow(
            WindowNames::Help, [this] { return new HelpWindow(kit.context, kit.lastHelpTopic(), {installed.path()}); });
    }

    // The destructor body runs before the members are destroyed, so the current folder is restored
    // while `work` still exists and before its folder is removed.
    ~HelpWindows() override { QDir::setCurrent(m_previousFolder); }

    // Each call overwrites the working folder's help.rtf; tests that change the document close the
    // viewer and open it again, so the new one is read.
    void useHelp(const QByteArray &rtf) { writeAll(work.filePath(QStringLiteral("help.rtf")), rtf); }
    void useShippedHelp() { useHelp(readAll(ShippedHelp)); }

    // Null when no Help window is loaded, which tests use to see that the viewer closed or never
    // stayed open.
    HelpWindow *viewer() { return kit.windows.find<HelpWindow>(WindowNames::Help); }
    AboutBox *about() { return kit.windows.find<AboutBox>(WindowNames::About); }

    // Goes the way the menus go, through showHelpTopic, then looks the window up; a null result
    // means the viewer did not stay open, as when the document is missing and the file dialog is
    // cancelled.
    HelpWindow *openHelp(qint16 topic)
    {
        showHelpTopic(kit.context, topic);
        return viewer();
    }

    // The topic index the tree keeps in each item's Qt::UserRole data; 0, which no node has, when
    // no item is current.
    static int currentNode(HelpWindow *help)
    {
        const QTreeWidgetItem *item = widget<QTreeWidget>(*help, "topicTree")->currentItem();
        return item ? item->data(0, Qt::UserRole).toInt() : 0;
    }

    // The iterator walks every item depth-first, children of collapsed sections included, so any
    // of the nodes can be found; null when no item carries `index`.
    static QTreeWidgetItem *node(HelpWindow *help, int index)
    {
        QTreeWidgetItemIterator it(widget<QTreeWidget>(*help, "topicTree"));
        for (; *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == index)
                return *it;
        }
        return nullptr;
    }

    static QString pane(HelpWindow *help) { return widget<QTextEdit>(*help, "topicPane")->toPlainText(); }

    // Main menu > Data Analysis with a sample > CONTINUE.
    DataTableWindow *openTable()
    {
        // The main menu is loaded before the data file is opened, as a user would start, so the
        // loader window has the menu behind it.
        kit.windows.load(WindowNames::MainMenu);
        kit.context.openDataFile(QStringLiteral(ZERITH_SAMPLES "/er-probe-kt4400e.txt"));
        auto *loader = kit.windows.find<LoaderWindow>(WindowNames::Loader);
        // Null when the loader did not open, for example when the sample cannot be read; callers
        // assert on the table this returns.
        if (!loader)
            return nullptr;
        // The CONTINUE of the loader, which is expected to open the data table.
        loader->proceed();
        return kit.windows.find<DataTableWindow>(WindowNames::DataTable);
    }

    // Declared before `kit`, so members are destroyed in reverse order: the windows in `kit` go
    // first, then both temporary folders are removed.
    QTemporaryDir work;
    QTemporaryDir installed;
    WindowTestKit kit;

private:
    QString m_previousFolder;
};

TEST_F(HelpWindows, OpensAtTheWorksheetsTopicThenSwitchesToTheChartsTopic)
{
    useShippedHelp();
    auto *menu = qobject_cast<MainMenuWindow *>(kit.windows.load(WindowNames::MainMenu));
    // Clicking the caption label is how the main menu opens the LPR worksheet.
    QTest::mouseClick(widget<QLabel>(*menu, "alloyCaption"), Qt::LeftButton);
    auto *sheet = kit.windows.find<AlloyWindow>(WindowNames::AlloyWorksheet);
    ASSERT_NE(sheet, nullptr);
    // The window is activated so that the F1 key press reaches it and its own help topic is asked
    // for.
    activate(sheet);
    QTest::keyClick(sheet, Qt::Key_F1);

    HelpWindow *help = viewer();
    ASSERT_NE(help, nullptr);
    // No message box means the shipped document was found in the working folder, with no file
    // dialog needed.
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Veldrin ZRT Help"));
    EXPECT_EQ(kit.lastHelpTopic(), 17);
    EXPECT_EQ(currentNode(help), 17);
    EXPECT_EQ(widget<QTreeWidget>(*help, "topicTree")->currentItem()->text(0),
              QStringLiteral("LPR Alloy Multiplier Worksheet"));
    // Node 17 is a section, so it is expected expanded with its three children; a non-empty visual
    // rectangle for each child shows it is actually laid out in the tree, not hidden under a
    // collapsed parent.
    QTreeWidgetItem *section = node(help, 17);
    EXPECT_TRUE(section->isExpanded());
    ASSERT_EQ(section->childCount(), 3);
    for (int child = 0; child < 3; ++child)
        EXPECT_FALSE(widget<QTreeWidget>(*help, "topicTree")->visualItemRect(section->child(child)).isEmpty())
            << "child " << child;
    // The pane starts with the topic's heading line and no end marker: a topic runs from its
    // heading up to, not including, the next "---".
    EXPECT_TRUE(pane(help).startsWith(QLatin1String("- LPR Alloy Multiplier Worksheet -"))) << pane(help).toStdString();
    EXPECT_FALSE(pane(help).contains(QLatin1String("---")));
    // The heading is shown formatted, in bold.
    QTextCursor heading(widget<QTextEdit>(*help, "topicPane")->document());
    // The character before position 3 is the first letter of the caption, past the leading "- ",
    // so its format is the heading's own.
    heading.setPosition(3);
    EXPECT_EQ(heading.charFormat().fontWeight(), QFont::Bold);
    // The focus is back on the tree, ready for the arrow keys.
    EXPECT_EQ(help->focusWidget(), widget<QTreeWidget>(*help, "topicTree"));

    // The chart, with the viewer still open: the same viewer switches to the chart's topic.
    DataTableWindow *grid = kit.windows.find<DataTableWindow>(WindowNames::DataTable);
    // The worksheet route opened no data table, so openTable has to go through the main menu and
    // the loader.
    EXPECT_EQ(grid, nullptr);
    grid = openTable();
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(widget<QPushButton>(*grid, "chartButton"), Qt::LeftButton);
    auto *chart = kit.windows.find<ChartWindow>(WindowNames::Chart);
    ASSERT_NE(chart, nullptr);
    activate(chart);
    QTest::keyClick(chart, Qt::Key_F1);
    // The same pointer: pressing F1 in another window switches the viewer that is already open
    // instead of building a second one.
    EXPECT_EQ(viewer(), help);
    EXPECT_EQ(currentNode(help), 14);
    EXPECT_TRUE(pane(help).startsWith(QLatin1String("- Chart Tools -")));
    // Node 9 is the parent section of node 14, so it is expanded to show the chosen node.
    EXPECT_TRUE(node(help, 9)->isExpanded());

    // A new topic is shown from its top, wherever the last one was scrolled to.
    QScrollBar *scroll = widget<QTextEdit>(*help, "topicPane")->verticalScrollBar();
    // Scrolled to the bottom first, so that a pane kept where it was would fail the check on the
    // value below.
    scroll->setValue(scroll->maximum());
    // Mouse clicks on a tree item go to the tree's viewport, at the centre of the item's visual
    // rectangle, as a user's click would.
    QTest::mouseClick(widget<QTreeWidget>(*help, "topicTree")->viewport(), Qt::LeftButton, {},
                      widget<QTreeWidget>(*help, "topicTree")->visualItemRect(node(help, 11)).center());
    EXPECT_TRUE(pane(help).startsWith(QLatin1String("- Data Table -")));
    EXPECT_EQ(scroll->value(), 0);
}

// Checks for five windows that their Help action opens the viewer at their own topic and their
// About action opens the about box, both with the same texts and shortcuts.
TEST_F(HelpWindows, EveryWindowsHelpMenuOpensItsTopicAndTheAboutBox)
{
    useShippedHelp();
    auto *menu = qobject_cast<MainMenuWindow *>(kit.windows.load(WindowNames::MainMenu));
    DataTableWindow *grid = openTable();
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(widget<QPushButton>(*grid, "chartButton"), Qt::LeftButton);
    auto *chart = kit.windows.find<ChartWindow>(WindowNames::Chart);
    auto *coupon = qobject_cast<CouponWindow *>(kit.windows.load(WindowNames::CouponWorksheet));
    auto *alloy = qobject_cast<AlloyWindow *>(kit.windows.load(WindowNames::AlloyWorksheet));
    ASSERT_TRUE(chart && coupon && alloy);
    // Cleared so that the last check counts only message boxes raised by the help and about
    // actions.
    kit.fakes.messageBox.shown.clear(); // the coupon worksheet's note about its settings file

    struct Caller
    {
        const char *name;
        QAction *help;
        QAction *about;
        int topic;
        const char *heading;
    };
    // Each row pairs a window's two actions with the node its help is expected to select and the
    // text the pane must begin with; the main menu's node 1 is the root topic.
    const Caller callers[] = {
        {"main menu", widget<QAction>(*menu, "helpAction"), widget<QAction>(*menu, "aboutAction"), 1, "Zerith Help"},
        {"data table", widget<QAction>(*grid, "helpAction"), widget<QAction>(*grid, "aboutAction"), 11,
         "- Data Table -"},
        {"chart", widget<QAction>(*chart, "helpAction"), widget<QAction>(*chart, "aboutAction"), 14, "- Chart Tools -"},
        {"LPR worksheet", widget<QAction>(*alloy, "helpAction"), widget<QAction>(*alloy, "aboutAction"), 17,
         "- LPR Alloy Multiplier Worksheet -"},
        {"coupon worksheet", widget<QAction>(*coupon, "helpAction"), widget<QAction>(*coupon, "aboutAction"), 21,
         "- Corrosion Coupon Worksheet -"},
    };
    for (const Caller &caller : callers) {
        SCOPED_TRACE(caller.name);
        // The ampersand marks the access key of the menu text, so the visible caption is "Help"
        // with H underlined.
        EXPECT_EQ(caller.help->text(), QStringLiteral("&Help"));
        EXPECT_EQ(caller.help->shortcut(), QKeySequence(Qt::Key_F1));
        EXPECT_EQ(caller.about->text(), QStringLiteral("&About"));
        EXPECT_EQ(caller.about->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        // The viewer is left open between rows, so each trigger after the first switches the same
        // viewer to another topic.
        caller.help->trigger();
        ASSERT_NE(viewer(), nullptr);
        EXPECT_EQ(currentNode(viewer()), caller.topic);
        EXPECT_TRUE(pane(viewer()).startsWith(QLatin1String(caller.heading))) << pane(viewer()).left(40).toStdString();
        caller.about->trigger();
        ASSERT_NE(about(), nullptr);
        // A modeless box, so the loop can go on and trigger the next window's actions while it is
        // open.
        EXPECT_FALSE(about()->isModal());
    }
    // One tree in the Help window after five triggers shows that the viewer was reused each time
    // rather than rebuilt inside itself.
    EXPECT_EQ(kit.windows.find(WindowNames::Help)->findChildren<QTreeWidget *>().size(), 1);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
}

TEST_F(HelpWindows, TopicsOfASmallDocumentAndATopicThatIsNotThere)
{
    // The small document's welcome line becomes topic 1; its bold lower-case heading "- data table
    // -" is found for node 11 whatever the case.
    useHelp(SmallHelp);
    HelpWindow *help = openHelp(1);
    ASSERT_NE(help, nullptr);
    // Only the text before the first "---" belongs to the root topic, its bold words turned to
    // plain text.
    EXPECT_EQ(pane(help), QStringLiteral("Welcome to Zerith.\n"));
    QTest::mouseClick(widget<QTreeWidget>(*help, "topicTree")->viewport(), Qt::LeftButton, {},
                      widget<QTreeWidget>(*help, "topicTree")->visualItemRect(node(help, 11)).center());
    EXPECT_EQ(currentNode(help), 11);
    EXPECT_EQ(pane(help), QStringLiteral("- data table -\nThe table lists the readings.\n"));
    // Node 12 has no heading in the small document, so choosing it shows the not-found sentence
    // while the node stays current.
    QTest::mouseClick(widget<QTreeWidget>(*help, "topicTree")->viewport(), Qt::LeftButton, {},
                      widget<QTreeWidget>(*help, "topicTree")->visualItemRect(node(help, 12)).center());
    EXPECT_EQ(pane(help), NotFound);

    // A topic number that is no node of the tree: a beep, and nothing else changes.
    for (qint16 wrong : {qint16(0), qint16(27), qint16(-3)}) {
        // Numbers outside the nodes 1 to 26, negative ones included, are expected to beep once
        // each and leave the current node and the pane as they were.
        help->refreshHelpTopic(wrong);
    }
    EXPECT_EQ(kit.fakes.sound.beeps, 3);
    EXPECT_EQ(currentNode(help), 12);
    EXPECT_EQ(pane(help), NotFound);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
}

TEST_F(HelpWindows, ATopicShowsTheNotesItRefersToAfterItsText)
{
    // Each footnote is written with its reference mark in superscript and its text in a
    // destination group, which the viewer has to set after the topic's text.
    useHelp("{\\rtf1\\ansi Welcome{\\super\\chftn}{\\*\\footnote\\pard\\plain{\\super\\chftn} The welcome note.}.\\par "
            "---\\par "
            "{\\b - data table -}\\par Readings{\\super\\chftn}{\\*\\footnote The table note.}.\\par ---\\par}");
    HelpWindow *help = openHelp(1);
    ASSERT_NE(help, nullptr);
    // The note mark is numbered in the order of notes in the whole document, so the welcome note
    // is 1.
    EXPECT_EQ(pane(help), QStringLiteral("Welcome1.\n\n1 The welcome note."));
    help->refreshHelpTopic(11);
    // The table topic's note is numbered 2 although it is the first note in its own topic, because
    // one note comes before it in the document.
    EXPECT_EQ(pane(help), QStringLiteral("- data table -\nReadings2.\n\n2 The table note."));
    // The note's number is raised, its text smaller than the topic's.
    const QTextBlock note = widget<QTextEdit>(*help, "topicPane")->document()->lastBlock();
    // The last block of the pane is the note; its first fragment is the raised number.
    EXPECT_EQ(note.begin().fragment().charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

TEST_F(HelpWindows, ALongTopicIsShownAtOnceAndCompletedWhileTheWindowAnswers)
{
    // 3000 welcome lines make a root topic long enough that the viewer is expected to show a first
    // part at once and build the rest while events are handled.
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int n = 1; n <= 3000; ++n)
        rtf += "Line " + QByteArray::number(n) + " of the long welcome.\\par ";
    rtf += "---\\par {\\b - data table -}\\par The table lists the readings.\\par ---\\par}";
    useHelp(rtf);
    HelpWindow *help = openHelp(1);
    ASSERT_NE(help, nullptr);
    // The first lines are there at once; the rest comes while events are answered.
    EXPECT_TRUE(pane(help).startsWith(QLatin1String("Line 1 of the long welcome.\nLine 2 ")));
    // Right after opening the topic is still being built, with the progress bar shown.
    EXPECT_FALSE(help->topicComplete());
    EXPECT_TRUE(widget<QProgressBar>(*help, "topicProgress")->isVisible());
    // qWaitFor keeps handling events for up to 10 seconds, during which the viewer is expected to
    // finish the topic and hide the bar.
    EXPECT_TRUE(QTest::qWaitFor([help] { return help->topicComplete(); }, 10000));
    EXPECT_FALSE(widget<QProgressBar>(*help, "topicProgress")->isVisible());
    EXPECT_TRUE(pane(help).endsWith(QLatin1String("Line 3000 of the long welcome.\n")));

    // Another topic chosen meanwhile ends the first one's building; printing prints it whole.
    help->refreshHelpTopic(help->helpTopic());
    // Choosing the shown topic again starts its building over, so it is incomplete at once.
    EXPECT_FALSE(help->topicComplete());
    help->refreshHelpTopic(11);
    // Switching to topic 11 ends the unfinished building; the short topic is complete straight
    // away.
    EXPECT_TRUE(help->topicComplete());
    EXPECT_EQ(pane(help), QStringLiteral("- data table -\nThe table lists the readings.\n"));
    // Back to the long topic, incomplete again: the print that follows must still hold its last
    // line, so printing is expected to use the whole topic and not only what is built.
    help->refreshHelpTopic(1);
    // The fake print dialog answers from its queue; one accepted result is queued before each
    // print that is meant to go through.
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted());
    help->printTopic();
    ASSERT_EQ(kit.fakes.printer.documents.size(), 1);
    ASSERT_EQ(kit.fakes.printer.documents[0].formatted.size(), 1u);
    EXPECT_TRUE(kit.fakes.printer.documents[0].formatted[0]->toPlainText().endsWith(
        QLatin1String("Line 3000 of the long welcome.\n")));
}

TEST_F(HelpWindows, AMissingDocumentIsAskedForAndCancellingClosesTheViewer)
{
    // Neither the working folder nor `installed` has a help.rtf; no file dialog result is queued,
    // which the test expects the viewer to take as a cancel, leaving no viewer.
    EXPECT_EQ(openHelp(11), nullptr);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    const FakeMessageBox::Shown &shown = kit.fakes.messageBox.shown[0];
    EXPECT_EQ(shown.text, QStringLiteral("The help file can not be found!"));
    EXPECT_EQ(shown.title, QStringLiteral("Error!"));
    EXPECT_EQ(shown.icon, MessageIcon::Exclamation);
    // After the not-found message the viewer offers a file dialog to find the document, recorded
    // by the fake as a save request.
    ASSERT_EQ(kit.fakes.fileDialogs.saveRequests.size(), 1);
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests[0];
    EXPECT_EQ(asked.fileName, QStringLiteral("help.rtf"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral(".rtf"));
    EXPECT_EQ(asked.filter, QStringLiteral("Rich Text Format(*.rtf)|*.rtf"));
    EXPECT_EQ(asked.flags, FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir);
    // The viewer itself is unloaded after the cancel, not only hidden.
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Help));
    // Lets pending events, among them those of the closed viewer, run before the fixture is torn
    // down.
    processEvents();
}

TEST_F(HelpWindows, TheChosenDocumentIsReadAndAFailureAsksAgain)
{
    // A text file that is not rich text, to make reading a chosen file fail.
    const QString notRichText = work.filePath(QStringLiteral("notes.txt"));
    writeAll(notRichText, "plain notes, not rich text");
    const QString good = installed.filePath(QStringLiteral("elsewhere.rtf"));
    writeAll(good, SmallHelp);
    // Four answers in order: the plain notes file, a file that does not exist, a failed dialog,
    // then a good document; the first three each raise the failure message and ask again, so 1
    // not-found message plus 3 failures makes 4 messages and 4 dialog requests.
    kit.fakes.fileDialogs.results << FakeFileDialogs::chosen(notRichText)
                                  << FakeFileDialogs::chosen(work.filePath(QStringLiteral("missing.rtf")))
                                  << FakeFileDialogs::failed() << FakeFileDialogs::chosen(good);
    HelpWindow *help = openHelp(11);
    ASSERT_NE(help, nullptr);
    const QString failure = QStringLiteral("There was an error while performing the previous operation!");
    EXPECT_EQ(kit.fakes.messageBox.texts(),
              (QStringList {QStringLiteral("The help file can not be found!"), failure, failure, failure}));
    // The failure message has its own title and critical icon, unlike the first, not-found
    // message.
    EXPECT_EQ(kit.fakes.messageBox.shown[1].title, QStringLiteral("Error"));
    EXPECT_EQ(kit.fakes.messageBox.shown[1].icon, MessageIcon::Critical);
    EXPECT_EQ(kit.fakes.fileDialogs.saveRequests.size(), 4);
    // Once a good document is chosen, the viewer opens at the topic asked for, 11, and shows its
    // text.
    EXPECT_EQ(currentNode(help), 11);
    EXPECT_EQ(pane(help), QStringLiteral("- data table -\nThe table lists the readings.\n"));
}

TEST_F(HelpWindows, WhereTheDocumentIsLookedFor)
{
    // The installed copy, when the working folder has none.
    writeAll(installed.filePath(QStringLiteral("help.rtf")), SmallHelp);
    // Nothing is written into the working folder, so the only copy the viewer can find is the one
    // in `installed`.
    HelpWindow *help = openHelp(1);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(pane(help), QStringLiteral("Welcome to Zerith.\n"));
    // Closed and its events handled before the next opening, so the next openHelp builds a new
    // viewer that reads the document again.
    help->close();
    processEvents();

    // The working folder's copy comes first, even when it cannot be read: the user is told
    // and asked for the document.
    useHelp("this is not rich text");
    // With an unreadable copy in the working folder the viewer does not fall back to the good
    // installed copy: it reports the error, asks once for a file and, with no dialog result
    // queued, closes.
    EXPECT_EQ(openHelp(1), nullptr);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
              QStringLiteral("There was an error while performing the previous command!"));
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Error!"));
    EXPECT_EQ(kit.fakes.messageBox.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(kit.fakes.fileDialogs.saveRequests.size(), 1);

    // A document without any text is as good as none.
    kit.fakes.messageBox.shown.clear();
    // An RTF with only an information group has no text, so it is expected to count as not found
    // rather than as a read error.
    useHelp("{\\rtf1{\\info{\\title only a title}}}");
    EXPECT_EQ(openHelp(1), nullptr);
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("The help file can not be found!")});
}

TEST_F(HelpWindows, ResizingKeepsTheMinimumAndTheLayout)
{
    useShippedHelp();
    HelpWindow *help = openHelp(1);
    ASSERT_NE(help, nullptr);
    // Sizes in the test are given as twips of the window; 9375 by 7000 is expected as the smallest
    // size the viewer accepts.
    const QSize minimum(twips(help, 9375), twips(help, 7000));
    // Asking for 5000 by 5000, smaller than the minimum in both directions, leaves the window at
    // the minimum.
    help->resize(twips(help, 5000), twips(help, 5000));
    EXPECT_EQ(help->size(), minimum);
    help->resize(twips(help, 12000), twips(help, 9000));
    // Lets the resize and layout events run before the geometry is read.
    QTest::qWait(0);
    // The pane starts 3480 from the left and is width minus 3600 wide, ending 120 before the right
    // edge; it starts 120 from the top and is height minus 240 high, leaving 120 below.
    EXPECT_EQ(widget<QTextEdit>(*help, "topicPane")->geometry(),
              QRect(twips(help, 3480), twips(help, 120), help->width() - twips(help, 3600),
                    help->height() - twips(help, 240)));
    // The tree is 3255 wide from 120, ending at 3375 before the pane's 3480; from 720 with the
    // pane's height minus 600 it ends at 720 + (h − 240) − 600 = h − 120, level with the pane's
    // bottom.
    EXPECT_EQ(widget<QTreeWidget>(*help, "topicTree")->geometry(),
              QRect(twips(help, 120), twips(help, 720), twips(help, 3255),
                    widget<QTextEdit>(*help, "topicPane")->height() - twips(help, 600)));
    // The button frame spans 60 to 675 above the tree, which starts at 720, and has the tree's
    // left edge and width.
    EXPECT_EQ(widget<QFrame>(*help, "buttonFrame")->geometry(),
              QRect(twips(help, 120), twips(help, 60), twips(help, 3255), twips(help, 615)));
    EXPECT_EQ(widget<QTreeWidget>(*help, "topicTree")->toolTip(), QStringLiteral("Select a help topic."));
    expectAccessibleNames(help);
}

TEST_F(HelpWindows, PrintTopicPrintsTheTopicOrItsSelection)
{
    useShippedHelp();
    // Topic 14 is opened, with the severity table and the "Zoom Out" text used below.
    HelpWindow *help = openHelp(14);
    ASSERT_NE(help, nullptr);
    const QString topic = pane(help);

    // Cancelled: nothing printed, no message.
    QTest::mouseClick(widget<QPushButton>(*help, "printButton"), Qt::LeftButton);
    // No dialog result is queued for the first click, which the test expects to act as a cancel:
    // one dialog shown, nothing printed.
    EXPECT_TRUE(kit.fakes.printer.documents.isEmpty());
    ASSERT_EQ(kit.fakes.printDialog.requests.size(), 1);

    // The whole topic, with the copies and orientation of the dialog.
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted(2, PageOrientation::Landscape));
    // This dialog returns 2 copies in landscape, which the printed document is expected to carry.
    QTest::mouseClick(widget<QPushButton>(*help, "printButton"), Qt::LeftButton);
    ASSERT_EQ(kit.fakes.printer.documents.size(), 1);
    const FakePrinter::Document &whole = kit.fakes.printer.documents[0];
    EXPECT_EQ(whole.copies, 2);
    EXPECT_EQ(whole.orientation, PageOrientation::Landscape);
    ASSERT_EQ(whole.formatted.size(), 1);
    EXPECT_EQ(whole.formatted[0]->toPlainText(), topic);
    // The printed document keeps the heading's bold, so the topic is printed formatted and not as
    // plain text.
    QTextCursor heading(whole.formatted[0].get());
    heading.setPosition(3);
    EXPECT_EQ(heading.charFormat().fontWeight(), QFont::Bold);

    // Only the selected part.
    QTextCursor selection(widget<QTextEdit>(*help, "topicPane")->document());
    // Selects the 8 characters of "Zoom Out" in the pane; with a selection, printing is expected
    // to print only that part.
    selection.setPosition(int(topic.indexOf(QLatin1String("Zoom Out"))));
    selection.setPosition(int(topic.indexOf(QLatin1String("Zoom Out"))) + 8, QTextCursor::KeepAnchor);
    widget<QTextEdit>(*help, "topicPane")->setTextCursor(selection);
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted());
    QTest::mouseClick(widget<QPushButton>(*help, "printButton"), Qt::LeftButton);
    ASSERT_EQ(kit.fakes.printer.documents.size(), 2);
    EXPECT_EQ(kit.fakes.printer.documents[1].formatted[0]->toPlainText(), QStringLiteral("Zoom Out"));
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());

    // Failures of the dialog or the printer are reported.
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::failed());
    // A failed dialog, then an accepted one with a printer failing at the end of the document:
    // each raises the same print error message.
    QTest::mouseClick(widget<QPushButton>(*help, "printButton"), Qt::LeftButton);
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted());
    kit.fakes.printer.failNextEndDoc = true;
    QTest::mouseClick(widget<QPushButton>(*help, "printButton"), Qt::LeftButton);
    EXPECT_EQ(kit.fakes.messageBox.texts(),
              QStringList(2, QStringLiteral("An error occurred while printing the document!")));
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Print Error!"));
    // The count stays at 2: neither failed attempt adds a finished document to the fake printer.
    EXPECT_EQ(kit.fakes.printer.documents.size(), 2);
}

TEST_F(HelpWindows, PrintTopicOnARealPrinterReadsBackFromThePdf)
{
    useShippedHelp();
    // Printing through a PDF file, so the printed text and layout can be read back.
    PdfPrinting pdf;
    pdf.use(kit.fakes.services);

    HelpWindow *help = openHelp(14);
    ASSERT_NE(help, nullptr);
    pdf.printToFile(QStringLiteral("topic.pdf"));
    QTest::mouseClick(widget<QPushButton>(*help, "printButton"), Qt::LeftButton);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());

    const QString text = pdf.text(QStringLiteral("topic.pdf")).simplified();
    // An empty text means no text could be got from the PDF, which needs an external extractor;
    // the test stops there.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) is needed";
    EXPECT_TRUE(text.startsWith(QLatin1String("- Chart Tools -"))) << text.left(200).toStdString();
    // Two lines of the Chart Tools topic, including its formula, expected in the printed text once
    // whitespace is simplified.
    EXPECT_TRUE(text.contains(QLatin1String("corrosion rate (mpy) = (V2 - V1) / D x 365")));
    EXPECT_TRUE(text.contains(QLatin1String("both readings are from the same day; choose readings further apart.")));
    // Named after the topic; no range of pages is offered, as none would be honoured; the
    // text keeps the page's margins.
    EXPECT_EQ(pdf.title(QStringLiteral("topic.pdf")), QStringLiteral("Zerith \u2013 Help: Chart Tools"));
    EXPECT_FALSE(pdf.pageRangeOffered);
    const QRectF ink = pdf.inkBox(QStringLiteral("topic.pdf"));
    // The ink must start no nearer to the page's left and top edges than the 42.5 margin, with 2
    // units of slack.
    EXPECT_GE(ink.left(), 42.5 - 2);
    EXPECT_GE(ink.top(), 42.5 - 2);
}

// The x of each table row's second cell in the pane, and the right end of its first cell.
struct RowColumns
{
    // The row's text with a tab between its cells, as it appears in the pane's plain text.
    QString row;
    // The x of the cursor before the tab: where the first cell's text ends.
    qreal firstCellEnd = 0;
    // The x of the cursor after the tab: where the second cell starts.
    qreal secondCellStart = 0;
};

// Finds each row's block by the position of its text in the document's plain text, then measures
// both sides of the row's first tab in the laid-out line that holds it.
static QList<RowColumns> tableColumns(QTextEdit *pane, const QStringList &rows)
{
    QList<RowColumns> found;
    QTextDocument *document = pane->document();
    // Asking for the document size forces a layout, so the blocks have lines to measure.
    document->size(); // laid out
    for (const QString &row : rows) {
        const QTextBlock block = document->findBlock(int(document->toPlainText().indexOf(row)));
        // Reports a row whose text is missing or is not a whole block of its own.
        EXPECT_EQ(block.text(), row);
        const int tab = int(row.indexOf(u'\t'));
        // The line holding the tab; with a wrapped row the tab's line is measured, not the first
        // line.
        const QTextLine line = block.layout()->lineForTextPosition(tab);
        found.append({row, line.cursorToX(tab), line.cursorToX(tab + 1)});
    }
    return found;
}

TEST_F(HelpWindows, ATablesRowsLineUpAsColumns)
{
    useShippedHelp();
    HelpWindow *help = openHelp(14);
    ASSERT_NE(help, nullptr);
    // The severity classes under Chart Tools: a heading row and four rows.
    const QStringList rows {QStringLiteral("Corrosion rate\tClass"), QStringLiteral("below 1.0 mpy (0.025 mm/y)\tLow"),
                            QStringLiteral("1.0 to 4.9 mpy\tModerate"), QStringLiteral("5.0 to 10 mpy\tHigh"),
                            QStringLiteral("above 10 mpy (0.25 mm/y)\tSevere")};
    // The heading row and the four class rows of the shipped Chart Tools topic.
    const QList<RowColumns> columns = tableColumns(widget<QTextEdit>(*help, "topicPane"), rows);
    // The right end of the longest first cell; every second cell must start past it.
    qreal widestFirstCell = 0;
    for (const RowColumns &row : columns)
        widestFirstCell = qMax(widestFirstCell, row.firstCellEnd);
    // The second column begins at one place in every row, after the widest first cell.
    for (const RowColumns &row : columns) {
        SCOPED_TRACE(row.row.toStdString());
        // Each row's second cell starts within half a unit of the heading row's, so the column
        // lines up.
        EXPECT_NEAR(row.secondCellStart, columns[0].secondCellStart, 0.5);
        // At least 8 past the widest first cell leaves a visible gap; at most 40 past keeps the
        // column close to its content.
        EXPECT_GT(row.secondCellStart, widestFirstCell + 8);
        EXPECT_LT(row.secondCellStart, widestFirstCell + 40);
    }

    // So do the rows of a table of three columns, whatever the formatting of their cells.
    useHelp("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}\\f0\\fs20 Welcome.\\par "
            "\\trowd\\intbl{\\b Element}\\cell{\\b Symbol}\\cell{\\b Valence}\\cell\\row"
            "\\trowd\\intbl Molybdenum\\cell{\\f1 Mo}\\cell 2\\cell\\row"
            "\\trowd\\intbl{\\fs28 Ni}\\cell Ni\\cell 2\\cell\\row"
            "\\trowd\\intbl Chromium\\cell{\\i Cr, the second}\\cell 3\\cell\\row\\pard After.\\par ---\\par}");
    // The viewer is closed and opened again so that the new document is read.
    help->close();
    processEvents();
    help = openHelp(1);
    ASSERT_NE(help, nullptr);
    QTextDocument *document = widget<QTextEdit>(*help, "topicPane")->document();
    document->size();
    QList<qreal> second;
    QList<qreal> third;
    // One cell of each row: the heading's second cell, then text from the second cell and, after a
    // tab, the third.
    for (const char *cell : {"Symbol", "Mo\t2", "Ni\t2", "Cr, the"}) {
        const QTextCursor found = document->find(QLatin1String(cell));
        ASSERT_FALSE(found.isNull()) << cell;
        const QTextBlock block = found.block();
        // The found text's offset within its block: where the second cell begins.
        const int start = found.selectionStart() - block.position();
        // One past the row's last tab: where the third cell begins.
        const int last = int(block.text().lastIndexOf(u'\t')) + 1;
        second << block.layout()->lineForTextPosition(start).cursorToX(start);
        third << block.layout()->lineForTextPosition(last).cursorToX(last);
        // A row on one line, so the cursor positions measure one line's columns.
        EXPECT_EQ(block.layout()->lineCount(), 1) << cell;
    }
    for (int row = 1; row < 4; ++row) {
        // Rows 1 to 3 each start their second and third columns where row 0 does, whatever the
        // fonts and sizes of their cells.
        EXPECT_NEAR(second[row], second[0], 0.5) << row;
        EXPECT_NEAR(third[row], third[0], 0.5) << row;
    }
    // The third column starts past the width of "Cr, the" after the second column's start, so that
    // cell fits without running into the next column.
    EXPECT_GT(third[0], second[0]
                            + QFontMetricsF(widget<QTextEdit>(*help, "topicPane")->font())
                                  .horizontalAdvance(QStringLiteral("Cr, the")));
    // The text is the document's: the rows are still tab-separated cells.
    EXPECT_EQ(pane(help), QStringLiteral("Welcome.\nElement\tSymbol\tValence\nMolybdenum\tMo\t2\nNi\tNi\t2\n"
                                         "Chromium\tCr, the second\t3\nAfter.\n"));
}

TEST_F(HelpWindows, AListWhoseFirstItemCarriesItsNumberCountsOn)
{
    // As Word writes the older numbering: the first item's number written out before the
    // numbering that makes the others'.
    useHelp(
        "{\\rtf1\\ansi Steps:\\par\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent360\\pnstart1\\pndec"
        "{\\pntxta .}}\\li360\\fi-360 Choose the probe.\\par Click two readings.\\par Read the rate.\\par\\pard "
        "---\\par}");
    HelpWindow *help = openHelp(1);
    ASSERT_NE(help, nullptr);
    // Only "1." is written out in the document; the numbering that follows is expected to give the
    // next items 2. and 3., each followed by a tab.
    EXPECT_EQ(pane(help),
              QStringLiteral("Steps:\n1.\tChoose the probe.\n2.\tClick two readings.\n3.\tRead the rate.\n"));
}

TEST_F(HelpWindows, TheTopicPaneShowsNoTextCursor)
{
    useShippedHelp();
    HelpWindow *help = openHelp(14);
    ASSERT_NE(help, nullptr);
    activate(help);
    // Activated, the viewer gives the focus to the tree, not to the pane.
    EXPECT_EQ(help->focusWidget(), widget<QTreeWidget>(*help, "topicTree"));
    QWidget *view = widget<QTextEdit>(*help, "topicPane")->viewport();
    // The pane's look without focus, the picture every later look is compared with.
    const QImage unfocused = view->grab().toImage();
    // Clicked into, or reached with the keys, the pane looks as it did: no cursor is drawn
    // at the top of the topic, now or as time passes.
    widget<QTextEdit>(*help, "topicPane")->setFocus(Qt::TabFocusReason);
    // Waits until the pane really has the focus before taking a picture.
    ASSERT_TRUE(QTest::qWaitFor([help] { return widget<QTextEdit>(*help, "topicPane")->hasFocus(); }));
    processEvents();
    EXPECT_TRUE(view->grab().toImage() == unfocused) << "a text cursor is drawn";
    // Half the flash time plus 100 ms is longer than one on or off phase of a blinking cursor, so
    // a blinking cursor would change the picture.
    QTest::qWait(QApplication::cursorFlashTime() / 2 + 100);
    EXPECT_TRUE(view->grab().toImage() == unfocused) << "a text cursor blinks";
    // The keys scroll the topic; Ctrl+A and Ctrl+C select and copy it.
    QScrollBar *scroll = widget<QTextEdit>(*help, "topicPane")->verticalScrollBar();
    // The topic must be longer than the pane, or the scroll checks below would prove nothing.
    ASSERT_GT(scroll->maximum(), 0);
    QTest::keyClick(widget<QTextEdit>(*help, "topicPane"), Qt::Key_PageDown);
    EXPECT_GT(scroll->value(), 0);
    QTest::keyClick(widget<QTextEdit>(*help, "topicPane"), Qt::Key_Home);
    EXPECT_EQ(scroll->value(), 0);
    QTest::keyClick(widget<QTextEdit>(*help, "topicPane"), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects the whole topic, its text equal to the pane's plain text.
    EXPECT_EQ(widget<QTextEdit>(*help, "topicPane")->textCursor().selection().toPlainText(), pane(help));
    QTest::keyClick(widget<QTextEdit>(*help, "topicPane"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), pane(help));
}

TEST_F(HelpWindows, PrintTopicNamesTheJobAfterTheTopicShownAndLinesUpItsTables)
{
    useShippedHelp();
    PdfPrinting pdf;
    pdf.use(kit.fakes.services);
    // Opened from the main menu at the welcome topic, then Chart Tools chosen in the tree.
    HelpWindow *help = openHelp(1);
    // Opened at topic 1 and switched by a click in the tree, so the job name must follow the topic
    // shown, not the one opened.
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(widget<QTreeWidget>(*help, "topicTree")->viewport(), Qt::LeftButton, {},
                      widget<QTreeWidget>(*help, "topicTree")->visualItemRect(node(help, 14)).center());
    ASSERT_TRUE(pane(help).startsWith(QLatin1String("- Chart Tools -")));
    pdf.printToFile(QStringLiteral("topic.pdf"));
    QTest::mouseClick(widget<QPushButton>(*help, "printButton"), Qt::LeftButton);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    // The job is named after Chart Tools, the topic shown, not after the root topic the viewer
    // opened at.
    EXPECT_EQ(pdf.title(QStringLiteral("topic.pdf")), QStringLiteral("Zerith \u2013 Help: Chart Tools"));

    // The severity classes print as a table: each class at one place across the page, the
    // heading on the page of the rows.
    const QStringList pages = pdf.text(QStringLiteral("topic.pdf")).split(u'\f');
    // The heading row and the four class rows, each as the first cell's text and the class that
    // should follow it on the same line.
    const std::pair<const char *, const char *> rows[] = {{"Corrosion rate", "Class"},
                                                          {"below 1.0 mpy (0.025 mm/y)", "Low"},
                                                          {"1.0 to 4.9 mpy", "Moderate"},
                                                          {"5.0 to 10 mpy", "High"},
                                                          {"above 10 mpy (0.25 mm/y)", "Severe"}};
    // The page of a row and the column its class begins at.
    const auto place = [&pages](const QString &rate, const QString &severity) -> std::pair<qsizetype, qsizetype> {
        // Searches every page for a line holding the rate and ending with the class; returns the
        // page and the class's column in that line, or -1 and -1 when no line matches.
        for (qsizetype page = 0; page < pages.size(); ++page) {
            for (const QString &line : pages[page].split(u'\n')) {
                const qsizetype at = line.indexOf(rate);
                if (at >= 0 && line.trimmed().endsWith(severity))
                    return {page, line.indexOf(severity, at + rate.size())};
            }
        }
        return {-1, -1};
    };
    QList<std::pair<qsizetype, qsizetype>> places;
    for (const auto &[rate, severity] : rows) {
        places.append(place(QLatin1String(rate), QLatin1String(severity)));
        // The class starts more than one character after the rate's length, so the two cells are
        // apart on the line, not run together.
        EXPECT_GT(places.last().second, qsizetype(strlen(rate)) + 1) << rate;
    }
    ASSERT_EQ(places.size(), 5) << pdf.text(QStringLiteral("topic.pdf")).toStdString();
    // Every row has the heading's page and class column, so the table prints as aligned columns on
    // one page.
    for (const auto &place : std::as_const(places))
        EXPECT_EQ(place, places[0]);
}

TEST_F(HelpWindows, PrintTopicKeepsATablesHeadingWithItsRows)
{
    PdfPrinting pdf;
    pdf.use(kit.fakes.services);
    // A topic of `lines` lines, then a table, every line alike in size.
    const auto topic = [](int lines, bool table) {
        // Every paragraph has no space after it and the same size, so each line takes the same
        // height and lines per page can be counted.
        QByteArray rtf = "{\\rtf1\\ansi\\fs20 ";
        for (int n = 1; n <= lines; ++n)
            rtf += "\\pard\\sa0 Line " + QByteArray::number(n) + " of the text before the table.\\par ";
        if (table) {
            rtf += "\\trowd\\intbl\\pard\\intbl\\sa0 Rate heading\\cell\\pard\\intbl\\sa0 Class heading\\cell\\row";
            for (const char *row : {"First row", "Second row", "Third row"})
                rtf += QByteArray("\\trowd\\intbl\\pard\\intbl\\sa0 ") + row
                       + "\\cell\\pard\\intbl\\sa0 Low\\cell\\row";
        }
        return rtf + "\\pard\\sa0 ---\\par}";
    };
    // Writes the document, opens it at topic 1, prints it to `file` and closes the viewer; returns
    // the PDF text split at form feeds, the page separators of the extracted text.
    const auto print = [&](const QByteArray &rtf, const QString &file) {
        useHelp(rtf);
        HelpWindow *help = openHelp(1);
        // A viewer that failed to open is reported and yields no pages, so the caller's checks
        // fail instead of crashing.
        EXPECT_NE(help, nullptr);
        if (!help)
            return QStringList();
        pdf.printToFile(file);
        QTest::mouseClick(widget<QPushButton>(*help, "printButton"), Qt::LeftButton);
        help->close();
        processEvents();
        return pdf.text(file).split(u'\f');
    };
    // How many lines the first page holds.
    const QStringList filled = print(topic(200, false), QStringLiteral("filled.pdf"));
    // 200 lines fill more than one page; fewer than two pieces means no text could be got from the
    // PDF.
    ASSERT_GE(filled.size(), 2) << "pdftotext (poppler-utils) is needed";
    // Counting the lines on the first page gives how many lines one page holds.
    const int perPage = int(filled[0].count(QLatin1String(" of the text before the table.")));
    // More than 10 lines per page, so perPage − 2 below is still a topic of several lines.
    ASSERT_GT(perPage, 10);
    // Each line is printed once, on its page (none also beyond the foot of the page before).
    EXPECT_EQ(filled.join(QString()).count(QLatin1String(" of the text before the table.")), 200);
    // A topic that fills its page prints on that page alone (the empty line that ends it
    // makes no page of its own).
    EXPECT_EQ(print(topic(perPage, false), QStringLiteral("full.pdf")).size(), 2);

    // The heading would be the last line of the first page: it begins the second, above
    // its rows.
    for (const int before : {perPage - 1, perPage - 2}) {
        // With perPage − 1 lines before the table, the heading would be the last line of page 1;
        // with perPage − 2, the heading and its first row both fit.
        SCOPED_TRACE(before);
        const QStringList pages = print(topic(before, true), QStringLiteral("table.pdf"));
        // The table must carry over to a second page in both cases.
        ASSERT_GE(pages.size(), 2);
        // The last line before the table stays on the first page.
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Line %1 of").arg(before)));
        const auto pageOf = [&pages](const char *text) {
            for (qsizetype page = 0; page < pages.size(); ++page)
                if (pages[page].contains(QLatin1String(text)))
                    return page;
            return qsizetype(-1);
        };
        // (One line higher, the heading and its first row both fit the first page.)
        EXPECT_EQ(pageOf("Rate heading"), before == perPage - 1 ? 1 : 0);
        // Whichever page it lands on, the heading is on the page of its first row.
        EXPECT_EQ(pageOf("Rate heading"), pageOf("First row"));
    }
    // None of the prints raised a message.
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
}

TEST_F(HelpWindows, ExitHelpAndEscapeClose)
{
    useShippedHelp();
    HelpWindow *help = openHelp(1);
    ASSERT_NE(help, nullptr);
    // The Exit Help button unloads the viewer, not only hides it.
    QTest::mouseClick(widget<QPushButton>(*help, "exitButton"), Qt::LeftButton);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Help));
    // Lets the closed viewer's events run before a new one is opened.
    processEvents();

    help = openHelp(1);
    ASSERT_NE(help, nullptr);
    activate(help);
    // Escape on the active viewer closes it as Exit Help does.
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Help));
}

TEST_F(HelpWindows, TheAboutBoxNamesTheVersionAndThePlatform)
{
    // Opened by the route the About actions use.
    showAbout(kit.context);
    AboutBox *box = about();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Veldrin ZRT"));
    EXPECT_EQ(widget<QLabel>(*box, "productName")->text(), QStringLiteral("Zerith"));
    EXPECT_EQ(widget<QLabel>(*box, "versionLabel")->text(), QStringLiteral("Version 3.1.9"));
    EXPECT_TRUE(widget<QLabel>(*box, "platformLabel")->text().startsWith(QLatin1String("for ")));
    // The platform label is expected not to name that platform, whatever platform the test runs
    // on.
    EXPECT_FALSE(widget<QLabel>(*box, "platformLabel")->text().contains(QLatin1String("Windows")));
    // The logo's pixmap is expected at its own size, 370 by 90.
    EXPECT_EQ(widget<QLabel>(*box, "logo")->pixmap().size(), QSize(370, 90));
    EXPECT_FALSE(widget<QLabel>(*box, "makerLabel")->text().isEmpty());
    EXPECT_TRUE(widget<QLabel>(*box, "webLink")->text().startsWith(QLatin1String("Internet:  ")));
    EXPECT_TRUE(widget<QLabel>(*box, "emailLink")->text().startsWith(QLatin1String("E-mail:  ")));
    EXPECT_EQ(widget<QLabel>(*box, "updatesLink")->text(), QStringLiteral("Check For Software Updates"));
    for (QLabel *link :
         {widget<QLabel>(*box, "updatesLink"), widget<QLabel>(*box, "emailLink"), widget<QLabel>(*box, "webLink")}) {
        EXPECT_TRUE(link->font().bold());
        EXPECT_TRUE(link->font().underline());
        // The three links share one font: bold, underlined, 8.25 points.
        EXPECT_DOUBLE_EQ(link->font().pointSizeF(), 8.25);
    }
    // Each link's tool tip is the address it opens; the e-mail one is a mailto address.
    EXPECT_EQ(widget<QLabel>(*box, "emailLink")->toolTip(), box->linkTarget(AboutLinks::EMail));
    EXPECT_TRUE(widget<QLabel>(*box, "emailLink")->toolTip().startsWith(QLatin1String("mailto:")));
    EXPECT_EQ(widget<QLabel>(*box, "webLink")->toolTip(), box->linkTarget(AboutLinks::WebSite));
    EXPECT_EQ(widget<QLabel>(*box, "updatesLink")->toolTip(), box->linkTarget(AboutLinks::Updates));
    // Every widget of the box is expected to have an accessible name.
    expectAccessibleNames(box);

    // Shown again, it is the same box.
    showAbout(kit.context);
    // Shown while already open, the same box is brought back, not a second one.
    EXPECT_EQ(about(), box);
    activate(box);
    // Escape closes the box; later the OK button closes it in the same way.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::About));
    processEvents();
    showAbout(kit.context);
    QTest::mouseClick(widget<QPushButton>(*about(), "okButton"), Qt::LeftButton);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::About));
}

TEST_F(HelpWindows, LinksLightUpUnderThePointerAndOpenThroughTheShell)
{
    showAbout(kit.context);
    AboutBox *box = about();
    ASSERT_NE(box, nullptr);
    // The colour of a link at rest.
    const QColor navy(0, 0, 128);
    // The colour of the link under the pointer.
    const QColor darkRed(192, 0, 0);
    // The colour a label draws its text with, from its palette.
    auto colour = [](QLabel *label) { return label->palette().color(QPalette::WindowText); };
    for (QLabel *link :
         {widget<QLabel>(*box, "updatesLink"), widget<QLabel>(*box, "emailLink"), widget<QLabel>(*box, "webLink")})
        EXPECT_EQ(colour(link), navy);

    movePointer(widget<QLabel>(*box, "updatesLink"));
    EXPECT_EQ(colour(widget<QLabel>(*box, "updatesLink")), darkRed);
    // Moving straight from one link to the other, with no event outside the links between, still
    // resets the first link.
    movePointer(widget<QLabel>(*box, "emailLink")); // straight onto the e-mail link
    EXPECT_EQ(colour(widget<QLabel>(*box, "updatesLink")), navy);
    EXPECT_EQ(colour(widget<QLabel>(*box, "emailLink")), darkRed);
    EXPECT_EQ(colour(widget<QLabel>(*box, "webLink")), navy);
    // Leaving the links for another widget resets the link that was lit.
    movePointer(widget<QLabel>(*box, "logo")); // then onto the logo
    EXPECT_EQ(colour(widget<QLabel>(*box, "emailLink")), navy);
    EXPECT_EQ(colour(widget<QLabel>(*box, "updatesLink")), navy);
    movePointer(widget<QLabel>(*box, "webLink"));
    // The bare window, and below the OK button, reset the web link too.
    movePointer(box); // the bare window
    EXPECT_EQ(colour(widget<QLabel>(*box, "webLink")), navy);
    movePointer(widget<QLabel>(*box, "webLink"));
    movePointer(widget<QPushButton>(*box, "okButton"));
    EXPECT_EQ(colour(widget<QLabel>(*box, "webLink")), navy);

    // Clicks and Return on a focused link open its address through the fake shell, recorded in the
    // order they happen.
    QTest::mouseClick(widget<QLabel>(*box, "webLink"), Qt::LeftButton);
    QTest::mouseClick(widget<QLabel>(*box, "emailLink"), Qt::LeftButton);
    widget<QLabel>(*box, "updatesLink")->setFocus();
    QTest::keyClick(widget<QLabel>(*box, "updatesLink"), Qt::Key_Return);
    EXPECT_EQ(kit.fakes.shell.opened,
              (QStringList {box->linkTarget(AboutLinks::WebSite), box->linkTarget(AboutLinks::EMail),
                            box->linkTarget(AboutLinks::Updates)}));

    // A shell that cannot open the address: no message, the box stays as it is.
    kit.fakes.shell.opens = false;
    // The fake shell records the address even when it cannot open it, so the fourth entry is this
    // one.
    QTest::mouseClick(widget<QLabel>(*box, "webLink"), Qt::LeftButton);
    EXPECT_EQ(kit.fakes.shell.opened.size(), 4);
    // A failed open raises no message and leaves the box open.
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::About));
}

} // namespace
