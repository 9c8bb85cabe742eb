// The rich-text reader on hand-written documents: each edge of the format it must survive.

#include "help/RtfReader.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zerith;

namespace {

// Reads the input and checks its status against expected, which is Ok unless given. It returns the
// plain text of whatever document came back, even when the status differs. Only the first 80 bytes
// of the input go into a failure message, which keeps the 100,000-brace cases readable.
QString plain(const std::string &rtf, rtf::ReadStatus expected = rtf::ReadStatus::Ok)
{
    const rtf::ReadResult result = rtf::read(rtf);
    EXPECT_EQ(result.status, expected) << rtf.substr(0, 80);
    const std::u16string text = rtf::plainText(result.document);
    return QString::fromStdU16String(text);
}

// The formatting of the character at `position` of the document's text.
rtf::CharFormat formatAt(const rtf::Document &document, std::size_t position)
{
    // Spans are half-open, so a span with start 5 and length 1 holds position 5 only. The first
    // span that holds the position wins.
    for (const rtf::Span &span : document.spans) {
        if (position >= span.start && position < span.start + span.length)
            return span.format;
    }
    // A position with no span records a non-fatal failure and returns a default format, so the
    // test carries on and reports its other checks.
    ADD_FAILURE() << "no span holds position " << position;
    return {};
}

// One row of the table below: name labels the case in failure output, rtf is the input and text is
// the plain text expected.
struct PlainCase
{
    const char *name;
    std::string rtf;
    QString text;
};

} // namespace

