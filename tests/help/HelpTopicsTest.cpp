// The topic rules: where each topic of the help document begins and ends.

#include "help/HelpTopics.h"

#include <gtest/gtest.h>

using namespace zerith;

namespace {

// The plain text of topic `index`, or the viewer's sentence when it is not found.
QString topic(const QString &text, int index)
{
    const auto range = HelpTopics::topicRange(text, index);
    if (!range)
        return QString::fromLatin1(HelpTopics::NotFoundText);
    return text.mid(range->start, range->end - range->start);
}

} // namespace

TEST(HelpTopics, TheTreeHasItsTwentySixNodesInOrder)
{
    const QList<HelpTopics::Node> &nodes = HelpTopics::nodes();
    ASSERT_EQ(nodes.size(), HelpTopics::NodeCount);
    for (int i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i].index, i + 1);
    EXPECT_EQ(nodes[0].key, QStringLiteral("RZT"));
    EXPECT_EQ(nodes[0].caption, QStringLiteral("Zerith"));
    EXPECT_EQ(HelpTopics::node(14)->caption, QStringLiteral("Chart Tools"));
    EXPECT_EQ(HelpTopics::node(14)->parent, 9);
    EXPECT_EQ(HelpTopics::node(26)->key, QStringLiteral("Child21"));
    EXPECT_EQ(HelpTopics::node(26)->parent, 21);
    for (int section : {2, 9, 17, 21}) {
        EXPECT_TRUE(HelpTopics::isSection(section));
        EXPECT_EQ(HelpTopics::node(section)->parent, 0);
    }
    EXPECT_FALSE(HelpTopics::isSection(1));
    EXPECT_EQ(HelpTopics::node(0), nullptr);
    EXPECT_EQ(HelpTopics::node(27), nullptr);
}

TEST(HelpTopics, TopicsRunFromTheirHeadingToTheNextMarker)
{
    const QString text
        = QStringLiteral("Welcome to Zerith.\n---\n- Data Table -\nThe table lists the readings.\n---\n");
    EXPECT_EQ(topic(text, 1), QStringLiteral("Welcome to Zerith.\n"));
    EXPECT_EQ(topic(text, 11), QStringLiteral("- Data Table -\nThe table lists the readings.\n"));
    EXPECT_EQ(topic(text, 12), QStringLiteral("The selected help topic could not be found."));
    EXPECT_EQ(topic(text, 0), QStringLiteral("The selected help topic could not be found."));
    EXPECT_EQ(topic(text, 27), QStringLiteral("The selected help topic could not be found."));
}

TEST(HelpTopics, HeadingsAreFoundWithoutRegardToCaseAndFirstOneCounts)
{
    EXPECT_EQ(topic(QStringLiteral("x\n---\n- chart tools -\nlower\n---"), 14),
              QStringLiteral("- chart tools -\nlower\n"));
    EXPECT_EQ(topic(QStringLiteral("---\n- Batch Jobs -\nfirst\n---\n- Batch Jobs -\nsecond\n---"), 26),
              QStringLiteral("- Batch Jobs -\nfirst\n"));
    // A heading without an end marker after it is not a topic; nor is a caption without
    // its dashes.
    EXPECT_EQ(topic(QStringLiteral("---\n- Unit Selection -\nno end"), 23),
              QStringLiteral("The selected help topic could not be found."));
    EXPECT_EQ(topic(QStringLiteral("---\nUnit Selection\n---"), 23),
              QStringLiteral("The selected help topic could not be found."));
    // The root topic needs its end marker too; an empty one is still a topic.
    EXPECT_EQ(topic(QStringLiteral("no marker at all"), 1),
              QStringLiteral("The selected help topic could not be found."));
    EXPECT_EQ(topic(QStringLiteral("---\nrest"), 1), QString());
    // The end marker is looked for from the start of the heading.
    EXPECT_EQ(topic(QStringLiteral("- Printing Data -a---b"), 7), QStringLiteral("- Printing Data -a"));
}
