#pragma once

// The help document "help.rtf": where it is looked up, how it is read, and the formatted
// text document built from it. The viewer and zerith-cli both read it through here, so
// they cut the same topics from the same text.

#include "files/SharedFiles.h"
#include "help/RtfReader.h"

#include <QByteArray>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>

#include <utility>
#include <vector>

class QTextDocument;

namespace zerith {

inline const QString HelpFileName = QStringLiteral("help.rtf");

struct HelpFile
{
    enum class Status { Loaded, Unreadable, NotRichText, TooLarge };

    Status status = Status::Unreadable;
    rtf::Document document;
    // The document's plain text: what topics are searched in and cut from. Its positions
    // are the positions of the text document that fillTextDocument builds.
    QString plainText;

    bool loaded() const { return status == Status::Loaded; }
};

// Reads a whole help document.
HelpFile readHelpFile(const QString &path);
// Reads a help document from its bytes (code pages other than Windows-1252 through the
// toolkit's converters).
HelpFile parseHelpDocument(const QByteArray &bytes);

// The help document to read: "help.rtf" in the working folder if there is one, otherwise the
// first one in `folders` (the program's data folders); empty when there is none.
QString locateHelpFile(const QStringList &folders = sharedDataFolders());

// Replaces the content of `target` with the formatted text of the document.
void fillTextDocument(const rtf::Document &document, QTextDocument &target);

// Builds the formatted text of a range of the document (plain-text positions, such as a
// topic) into a text document, some paragraphs at a time: a long topic can be shown while
// the rest of it is still being added. The range's text keeps its positions: position p of
// the target is position start + p of the document.
//
// A table's rows stay lines of tab-separated cells, and line up as columns: every row of a
// table gets the same tab stops, each column as wide as its widest cell (in the table's
// first TableRowsMeasured rows) and a gap. The first row, the table's heading, is marked to
// print on the same page as the row after it.
class TextRangeBuilder
{
public:
    // Empties `target`; nothing is added before addParagraphs.
    TextRangeBuilder(const rtf::Document &document, std::size_t start, std::size_t end, QTextDocument &target);

    // Adds up to `count` more paragraphs; false once the range is complete.
    bool addParagraphs(std::size_t count);
    bool done() const { return m_done; }
    // How much of the range is there, from 0 to 1.
    double progress() const;

    static constexpr std::size_t TableRowsMeasured = 1000;
    // Between the widest cell of a column and the next column, in twips.
    static constexpr int ColumnGapTwips = 240;

private:
    const QTextCharFormat &formatFor(const rtf::CharFormat &format);
    const QFontMetricsF &metricsFor(const rtf::CharFormat &format);
    // The block format of the paragraph about to be added.
    QTextBlockFormat nextBlockFormat();
    // The tab stops of the table whose first row (in the range) is the next paragraph.
    void measureTable();

    const rtf::Document &m_document;
    std::size_t m_start;
    std::size_t m_end;
    QTextCursor m_cursor;
    std::size_t m_paragraph = 0;
    std::size_t m_firstParagraph = 0;
    std::size_t m_span = 0;
    bool m_done = false;
    std::vector<std::pair<rtf::CharFormat, QTextCharFormat>> m_formats;
    std::vector<std::pair<rtf::CharFormat, QFontMetricsF>> m_metrics;
    // The table being added: its paragraphs [m_tableFirst, m_tableEnd) and their tab stops.
    std::size_t m_tableFirst = 0;
    std::size_t m_tableEnd = 0;
    QList<QTextOption::Tab> m_tableStops;
};

// The notes whose marks stand in the text between `start` and `end`.
std::vector<const rtf::Note *> notesBetween(const std::vector<rtf::Note> &notes, qsizetype start, qsizetype end);

// Adds the notes after the text at the cursor: a blank line, then each note as a paragraph
// of smaller text, its number first.
void appendNotes(QTextCursor &cursor, const std::vector<const rtf::Note *> &notes);

// The plain text from `start` to `end` (a topic, or the whole document) followed by the
// notes referred to in it, each as its number, a blank and its text, after a blank line.
QString helpTextWithNotes(const HelpFile &help, qsizetype start, qsizetype end);

} // namespace zerith