TEST(RtfReader, PlainTextOfTheEdgesOfTheFormat)
{
    // After 100,000 opening and 100,000 closing braces the reader is back at document level, so "
    // end" is still read. The expected "deep end" shows that the blank after \rtf1 only ends the
    // control word, while the blank before "end" is text.
    const std::string deep = "{\\rtf1 " + std::string(100000, '{') + "deep" + std::string(100000, '}') + " end}";
    // The 100,000 groups are never closed and the input stops inside a bold group. The text read
    // so far must still come back with an Ok status.
    const std::string deepUnclosed = "{\\rtf1 " + std::string(100000, '{') + "{\\b deep";
    // Each case is checked for an Ok status, including the unterminated, truncated and broken
    // ones. Those cases pass only if the reader keeps what it has read instead of refusing the
    // whole input.
    const PlainCase cases[] = {
        {"escaped braces and backslashes", "{\\rtf1 a\\{b\\}c\\\\d}", QStringLiteral("a{b}c\\d")},
        {"code page byte", "{\\rtf1\\ansi caf\\'e9 \\'93q\\'94}", QStringLiteral("caf\u00e9 \u201cq\u201d")},
        {"unicode with a fallback", "{\\rtf1 a\\u8212?b}", QStringLiteral("a\u2014b")},
        {"two fallback bytes", "{\\rtf1\\uc2 a\\u8212\\'97\\'97b}", QStringLiteral("a\u2014b")},
        {"no fallback", "{\\rtf1\\uc0 a\\u233 b}", QStringLiteral("a\u00e9b")},
        {"fallback count is scoped by groups", "{\\rtf1{\\uc2 x}\\u233?y}", QStringLiteral("x\u00e9y")},
        {"a brace ends the fallback", "{\\rtf1\\uc3 \\u233{a}b}", QStringLiteral("\u00e9ab")},
        {"negative unicode", "{\\rtf1 \\u-3913?}", QStringLiteral("\uf0b7")},
        {"surrogate pair", "{\\rtf1\\uc0 \\u-10179 \\u-8704 }", QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"lone surrogate", "{\\rtf1\\uc0 \\u-10179 x}", QStringLiteral("\ufffdx")},
        {"nested groups", "{\\rtf1 a{b{c}d}e}", QStringLiteral("abcde")},
        {"unterminated group", "{\\rtf1 a{\\b b", QStringLiteral("ab")},
        {"ten-digit parameters", "{\\rtf1 a\\fs12345678901 b\\li-99999999999 c\\uc9999999999 d}",
         QStringLiteral("abcd")},
        {"100,000-deep nesting", deep, QStringLiteral("deep end")},
        {"100,000-deep nesting never closed", deepUnclosed, QStringLiteral("deep")},
        {"paragraphs, lines, tabs", "{\\rtf1 a\\par b\\line c\\tab d\\par}", QStringLiteral("a\nb\nc\td")},
        {"empty paragraphs", "{\\rtf1 a\\par\\par b}", QStringLiteral("a\n\nb")},
        {"line ends in the file are not text", "{\\rtf1 a\r\nb\n}", QStringLiteral("ab")},
        {"escaped line end is a paragraph", "{\\rtf1 a\\\nb}", QStringLiteral("a\nb")},
        {"special characters", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote a\\~b\\-c\\_d}",
         QStringLiteral("\u2014\u2013\u2022\u2018\u2019\u201c\u201da bc\u2011d")},
        {"skipped destinations",
         "{\\rtf1{\\info{\\title T}}{\\*\\generator G}{\\stylesheet{\\s1 S;}}{\\header H}{\\footnote F}"
         "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}{\\field{\\fldinst PAGE}{\\fldrslt 1}}"
         "{\\pict\\pngblip 89504e47}{\\*\\unknown U}text}",
         QStringLiteral("link1text")},
        {"binary data", "{\\rtf1 a{\\*\\blob\\bin3 {}\\}b\\bin2 xyc}", QStringLiteral("abc")},
        {"hidden text", "{\\rtf1 a{\\v hidden}b\\v c\\v0 d}", QStringLiteral("abd")},
        {"table cells and rows", "{\\rtf1\\trowd a\\cell b\\cell\\row c}", QStringLiteral("a\tb\nc")},
        {"empty cells keep their places",
         "{\\rtf1\\trowd\\intbl a\\cell\\cell c\\cell\\row\\trowd\\intbl\\cell b\\cell\\cell\\row}",
         QStringLiteral("a\t\tc\n\tb\t")},
        {"paragraphs and lines in a cell are joined by a blank",
         "{\\rtf1{\\trowd\\intbl{\\pard\\intbl p1\\par}{\\pard\\intbl p2\\line p3\\par}\\cell{\\pard\\intbl "
         "x\\par}\\cell"
         "\\intbl\\row}\\pard after\\par}",
         QStringLiteral("p1 p2 p3\tx\nafter")},
        {"a list item's tab in a cell is a blank",
         "{\\rtf1\\trowd\\intbl a\\cell\\pard\\intbl{\\listtext\\pard\\plain -\\tab}b\\cell\\row}",
         QStringLiteral("a\t- b")},
        {"what a writer puts for readers without nested tables", "{\\rtf1 a{\\nonesttables b\\par}c}",
         QStringLiteral("ac")},
        {"raised and lowered text", "{\\rtf1 H{\\dn4 2}O m{\\up6 2}}", QStringLiteral("H2O m2")},
        {"capitals", "{\\rtf1{\\caps caf\\'e9 \\u1078?}x{\\scaps y}}", QString::fromUtf8("CAF\u00c9 \u0416xY")},
        {"bullets of the older list form",
         "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\pard{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}\\li720\\fi-360 "
         "one\\par "
         "two\\par\\pard after}",
         QStringLiteral("\u2022\tone\n\u2022\ttwo\nafter")},
        {"numbers of the older list form",
         "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta .}}a\\par b\\par\\pard c}",
         QStringLiteral("3.\ta\n4.\tb\nc")},
        {"roman numbers of the older list form",
         "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pnlcrm{\\pntxta )}}a\\par b\\par c\\par d}",
         QStringLiteral("i)\ta\nii)\tb\niii)\tc\niv)\td")},
        {"the writer's own list marks are kept, not doubled",
         "{\\rtf1\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par{\\pntext 2.\\tab}b\\par}",
         QStringLiteral("1.\ta\n2.\tb")},
        {"an item that carries its own number counts in its list",
         "{\\rtf1\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par b\\par c\\par}",
         QStringLiteral("1.\ta\n2.\tb\n3.\tc")},
        {"items that carry their own numbers count from the list's start",
         "{\\rtf1\\pard{\\pntext iv)\\tab}{\\*\\pn\\pnlvlbody\\pnlcrm\\pnstart4{\\pntxta )}}a\\par"
         "{\\pntext v)\\tab}b\\par c\\par\\pard after\\par\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}again}",
         QStringLiteral("iv)\ta\nv)\tb\nvi)\tc\nafter\n1.\tagain")},
        {"a star before a control symbol", "{\\rtf1 a{\\*\\'41 b}c}", QStringLiteral("ac")},
        {"a star before a group", "{\\rtf1 a{\\*{\\b b}}c}", QStringLiteral("ac")},
        {"control bytes are dropped", "{\\rtf1 a\\'00\\'07\\u1?\x01 b}", QStringLiteral("a b")},
        {"unknown words are ignored", "{\\rtf1\\madeupword42 a\\zz b}", QStringLiteral("ab")},
        {"text after the document", "{\\rtf1 a}b", QStringLiteral("a")},
        {"a stray closing brace ends it", "{\\rtf1 a}}}{b", QStringLiteral("a")},
        {"byte order mark and blanks first", "\xEF\xBB\xBF \r\n{\\rtf1 x}", QStringLiteral("x")},
        {"symbol font bullet", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\f1\\'b7}\\tab item}",
         QStringLiteral("\u2022\titem")},
        {"symbol font unicode bullet", "{\\rtf1{\\fonttbl{\\f3\\fnil Symbol;}}{\\f3 \\u-3913?}}",
         QStringLiteral("\u2022")},
        {"wingdings bullet", "{\\rtf1{\\fonttbl{\\f2\\fnil\\fcharset2 Wingdings;}}{\\f2\\'a7}}",
         QStringLiteral("\u25aa")},
        {"backslash at the very end", "{\\rtf1 a\\", QStringLiteral("a")},
        {"broken hex escape", "{\\rtf1 a\\'zb\\'4}", QStringLiteral("azb")},
    };
    // Streaming the case name identifies which row failed.
    for (const PlainCase &c : cases)
        EXPECT_EQ(plain(c.rtf), c.text) << c.name;
}

