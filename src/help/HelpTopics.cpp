/*
 * Holds the fixed table of 26 help nodes and finds where each node's topic lies in the help
 * document's plain text. node() turns a 1-based index into a pointer into that table, and
 * topicRange() uses the entry's caption to find the topic's heading and the next "---" marker.
 */
#include "help/HelpTopics.h"

#include "base/ProductInfo.h"

namespace zerith::HelpTopics {

const QList<Node> &nodes()
{
    // Built once, on the first call. Entries are stored in index order, so index i sits at
    // position i-1, which node() relies on. Each parent names an earlier entry.
    static const QList<Node> table = {
        {1, QStringLiteral("RZT"), ProductInfo::ProductName, 0},
        {2, QStringLiteral("IDC"), QStringLiteral("Instrument Download Center"), 0},
        {3, QStringLiteral("Child1"), QStringLiteral("Selecting A Serial Port"), 2},
        {4, QStringLiteral("Child2"), QStringLiteral("Selecting An Instrument"), 2},
        {5, QStringLiteral("Child3"), QStringLiteral("Downloading Data"), 2},
        {6, QStringLiteral("Child4"), QStringLiteral("Saving Data"), 2},
        {7, QStringLiteral("Child5"), QStringLiteral("Printing Data"), 2},
        {8, QStringLiteral("Child6"), QStringLiteral("Charting Data"), 2},
        {9, QStringLiteral("DA"), QStringLiteral("Data Analysis"), 0},
        {10, QStringLiteral("Child7"), QStringLiteral("Loading A Data File"), 9},
        {11, QStringLiteral("Child8"), QStringLiteral("Data Table"), 9},
        {12, QStringLiteral("Child9"), QStringLiteral("Printing A Data Table"), 9},
        {13, QStringLiteral("Child10"), QStringLiteral("Creating A Chart"), 9},
        {14, QStringLiteral("Child11"), QStringLiteral("Chart Tools"), 9},
        {15, QStringLiteral("Child12"), QStringLiteral("Printing A Chart"), 9},
        {16, QStringLiteral("Child13"), QStringLiteral("Exporting A Chart"), 9},
        {17, QStringLiteral("LPR"), QStringLiteral("LPR Alloy Multiplier Worksheet"), 0},
        {18, QStringLiteral("Child14"), QStringLiteral("Calculating An Alloy"), 17},
        {19, QStringLiteral("Child15"), QStringLiteral("Saving An Alloy Worksheet"), 17},
        {20, QStringLiteral("Child16"), QStringLiteral("Printing An Alloy Worksheet"), 17},
        {21, QStringLiteral("CCW"), QStringLiteral("Corrosion Coupon Worksheet"), 0},
        {22, QStringLiteral("Child17"), QStringLiteral("Calculating Corrosion Rate"), 21},
        {23, QStringLiteral("Child18"), QStringLiteral("Unit Selection"), 21},
        {24, QStringLiteral("Child19"), QStringLiteral("Printing A Coupon Worksheet"), 21},
        {25, QStringLiteral("Child20"), QStringLiteral("Saving A Coupon Worksheet"), 21},
        {26, QStringLiteral("Child21"), QStringLiteral("Batch Jobs"), 21},
    };
    return table;
}

const Node *node(int index)
{
    // Accepts only 1 to NodeCount, so 0 or 27 give nullptr. This assumes the table holds exactly
    // NodeCount entries.
    if (index < 1 || index > NodeCount)
        return nullptr;
    return &nodes()[index - 1];
}

bool isSection(int index)
{
    // These are the top-level nodes that have children in the table. Node 1 is top-level but has
    // none.
    return index == 2 || index == 9 || index == 17 || index == 21;
}

std::optional<Range> topicRange(const QString &plainText, int index)
{
    const Node *topic = node(index);
    if (!topic)
        return std::nullopt;
    qsizetype start = 0;
    // Node 1 has no heading search: its topic always starts at offset 0.
    if (index != 1) {
        // For example, index 3 searches for "- Selecting A Serial Port -".
        start = plainText.indexOf(QStringLiteral("- ") + topic->caption + QStringLiteral(" -"), 0, Qt::CaseInsensitive);
        if (start < 0)
            return std::nullopt;
    }
    // The search starts at the heading, so an earlier topic's "---" is never taken. The returned
    // end excludes the marker itself.
    const qsizetype end = plainText.indexOf(QLatin1String("---"), start);
    if (end < 0)
        return std::nullopt;
    return Range {start, end};
}

} // namespace zerith::HelpTopics
