#pragma once

// A small, strict reader of rich-text (RTF) documents, written for the help document. It
// turns the bytes of a file into paragraphs of text with their character and paragraph
// formatting, and nothing more: no pictures, tables become tab-separated lines, and every
// destination it does not show (document information, style sheet, field instructions,
// headers and footers, every "\*" destination) is skipped. Unknown control words are
// ignored. The reader needs nothing beyond the standard library, and it is bounded: input
// size, group nesting, paragraph count and every parameter are limited, so a hostile file
// can neither crash it nor make it run for long.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zerith::rtf {

// Limits that keep a hostile document in bounds.
inline constexpr std::size_t MaxInputBytes = 8 * 1024 * 1024;
inline constexpr std::size_t MaxParagraphs = 100000;
// Groups nested deeper than this share the formatting of the deepest kept group.
inline constexpr std::size_t MaxKeptDepth = 512;

enum class Alignment : std::uint8_t { Left, Right, Center, Justify };

// Formatting of a run of characters. Sizes in half-points, colours as 0xRRGGBB (-1: the
// default colour), the font as its number in the font table (-1: the document's default).
struct CharFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::int8_t vertical = 0; // 1 superscript, -1 subscript
    std::int16_t halfPoints = 24;
    std::int32_t font = -1;
    std::int32_t color = -1;
    std::int32_t background = -1;

    bool operator==(const CharFormat &) const = default;
};

// Formatting of a paragraph; lengths in twips (1/1440 inch).
struct ParagraphFormat
{
    std::int32_t leftIndent = 0;
    std::int32_t rightIndent = 0;
    std::int32_t firstIndent = 0; // relative to the left indent; negative for a hanging indent
    std::int32_t spaceBefore = 0;
    std::int32_t spaceAfter = 0;
    Alignment alignment = Alignment::Left;

    bool operator==(const ParagraphFormat &) const = default;
};

enum class FontFamily : std::uint8_t { Unknown, Roman, Swiss, Modern, Script, Decorative, Technical };

struct Font
{
    std::u16string name;
    FontFamily family = FontFamily::Unknown;
    int charset = -1; // -1: none given
};

// A paragraph: its characters are text[start, start + length); a single separator
// character ('\n') stands between one paragraph and the next.
struct Paragraph
{
    std::size_t start = 0;
    std::size_t length = 0;
    ParagraphFormat format;
    // A row of a table: its tabs are the borders between its cells (see Document::text).
    // Rows that follow one another without other paragraphs between them form a table.
    bool tableRow = false;
};

// A run of characters with one formatting, inside one paragraph.
struct Span
{
    std::size_t start = 0;
    std::size_t length = 0;
    CharFormat format;
};

// A footnote or endnote. Its mark stands in the text (as the writer put it there, usually
// raised); its text is kept apart, to be shown after the text it belongs to.
struct Note
{
    std::size_t anchor = 0; // the position in Document::text right after the note's mark
    std::u16string mark; // "1", "2", ...: notes are numbered in the order they come
    std::u16string text; // the note's paragraphs, separated by '\n'
};

struct Document
{
    // Every paragraph's characters, separated by '\n'. Inside a paragraph, a line break is
    // U+2028, a tab '\t' and a non-breaking space U+00A0; no other control character occurs.
    // A table row is one paragraph: its cells separated by tabs (an empty cell is an empty
    // field), the paragraphs inside a cell joined by a blank, the cells of a table nested in
    // a cell by " | ".
    std::u16string text;
    std::vector<Paragraph> paragraphs;
    std::vector<Span> spans;
    std::vector<Note> notes;
    std::map<int, Font> fonts;
    int defaultFont = 0;
    int codePage = 1252;
};

// A font whose characters are pictures (Symbol, Wingdings, or any font of the symbol
// character set). The reader gives their list bullets and signs as Unicode characters, so
// such a font is not to be used for showing them.
bool isSymbolFont(const Font &font);

// The document's text as plain text: paragraphs and line breaks as '\n', non-breaking
// spaces as blanks. Positions are the same as in Document::text.
std::u16string plainText(const Document &document);

// Turns the bytes of a code page into text. The reader knows Windows-1252 itself; other
// code pages (including the double-byte ones) are asked of a decoder when one is given.
class ByteDecoder
{
public:
    virtual ~ByteDecoder() = default;
    // Appends the text of `bytes` in `codePage` to `out`; false when the code page is not
    // known (the reader then reads the bytes as Windows-1252).
    virtual bool decode(int codePage, std::string_view bytes, std::u16string &out) const = 0;
};

enum class ReadStatus { Ok, NotRichText, TooLarge };

struct ReadResult
{
    ReadStatus status = ReadStatus::Ok;
    Document document;

    bool ok() const { return status == ReadStatus::Ok; }
};

// Reads a whole document. Input that does not begin with "{\rtf" (after an optional UTF-8
// byte order mark and white space) is not rich text; input over MaxInputBytes, or with more
// than MaxParagraphs paragraphs, is too large.
ReadResult read(std::string_view bytes, const ByteDecoder *decoder = nullptr);

} // namespace zerith::rtf