TEST(RtfReader, TableRowsAreMarkedAsSuch)
{
    // A heading, a table of two rows (the second with a cell of two paragraphs), a paragraph
    // after it, and a row of a second table.
    const rtf::ReadResult result = rtf::read(
        "{\\rtf1 Heading\\par\\trowd\\intbl Rate\\cell Class\\cell\\row\\trowd\\intbl 1.0\\par mpy\\cell Low\\cell\\row"
        "\\pard after\\par\\trowd\\intbl x\\cell\\row\\pard end}");
    // The document of a failed read would make the checks below meaningless, so the test stops
    // here.
    ASSERT_TRUE(result.ok());
    const rtf::Document &doc = result.document;
    // Within a row, cells are joined by a tab and the row ends with a line break. The two
    // paragraphs "1.0" and "mpy" in one cell are joined by a blank.
    EXPECT_EQ(QString::fromStdU16String(doc.text), QStringLiteral("Heading\nRate\tClass\n1.0 mpy\tLow\nafter\nx\nend"));
    std::vector<bool> rows;
    // The reader yields one flag per paragraph, in text order.
    for (const rtf::Paragraph &paragraph : doc.paragraphs)
        rows.push_back(paragraph.tableRow);
    // There are six paragraphs: Heading, row one, row two, after, x and end. Each row counts as a
    // single paragraph even when a cell holds two.
    EXPECT_EQ(rows, (std::vector<bool> {false, true, true, false, true, false}));
}

