#pragma once

// The topics of the help document. The document is one text cut into topics at run time:
// the first topic runs from the start of the document to the first "---"; every other topic
// begins with its heading, "- " + caption + " -" (found without regard to letter case, first
// occurrence), and ends just before the first "---" after the start of that heading.

#include <QList>
#include <QString>

#include <optional>

namespace zerith::HelpTopics {

// A node of the topic tree. Its index is its place in the tree, counting from 1; the
// parent is the index of its section node (0 for a top-level node).
struct Node
{
    qint16 index;
    QString key;
    QString caption;
    qint16 parent;
};

inline constexpr int NodeCount = 26;
inline constexpr const char *NotFoundText = "The selected help topic could not be found.";

// The 26 nodes in tree order.
const QList<Node> &nodes();
// The node with that index, or nullptr when there is none.
const Node *node(int index);
// The four section nodes (2, 9, 17, 21) have children of their own.
bool isSection(int index);

// Where a topic lies in the document's plain text: [start, end).
struct Range
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// The topic of node `index` in `plainText`, or nothing when its heading or its end marker is
// missing (or there is no such node).
std::optional<Range> topicRange(const QString &plainText, int index);

} // namespace zerith::HelpTopics
