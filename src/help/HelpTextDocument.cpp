#include "help/HelpDocument.h"

// The formatted text document of a help document, for the help viewer. Kept apart from the
// reading so that a program that only reads help documents (zerith-cli) needs no GUI library.

#include "platform/PrintService.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace zerith {

namespace {

// Twips to the text document's pixels (96 to the inch).
qreal pixels(std::int32_t twips)
{
    return twips / 15.0;
}

QColor colorOf(std::int32_t rgb)
{
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

QTextBlockFormat blockFormat(const rtf::ParagraphFormat &format)
{
    QTextBlockFormat block;
    block.setLeftMargin(pixels(format.leftIndent));
    block.setRightMargin(pixels(format.rightIndent));
    block.setTextIndent(pixels(format.firstIndent));
    block.setTopMargin(pixels(format.spaceBefore));
    block.setBottomMargin(pixels(format.spaceAfter));
    switch (format.alignment) {
    case rtf::Alignment::Left:
        block.setAlignment(Qt::AlignLeft);
        break;
    case rtf::Alignment::Right:
        block.setAlignment(Qt::AlignRight);
        break;
    case rtf::Alignment::Center:
        block.setAlignment(Qt::AlignHCenter);
        break;
    case rtf::Alignment::Justify:
        block.setAlignment(Qt::AlignJustify);
        break;
    }
    // A hanging indent (a bullet or number, a tab, then the text) lines the text up with
    // the left indent, as word processors do: the text's own first tab stops there. (The
    // layout measures tab stops from where the first line begins, the bullet's place.)
    if (format.firstIndent < 0 && format.leftIndent + format.firstIndent >= 0)
        block.setTabPositions({QTextOption::Tab(pixels(-format.firstIndent), QTextOption::LeftTab)});
    return block;
}

QTextCharFormat charFormat(const rtf::CharFormat &format, const rtf::Document &document)
{
    QTextCharFormat chars;
    chars.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    chars.setFontItalic(format.italic);
    chars.setFontUnderline(format.underline);
    chars.setFontStrikeOut(format.strike);
    chars.setFontPointSize(format.halfPoints / 2.0);
    if (format.vertical > 0)
        chars.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (format.vertical < 0)
        chars.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const auto font = document.fonts.find(format.font >= 0 ? format.font : document.defaultFont);
    if (font != document.fonts.end() && !font->second.name.empty() && !rtf::isSymbolFont(font->second)) {
        chars.setFontFamilies(
            QStringList {QString::fromUtf16(font->second.name.data(), qsizetype(font->second.name.size()))});
        if (font->second.family == rtf::FontFamily::Modern)
            chars.setFontStyleHint(QFont::TypeWriter);
    }
    if (format.color >= 0)
        chars.setForeground(colorOf(format.color));
    if (format.background >= 0)
        chars.setBackground(colorOf(format.background));
    return chars;
}

} // namespace

void appendNotes(QTextCursor &cursor, const std::vector<const rtf::Note *> &notes)
{
    if (notes.empty())
        return;
    QTextCharFormat small;
    small.setFontPointSize(8);
    // The blank line before the notes (a text that ends with its last paragraph already
    // stands in an empty one).
    if (!cursor.block().text().isEmpty())
        cursor.insertBlock(QTextBlockFormat(), small);
    for (const rtf::Note *note : notes) {
        QTextBlockFormat block;
        block.setBottomMargin(2);
        cursor.insertBlock(block, small);
        QTextCharFormat mark = small;
        mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        cursor.insertText(QString::fromStdU16String(note->mark), mark);
        cursor.insertText(u' ' + QString::fromStdU16String(note->text).replace(u'\n', QChar::LineSeparator), small);
    }
}

TextRangeBuilder::TextRangeBuilder(const rtf::Document &document, std::size_t start, std::size_t end,
                                   QTextDocument &target)
    : m_document(document)
    , m_start(std::min(start, document.text.size()))
    , m_end(std::min(std::max(end, start), document.text.size()))
    , m_cursor(&target)
{
    target.clear();
    m_cursor = QTextCursor(&target);
    // The paragraph that holds the start, and the first run of characters that reaches it.
    const auto &paragraphs = document.paragraphs;
    m_paragraph
        = std::size_t(std::upper_bound(paragraphs.begin(), paragraphs.end(), m_start,
                                       [](std::size_t position, const rtf::Paragraph &p) { return position < p.start; })
                      - paragraphs.begin());
    if (m_paragraph > 0)
        --m_paragraph;
    m_firstParagraph = m_paragraph;
    const auto &spans = document.spans;
    m_span = std::size_t(std::upper_bound(spans.begin(), spans.end(), m_start,
                                          [](std::size_t position, const rtf::Span &s) { return position < s.start; })
                         - spans.begin());
    if (m_span > 0)
        --m_span;
    m_done = paragraphs.empty();
}

const QTextCharFormat &TextRangeBuilder::formatFor(const rtf::CharFormat &format)
{
    // Documents use few formats: each is made once.
    for (const auto &[known, made] : m_formats)
        if (known == format)
            return made;
    if (m_formats.size() >= 1024)
        m_formats.clear();
    m_formats.emplace_back(format, charFormat(format, m_document));
    return m_formats.back().second;
}

const QFontMetricsF &TextRangeBuilder::metricsFor(const rtf::CharFormat &format)
{
    for (const auto &[known, metrics] : m_metrics)
        if (known == format)
            return metrics;
    if (m_metrics.size() >= 1024)
        m_metrics.clear();
    // As the layout sets it: what the format leaves open comes from the document's font.
    const QFont font = formatFor(format).font().resolve(m_cursor.document()->defaultFont());
    m_metrics.emplace_back(format, QFontMetricsF(font));
    return m_metrics.back().second;
}

void TextRangeBuilder::measureTable()
{
    const auto &paragraphs = m_document.paragraphs;
    const auto &spans = m_document.spans;
    m_tableFirst = m_paragraph;
    m_tableEnd = m_paragraph;
    while (m_tableEnd < paragraphs.size() && paragraphs[m_tableEnd].tableRow && paragraphs[m_tableEnd].start < m_end)
        ++m_tableEnd;
    // The widest cell of each column, in the formatting of its characters.
    std::vector<qreal> widths;
    const std::size_t measured = std::min(m_tableEnd, m_tableFirst + TableRowsMeasured);
    for (std::size_t row = m_tableFirst; row < measured; ++row) {
        const rtf::Paragraph &paragraph = paragraphs[row];
        const std::size_t from = std::max(m_start, paragraph.start);
        const std::size_t to = std::min(m_end, paragraph.start + paragraph.length);
        std::size_t column = 0;
        qreal width = 0;
        const auto endCell = [&] {
            if (widths.size() <= column)
                widths.resize(column + 1, 0);
            widths[column] = std::max(widths[column], width);
            ++column;
            width = 0;
        };
        auto run = std::upper_bound(spans.begin(), spans.end(), from,
                                    [](std::size_t position, const rtf::Span &s) { return position < s.start; });
        if (run != spans.begin())
            --run;
        for (; run != spans.end() && run->start < to; ++run) {
            std::size_t at = std::max(from, run->start);
            const std::size_t runTo = std::min(to, run->start + run->length);
            while (at < runTo) {
                const auto text = m_document.text.begin();
                const std::size_t tab
                    = std::size_t(std::find(text + std::ptrdiff_t(at), text + std::ptrdiff_t(runTo), u'\t') - text);
                if (tab > at)
                    width
                        += metricsFor(run->format)
                               .horizontalAdvance(QString::fromUtf16(m_document.text.data() + at, qsizetype(tab - at)));
                if (tab < runTo)
                    endCell();
                at = tab + 1;
            }
        }
        endCell();
    }
    // Each column begins where the one before it ends, after a gap (the last needs no stop).
    m_tableStops.clear();
    qreal stop = 0;
    for (std::size_t column = 0; column + 1 < widths.size(); ++column) {
        stop += widths[column] + pixels(ColumnGapTwips);
        m_tableStops.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    }
}

QTextBlockFormat TextRangeBuilder::nextBlockFormat()
{
    const rtf::Paragraph &paragraph = m_document.paragraphs[m_paragraph];
    QTextBlockFormat block = blockFormat(paragraph.format);
    if (!paragraph.tableRow)
        return block;
    if (m_paragraph >= m_tableEnd || m_paragraph < m_tableFirst)
        measureTable();
    block.setTabPositions(m_tableStops);
    if (m_paragraph == m_tableFirst && m_tableEnd - m_tableFirst > 1)
        block.setProperty(KeepWithNextProperty, true);
    return block;
}

bool TextRangeBuilder::addParagraphs(std::size_t count)
{
    const auto &paragraphs = m_document.paragraphs;
    const auto &spans = m_document.spans;
    // One change of the document for the whole part: its layout is brought up to date once.
    m_cursor.beginEditBlock();
    for (; count > 0 && !m_done; --count, ++m_paragraph) {
        if (m_paragraph >= paragraphs.size()) {
            m_done = true;
            break;
        }
        const rtf::Paragraph &paragraph = paragraphs[m_paragraph];
        if (m_paragraph == m_firstParagraph) {
            m_cursor.setBlockFormat(nextBlockFormat());
        } else {
            // The paragraph separator before it lies in the range.
            if (paragraph.start > m_end) {
                m_done = true;
                break;
            }
            m_cursor.insertBlock(nextBlockFormat(), QTextCharFormat());
        }
        const std::size_t from = std::max(m_start, paragraph.start);
        const std::size_t to = std::min(m_end, paragraph.start + paragraph.length);
        for (; m_span < spans.size() && spans[m_span].start < to; ++m_span) {
            const rtf::Span &run = spans[m_span];
            const std::size_t runFrom = std::max(from, run.start);
            const std::size_t runTo = std::min(to, run.start + run.length);
            if (runFrom < runTo)
                m_cursor.insertText(QString::fromUtf16(m_document.text.data() + runFrom, qsizetype(runTo - runFrom)),
                                    formatFor(run.format));
            if (run.start + run.length > to)
                break; // the run goes on past the range's end
        }
        if (paragraph.start + paragraph.length >= m_end) {
            m_done = true;
            ++m_paragraph;
            break;
        }
    }
    m_cursor.endEditBlock();
    return !m_done;
}

double TextRangeBuilder::progress() const
{
    const std::size_t all = m_document.paragraphs.size();
    if (m_done || all == 0)
        return 1.0;
    const std::size_t last = m_document.paragraphs[std::min(m_paragraph, all - 1)].start;
    return m_end > m_start ? double(last - std::min(last, m_start)) / double(m_end - m_start) : 1.0;
}

void fillTextDocument(const rtf::Document &document, QTextDocument &target)
{
    TextRangeBuilder builder(document, 0, document.text.size(), target);
    builder.addParagraphs(document.paragraphs.size() + 1);
}

} // namespace zerith