TEST(RtfReader, NotesKeepTheirMarkInTheTextAndTheirTextApart)
{
    const rtf::ReadResult result = rtf::read(
        "{\\rtf1 a{\\super\\chftn}{\\*\\footnote\\pard\\plain{\\super\\chftn}\\~ first\\par second}b"
        "{\\super\\chftn}{\\footnote\\ftnalt end{\\footnote nested}note}c{\\v{\\footnote hidden}}d{\\*\\unknown u}e}");
    ASSERT_TRUE(result.ok());
    const rtf::Document &doc = result.document;
    EXPECT_EQ(QString::fromStdU16String(doc.text), QStringLiteral("a1b2cde"));
    // The footnote nested inside the second note and the hidden one do not become notes of their
    // own.
    ASSERT_EQ(doc.notes.size(), 2u);
    EXPECT_EQ(doc.notes[0].mark, u"1");
    // The anchor is the text position just after the mark. In "a1b2cde", 'a' is 0 and the mark '1'
    // is 1, so the anchor is 2. Likewise the mark '2' sits at 3, so the second note's anchor is 4.
    EXPECT_EQ(doc.notes[0].anchor, 2u);
    // The note's own \chftn mark and the \~ after it are dropped from its text, and its \par
    // becomes a line break.
    EXPECT_EQ(doc.notes[0].text, u"first\nsecond");
    EXPECT_EQ(doc.notes[1].mark, u"2");
    EXPECT_EQ(doc.notes[1].anchor, 4u);
    // The nested footnote's text "nested" is dropped, and the text on either side of it joins into
    // "endnote".
    EXPECT_EQ(doc.notes[1].text, u"endnote");
    // The mark at position 1 keeps the \super of its group as vertical 1.
    EXPECT_EQ(formatAt(doc, 1).vertical, 1);
}

TEST(RtfReader, RefusesWhatIsNotRichTextOrTooLarge)
{
    // Empty input, input with no header, a cut-off header and a header that does not start the
    // input are all refused. Only a byte order mark and blanks may come first, as the table case
    // above shows.
    plain("", rtf::ReadStatus::NotRichText);
    plain("hello", rtf::ReadStatus::NotRichText);
    plain("{\\rt", rtf::ReadStatus::NotRichText);
    plain("<html>{\\rtf1 x}</html>", rtf::ReadStatus::NotRichText);

    std::string huge = "{\\rtf1 ";
    // The input is one byte over MaxInputBytes, padded with 'x' and never closed, and its size
    // alone must produce TooLarge.
    huge.resize(rtf::MaxInputBytes + 1, 'x');
    plain(huge, rtf::ReadStatus::TooLarge);

    std::string paragraphs = "{\\rtf1 ";
    // Because the loop uses <=, it writes MaxParagraphs + 1 paragraph breaks, one more than the
    // limit.
    for (std::size_t i = 0; i <= rtf::MaxParagraphs; ++i)
        paragraphs += "\\par ";
    plain(paragraphs + "}", rtf::ReadStatus::TooLarge);
}

