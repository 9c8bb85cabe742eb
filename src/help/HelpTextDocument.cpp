#include "help/HelpDocument.h"

// The formatted text document of a help document, for the help viewer. Kept apart from the
// reading so that a program that only reads help documents (zerith-cli) needs no GUI library.

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
    case rtf::Alignment::Left: block.setAlignment(Qt::AlignLeft); break;
    case rtf::Alignment::Right: block.setAlignment(Qt::AlignRight); break;
    case rtf::Alignment::Center: block.setAlignment(Qt::AlignHCenter); break;
    case rtf::Alignment::Justify: block.setAlignment(Qt::AlignJustify); break;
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
        chars.setFontFamilies(QStringList {QString::fromUtf16(font->second.name.data(), qsizetype(font->second.name.size()))});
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

void fillTextDocument(const rtf::Document &document, QTextDocument &target)
{
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    std::size_t span = 0;
    for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
        const rtf::Paragraph &paragraph = document.paragraphs[i];
        if (i == 0)
            cursor.setBlockFormat(blockFormat(paragraph.format));
        else
            cursor.insertBlock(blockFormat(paragraph.format), QTextCharFormat());
        const std::size_t end = paragraph.start + paragraph.length;
        for (; span < document.spans.size() && document.spans[span].start < end; ++span) {
            const rtf::Span &run = document.spans[span];
            cursor.insertText(QString::fromUtf16(document.text.data() + run.start, qsizetype(run.length)),
                              charFormat(run.format, document));
        }
    }
    cursor.endEditBlock();
}

} // namespace zerith