TEST(RtfReader, KeepsCharacterFormatting)
{
    const rtf::ReadResult result = rtf::read(
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}"
        "{\\colortbl;\\red192\\green0\\blue0;\\red0\\green0\\blue128;}"
        "a{\\b b}{\\i c}\\ul d\\ulnone e\\ul0{\\f1\\fs20\\cf1 f}{\\strike\\super g}{\\plain h}{\\b\\b0 i}}");
    ASSERT_TRUE(result.ok());
    const rtf::Document &doc = result.document;
    EXPECT_EQ(QString::fromStdU16String(doc.text), QStringLiteral("abcdefghi"));
    // Fonts are looked up by their number in the font table, and \fmodern sets the family.
    EXPECT_EQ(doc.fonts.at(0).name, u"Arial");
    EXPECT_EQ(doc.fonts.at(1).name, u"Courier New");
    EXPECT_EQ(doc.fonts.at(1).family, rtf::FontFamily::Modern);

    // The unformatted 'a' must compare equal to a default CharFormat in every field.
    EXPECT_EQ(formatAt(doc, 0), rtf::CharFormat {});
    EXPECT_TRUE(formatAt(doc, 1).bold);
    EXPECT_FALSE(formatAt(doc, 1).italic);
    EXPECT_TRUE(formatAt(doc, 2).italic);
    EXPECT_FALSE(formatAt(doc, 2).bold);
    EXPECT_TRUE(formatAt(doc, 3).underline);
    EXPECT_FALSE(formatAt(doc, 4).underline);
    const rtf::CharFormat f = formatAt(doc, 5);
    EXPECT_EQ(f.font, 1);
    EXPECT_EQ(f.halfPoints, 20);
    // \cf1 picks the color table's first entry after the empty entry 0 that the leading ';' makes.
    // Its red 192 (0xC0), green 0 and blue 0 pack as 0xC00000, with red in the high byte.
    EXPECT_EQ(f.color, 0xC00000);
    EXPECT_TRUE(formatAt(doc, 6).strike);
    EXPECT_EQ(formatAt(doc, 6).vertical, 1);
    // \plain inside its group resets every character property to its default.
    EXPECT_EQ(formatAt(doc, 7), rtf::CharFormat {});
    // A later \b0 in the same group overrides the \b before it.
    EXPECT_FALSE(formatAt(doc, 8).bold);
}

TEST(RtfReader, KeepsParagraphFormattingAsTheParagraphEnds)
{
    const rtf::ReadResult result = rtf::read(
        "{\\rtf1\\pard\\li720\\fi-360\\sb120\\sa240\\qc one\\par\\pard two\\par{\\pard\\qr three\\par}\\qj four}");
    ASSERT_TRUE(result.ok());
    const auto &paragraphs = result.document.paragraphs;
    // "four" has no \par, yet the end of the document still closes it as a paragraph.
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[0].format.leftIndent, 720);
    EXPECT_EQ(paragraphs[0].format.firstIndent, -360);
    EXPECT_EQ(paragraphs[0].format.spaceBefore, 120);
    EXPECT_EQ(paragraphs[0].format.spaceAfter, 240);
    EXPECT_EQ(paragraphs[0].format.alignment, rtf::Alignment::Center);
    // \pard resets the paragraph format, so "two" keeps none of the first paragraph's settings.
    EXPECT_EQ(paragraphs[1].format, rtf::ParagraphFormat {});
    EXPECT_EQ(paragraphs[2].format.alignment, rtf::Alignment::Right);
    // When the group around "three" closes, its \qr is given back. The \qj that comes
    // mid-paragraph still applies to "four", because the format is taken as the paragraph ends.
    EXPECT_EQ(paragraphs[3].format.alignment, rtf::Alignment::Justify);
    // "one\n" takes 4 characters, "two\n" 4 more and "three\n" 6 more, so "four" starts at 14 and
    // is 4 long.
    EXPECT_EQ(paragraphs[3].start, 14u);
    EXPECT_EQ(paragraphs[3].length, 4u);
}

TEST(RtfReader, FormattingOfDeepGroupsComesBackAtTheKeptDepth)
{
    // Beyond the kept depth, groups share the formatting of the deepest kept one; once the
    // document climbs back out, every group gives its formatting back as usual.
    std::string rtf = "{\\rtf1 a";
    // Each group sets bold, and the nesting goes 10 levels past the kept depth.
    for (std::size_t i = 0; i < rtf::MaxKeptDepth + 10; ++i)
        rtf += "{\\b ";
    rtf += "b";
    // Closing every group returns to document level, so 'c' is read there.
    rtf += std::string(rtf::MaxKeptDepth + 10, '}');
    rtf += "c}";
    const rtf::ReadResult result = rtf::read(rtf);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(QString::fromStdU16String(result.document.text), QStringLiteral("abc"));
    // 'b' is read beyond the kept depth and is still bold. 'c' is not bold, which shows the
    // formatting was given back once the groups closed.
    EXPECT_TRUE(formatAt(result.document, 1).bold);
    EXPECT_FALSE(formatAt(result.document, 2).bold);
}
