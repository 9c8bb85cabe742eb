/*
 * Turns a rich text (RTF) byte string into a Document holding plain UTF-16 text, character spans,
 * paragraphs, notes and the font table. read() checks the size and the "{\rtf" signature, then
 * runs one Parser over the input. The Parser's run loop sends each brace to openGroup/closeGroup,
 * each backslash to controlSequence and every other byte to textByte. A stack of GroupState is
 * copied on each opening brace and popped on each closing one, so formatting and the current
 * Destination are scoped to groups. Characters go through emit(), which routes them by destination
 * to the body text, the last note, a numbering mark, a font name or the colour table; finish()
 * then closes the last paragraph and repairs surrogates.
 */
#include "help/RtfReader.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>

namespace zerith::rtf {

namespace {

constexpr char16_t Replacement = 0xFFFD;
// Produced by \line outside table cells; notes store it as '\n' and plainText() turns it into
// '\n'.
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ParagraphSeparator = 0x2029;
// Produced by \~; plainText() turns it into an ordinary blank.
constexpr char16_t NoBreakSpace = 0x00A0;
constexpr char16_t NoBreakHyphen = 0x2011;

// Bounds on what a document can make the reader store: entries of the font and colour tables,
// letters of one font name, and letters kept of one control word.
constexpr std::size_t MaxFonts = 4096;
constexpr std::size_t MaxColors = 4096;
constexpr std::size_t MaxFontNameLength = 256;
// Letters past this count are still consumed but not kept, so an overlong word matches no entry of
// words() and is ignored.
constexpr std::size_t MaxWordLength = 32;
// Digit runs saturate here before narrowing: the value exceeds INT32_MAX, so a saturated parameter
// still clamps to INT32_MAX, and value * 10 + 9 never overflows int64.
constexpr std::int64_t MaxParameterDigitsValue = 9999999999LL;

// Windows-1252 from 0x80 to 0x9F; the rest of its upper half is Latin-1.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Only 0x80 to 0x9F go through the table; every other byte is returned as the same code point,
// since ASCII and Latin-1 share it. Example: 0xE9 gives U+00E9.
char16_t fromCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return Cp1252High[byte - 0x80];
    return byte;
}

// Fonts whose characters are pictures rather than letters: list bullets come in them.
enum class SymbolSet { None, Symbol, Wingdings };

// Maps a byte of a symbol font: for Symbol, letters through Upper and Lower, a few listed bytes,
// then the Windows-1252 fallback; for Wingdings, the listed bytes, control bytes as they are and
// anything else as a bullet. With SymbolSet::None the byte passes through unchanged.
char16_t symbolChar(SymbolSet set, unsigned char byte)
{
    if (set == SymbolSet::Symbol) {
        // The Symbol font's Greek letters, bullets and the common mathematical signs.
        static constexpr char16_t Upper[26]
            = {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C,
               0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
        static constexpr char16_t Lower[26]
            = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
               0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
        // Letters index the arrays by their offset from 'A' or 'a'; for example 'C' reads
        // Upper[2].
        if (byte >= 'A' && byte <= 'Z')
            return Upper[byte - 'A'];
        if (byte >= 'a' && byte <= 'z')
            return Lower[byte - 'a'];
        switch (byte) {
        case 0xB7:
            return 0x2022;
        case 0xA7:
            return 0x2663;
        case 0xAC:
            return 0x2190;
        case 0xAE:
            return 0x2192;
        case 0xA3:
            return 0x2264;
        case 0xB3:
            return 0x2265;
        case 0xB4:
            return 0x00D7;
        case 0xB8:
            return 0x00F7;
        case 0xB9:
            return 0x2260;
        case 0xBB:
            return 0x2248;
        case 0xD6:
            return 0x221A;
        default:
            // Bytes below 0x80 are kept as they are; the upper half goes through the Windows-1252
            // mapping.
            return byte < 0x80 ? char16_t(byte) : fromCp1252(byte);
        }
    }
    if (set == SymbolSet::Wingdings) {
        switch (byte) {
        case 0x6C:
            return 0x25CF;
        case 0x6E:
            return 0x25A0;
        case 0x71:
            return 0x2751;
        case 0x75:
            return 0x25C6;
        case 0x76:
            return 0x2756;
        case 0xA7:
            return 0x25AA;
        case 0xA8:
            return 0x25FB;
        case 0xD8:
            return 0x27A2;
        case 0xE8:
            return 0x2794;
        case 0xFB:
            return 0x2717;
        case 0xFC:
            return 0x2713;
        // Any other picture of the font stands in a list as its bullet.
        default:
            // Control bytes are passed on unchanged so that showable() drops them later instead of
            // turning them into bullets.
            return byte < 0x20 ? char16_t(byte) : char16_t(0x2022);
        }
    }
    return byte;
}

// The code page of a font's character set (0: the document's own, -1: a symbol font).
int charsetCodePage(int charset)
{
    // A charset not listed gives 0. refreshFontCache only uses a result above 0, so both 0 and the
    // symbol charset's -1 leave the document's code page in force.
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return -1;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

// Case-insensitive compare that folds only ASCII capitals of `name`, so `ascii` must be given in
// lower case. "Symbol" and "SYMBOL" both match "symbol"; a name of a different length never
// matches.
bool sameText(const std::u16string &name, std::string_view ascii)
{
    if (name.size() != ascii.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c - 'A' + 'a');
        if (c != char16_t(ascii[i]))
            return false;
    }
    return true;
}

// The pictures a font's characters stand for: by its name, or the symbol character set (2).
SymbolSet symbolSetOf(const Font &font)
{
    // The name is tested before the charset, so a font named Wingdings with charset 2 still counts
    // as Wingdings.
    if (sameText(font.name, "symbol"))
        return SymbolSet::Symbol;
    if (sameText(font.name, "wingdings"))
        return SymbolSet::Wingdings;
    return font.charset == 2 ? SymbolSet::Symbol : SymbolSet::None;
}

// clang-format off
enum class Word {
    Unknown,
    // breaks and special characters
    Par, Line, Tab, Page, Sect, Cell, Row, Emdash, Endash, Bullet, Lquote, Rquote, Ldblquote, Rdblquote,
    Emspace, Enspace, Qmspace, Zwj, Zwnj, Ltrmark, Rtlmark,
    NestCell, NestRow, Intbl,
    // Unicode and code pages
    U, Uc, Bin, Ansi, Mac, Pc, Pca, Ansicpg,
    // tables of the header
    Deff, Fonttbl, Colortbl, Red, Green, Blue, Fcharset, Fnil, Froman, Fswiss, Fmodern, Fscript, Fdecor, Ftech,
    Fbidi,
    // character formatting
    Plain, F, B, I, Ul, Ulnone, Strike, Super, Sub, Nosupersub, Up, Dn, Caps, Fs, Cf, Cb, Highlight, V,
    // notes
    Footnote, Chftn,
    // paragraph numbering (the older list form) and the marks writers put before list items
    Pn, Pntxtb, Pntxta, Pnlvlblt, Pnlvlbody, Pnlvlcont, Pndec, Pnucrm, Pnlcrm, Pnucltr, Pnlcltr, Pnstart, Pnf,
    Pntext, Listtext,
    // paragraph formatting
    Pard, Li, Ri, Fi, Sb, Sa, Ql, Qr, Qc, Qj,
    // destinations whose content is never shown
    Skip,
};
// clang-format on

const std::unordered_map<std::string_view, Word> &words()
{
    // clang-format off
    static const std::unordered_map<std::string_view, Word> table = {
        {"par", Word::Par}, {"line", Word::Line}, {"tab", Word::Tab}, {"page", Word::Page},
        {"sect", Word::Sect}, {"column", Word::Par}, {"cell", Word::Cell}, {"nestcell", Word::NestCell},
        {"row", Word::Row}, {"nestrow", Word::NestRow}, {"intbl", Word::Intbl},
        {"emdash", Word::Emdash}, {"endash", Word::Endash},
        {"bullet", Word::Bullet}, {"lquote", Word::Lquote}, {"rquote", Word::Rquote},
        {"ldblquote", Word::Ldblquote}, {"rdblquote", Word::Rdblquote}, {"emspace", Word::Emspace},
        {"enspace", Word::Enspace}, {"qmspace", Word::Qmspace}, {"zwj", Word::Zwj}, {"zwnj", Word::Zwnj},
        {"ltrmark", Word::Ltrmark}, {"rtlmark", Word::Rtlmark},
        {"u", Word::U}, {"uc", Word::Uc}, {"bin", Word::Bin}, {"ansi", Word::Ansi}, {"mac", Word::Mac},
        {"pc", Word::Pc}, {"pca", Word::Pca}, {"ansicpg", Word::Ansicpg},
        {"deff", Word::Deff}, {"fonttbl", Word::Fonttbl}, {"colortbl", Word::Colortbl}, {"red", Word::Red},
        {"green", Word::Green}, {"blue", Word::Blue}, {"fcharset", Word::Fcharset}, {"fnil", Word::Fnil},
        {"froman", Word::Froman}, {"fswiss", Word::Fswiss}, {"fmodern", Word::Fmodern},
        {"fscript", Word::Fscript}, {"fdecor", Word::Fdecor}, {"ftech", Word::Ftech}, {"fbidi", Word::Fbidi},
        {"plain", Word::Plain}, {"f", Word::F}, {"b", Word::B}, {"i", Word::I}, {"ul", Word::Ul},
        {"uld", Word::Ul}, {"uldash", Word::Ul}, {"uldashd", Word::Ul}, {"uldashdd", Word::Ul},
        {"uldb", Word::Ul}, {"ulhwave", Word::Ul}, {"ulldash", Word::Ul}, {"ulth", Word::Ul},
        {"ulthd", Word::Ul}, {"ulthdash", Word::Ul}, {"ulthdashd", Word::Ul}, {"ulthdashdd", Word::Ul},
        {"ulthldash", Word::Ul}, {"ululdbwave", Word::Ul}, {"ulw", Word::Ul}, {"ulwave", Word::Ul},
        {"ulnone", Word::Ulnone}, {"strike", Word::Strike}, {"striked", Word::Strike},
        {"super", Word::Super}, {"sub", Word::Sub}, {"nosupersub", Word::Nosupersub}, {"up", Word::Up},
        {"dn", Word::Dn}, {"caps", Word::Caps}, {"scaps", Word::Caps}, {"fs", Word::Fs},
        {"footnote", Word::Footnote}, {"chftn", Word::Chftn},
        {"pn", Word::Pn}, {"pntxtb", Word::Pntxtb}, {"pntxta", Word::Pntxta}, {"pnlvlblt", Word::Pnlvlblt},
        {"pnlvlbody", Word::Pnlvlbody}, {"pnlvlcont", Word::Pnlvlcont}, {"pndec", Word::Pndec},
        {"pnucrm", Word::Pnucrm}, {"pnlcrm", Word::Pnlcrm}, {"pnucltr", Word::Pnucltr},
        {"pnlcltr", Word::Pnlcltr}, {"pnstart", Word::Pnstart}, {"pnf", Word::Pnf},
        {"pntext", Word::Pntext}, {"listtext", Word::Listtext},
        {"cf", Word::Cf}, {"cb", Word::Cb}, {"highlight", Word::Highlight}, {"v", Word::V},
        {"pard", Word::Pard}, {"li", Word::Li}, {"lin", Word::Li}, {"ri", Word::Ri}, {"rin", Word::Ri},
        {"fi", Word::Fi}, {"sb", Word::Sb}, {"sa", Word::Sa}, {"ql", Word::Ql}, {"qr", Word::Qr},
        {"qc", Word::Qc}, {"qj", Word::Qj},
        // Destinations that hold no text of the document (document information, styles,
        // pictures, field instructions, headers and footers, notes, index entries, tables
        // of lists and revisions, embedded data).
        {"info", Word::Skip}, {"stylesheet", Word::Skip}, {"pict", Word::Skip}, {"fldinst", Word::Skip},
        {"header", Word::Skip}, {"headerl", Word::Skip}, {"headerr", Word::Skip}, {"headerf", Word::Skip},
        {"footer", Word::Skip}, {"footerl", Word::Skip}, {"footerr", Word::Skip}, {"footerf", Word::Skip},
        {"annotation", Word::Skip}, {"atnid", Word::Skip},
        {"atnauthor", Word::Skip}, {"atndate", Word::Skip}, {"atnref", Word::Skip}, {"xe", Word::Skip},
        {"tc", Word::Skip}, {"tcn", Word::Skip}, {"txe", Word::Skip}, {"rxe", Word::Skip},
        {"nonshppict", Word::Skip}, {"objdata", Word::Skip}, {"filetbl", Word::Skip},
        {"listtable", Word::Skip}, {"listoverridetable", Word::Skip}, {"revtbl", Word::Skip},
        {"rsidtbl", Word::Skip}, {"themedata", Word::Skip}, {"colorschememapping", Word::Skip},
        {"datastore", Word::Skip}, {"latentstyles", Word::Skip}, {"generator", Word::Skip},
        {"private", Word::Skip}, {"pgdsctbl", Word::Skip}, {"ftnsep", Word::Skip}, {"ftnsepc", Word::Skip},
        {"ftncn", Word::Skip}, {"aftnsep", Word::Skip}, {"aftnsepc", Word::Skip}, {"aftncn", Word::Skip},
        {"docvar", Word::Skip}, {"userprops", Word::Skip}, {"template", Word::Skip},
        {"password", Word::Skip}, {"bkmkstart", Word::Skip}, {"bkmkend", Word::Skip},
        {"datafield", Word::Skip}, {"pnseclvl", Word::Skip}, {"xmlnstbl", Word::Skip},
        // What a writer puts for readers that know no nested tables: the nested table is
        // read itself, so this would show its text twice.
        {"nonesttables", Word::Skip},
        {"mmathPr", Word::Skip}, {"shpinst", Word::Skip},
    };
    // clang-format on
    return table;
}

// Where emit() sends the characters of the current group; set by control words and inherited by
// nested groups when openGroup copies the state.
enum class Destination : std::uint8_t {
    // The document body: characters become document text and spans.
    Text,
    FontTable,
    ColorTable,
    Note, // a footnote's or endnote's text
    Numbering, // a paragraph numbering definition (\pn)
    NumberingBefore, // the text before its number or bullet (\pntxtb)
    NumberingAfter, // the text after it (\pntxta)
};

// How beginParagraphText writes the item's number; Bullet writes none.
enum class NumberStyle : std::uint8_t { Bullet, Decimal, UpperRoman, LowerRoman, UpperLetter, LowerLetter };

// Paragraph numbering of the older list form: each paragraph under it begins with its mark
// (the text before, the number or nothing for a bullet, the text after) and a tab, unless the
// writer put the mark there itself (\pntext, \listtext).
struct Numbering
{
    // Set when a \pn definition is started and cleared by \pnlvlcont; while false no mark is
    // generated.
    bool active = false;
    NumberStyle style = NumberStyle::Decimal;
    // Set by \pnstart (clamped to 0..32767); used only when startGiven, at the first item of a run
    // of numbered paragraphs.
    std::int32_t start = 1;
    bool startGiven = false;
    // Font number given by \pnf, -1 when none; if it is a symbol font, the mark's characters are
    // mapped through symbolChar.
    std::int32_t font = -1;
    // Filled only while the destination is NumberingBefore or NumberingAfter, each capped at 32
    // characters by emit().
    std::u16string before;
    std::u16string after;
};

// What a group sets up for its content and gives back when it ends.
struct GroupState
{
    // Every field is copied whole when a group opens and dropped when it closes, so a change made
    // inside a group ends with the group.
    CharFormat chr;
    ParagraphFormat par;
    Numbering numbering;
    int uc = 1; // bytes of fallback text after a \u character
    Destination destination = Destination::Text;
    // Set by \v; emit() drops the characters of hidden groups in body text and notes.
    bool hidden = false;
    // Set by \caps and \scaps; shown() then passes characters through capital().
    bool caps = false;
    bool inTable = false; // the paragraph is in a table cell (\intbl)
    bool listMark = false; // the group holds a list item's mark (\listtext, \pntext)
};

// Widens each byte to one UTF-16 unit, which is only correct for ASCII such as the digits of
// std::to_string.
std::u16string ascii(const std::string &text)
{
    return std::u16string(text.begin(), text.end());
}

// Greedy subtraction over the table from largest to smallest value. Example: 1994 takes m (994
// left), cm (94), xc (4), iv, giving "mcmxciv". Numbers outside 1..3999 are written in decimal.
std::u16string romanNumber(std::int32_t number, bool upper)
{
    if (number <= 0 || number >= 4000)
        return ascii(std::to_string(number));
    static const std::pair<int, const char *> parts[]
        = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
           {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string text;
    for (const auto &[value, letters] : parts)
        for (; number >= value; number -= value)
            text += letters;
    if (upper)
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(c - 'a' + 'A'); });
    return ascii(text);
}

// Repeats one letter: 28 gives (27 % 26) = 1, the letter 'b', repeated 27 / 26 + 1 = 2 times, so
// "bb". Zero or negative numbers fall back to decimal.
std::u16string letterNumber(std::int32_t number, bool upper)
{
    if (number <= 0)
        return ascii(std::to_string(number));
    // a ... z, aa ... zz, as word processors count on.
    const char16_t letter = char16_t((upper ? u'A' : u'a') + (number - 1) % 26);
    return std::u16string(std::size_t((number - 1) / 26 + 1), letter);
}

// The capital of a letter, for text set in capitals (\caps): Latin, Greek and Cyrillic.
char16_t capital(char16_t c)
{
    // ASCII small letters lie 0x20 above their capitals.
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 0x20);
    // Latin-1 small letters (leaving out the division sign U+00F7), Greek small letters (leaving
    // out final sigma U+03C2) and Cyrillic U+0430..U+044F also lie 0x20 above their capitals.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return char16_t(c - 0x20);
    // The capital of U+00FF lies outside Latin-1, at U+0178.
    if (c == 0xFF)
        return 0x178;
    // These Cyrillic small letters have their capitals 0x50 lower, at U+0400..U+040F.
    if (c >= 0x450 && c <= 0x45F)
        return char16_t(c - 0x50);
    // The four excluded codes are returned unchanged.
    if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A pairs capital and small letter, the capital first (but for the
        // stretches that start on an odd code).
        const bool oddFirst = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Example: U+0101 is odd in an even-first stretch, so small, giving U+0100; U+013A is even
        // in an odd-first stretch, so also small, giving U+0139.
        const bool small = oddFirst ? (c % 2 == 0) : (c % 2 == 1);
        return small ? char16_t(c - 1) : c;
    }
    return c;
}

// Bounds the value while it is still 64-bit, so the narrowing to 32 bits never wraps.
std::int32_t clamp(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return std::int32_t(std::clamp(value, low, high));
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for a non-hex byte, which makes controlSymbol stop reading the digits of a \'hh
// escape.
int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One Parser reads one input: construct it, call run() once, then take() the document. All reading
// state lives in its members, so the methods rely on being called in input order from run().
class Parser
{
public:
    Parser(std::string_view input, const ByteDecoder *decoder)
        : m_in(input)
        , m_decoder(decoder)
    {
        // The base entry pushed here stays at the bottom for the whole read, so state() always has
        // an entry; the document's own "{\rtf" group pushes the second one.
        m_stack.reserve(64);
        m_stack.emplace_back();
    }

    // Loops until the input ends or m_done is set by the document group's end or by hitting
    // MaxParagraphs. finish() runs only when the status is still Ok; on TooLarge the unfinished
    // document is discarded by read().
    ReadStatus run()
    {
        while (m_pos < m_in.size() && !m_done) {
            const auto c = static_cast<unsigned char>(m_in[m_pos]);
            // While skipping, bytes are only scanned for the group's end; nothing reaches the
            // formatting or text code.
            if (m_skipNesting > 0) {
                skipStep(c);
                continue;
            }
            if (m_starPending && c != '\\') {
                // "\*" not followed by a control word: the group is skipped all the same.
                m_starPending = false;
                startSkip();
                continue;
            }
            // High bytes and \' escapes are gathered by byteChar; any other token except CR and LF
            // first flushes them, so the gathered bytes are decoded under the font that was
            // current when they were read.
            const bool byteToken = c >= 0x80 || (c == '\\' && m_pos + 1 < m_in.size() && m_in[m_pos + 1] == '\'');
            if (!byteToken && c != '\r' && c != '\n')
                flushBytes();
            switch (c) {
            case '{':
                ++m_pos;
                m_ucSkip = 0;
                openGroup();
                break;
            case '}':
                ++m_pos;
                m_ucSkip = 0;
                closeGroup();
                break;
            case '\\':
                ++m_pos;
                controlSequence();
                break;
            // Raw line breaks carry no meaning in RTF and do not flush, so bytes split across a
            // wrapped line still decode together.
            case '\r':
            case '\n':
                ++m_pos;
                break;
            default:
                ++m_pos;
                textByte(c);
                break;
            }
        }
        if (m_status == ReadStatus::Ok)
            finish();
        return m_status;
    }

    // Moves the document out; the parser holds an empty document afterwards.
    Document take() { return std::move(m_doc); }

private:
    GroupState &state() { return m_stack.back(); }

    // Counts the open groups including those past MaxKeptDepth that are not on the stack, leaving
    // out the base entry: 1 is inside the document group, and tables, notes and skipping need 2 or
    // more.
    std::size_t depth() const { return m_stack.size() - 1 + m_overflow; }

    // Groups deeper than MaxKeptDepth are only counted; they share the deepest kept state until
    // they close.
    void openGroup()
    {
        if (m_stack.size() - 1 < MaxKeptDepth)
            m_stack.push_back(m_stack.back());
        else
            ++m_overflow;
    }

    void closeGroup()
    {
        // Uncounted groups are closed first, so they never pop a kept state.
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // Two entries means only the base and the document group remain, so this brace closes the
        // document.
        if (m_stack.size() <= 2) {
            // The document's own group has ended; whatever follows it is not read.
            m_done = true;
            return;
        }
        // Leaving a font table group ends the font entry being named, so openFont returns null
        // afterwards.
        if (state().destination == Destination::FontTable)
            m_fontNameOpen = false;
        // A numbering definition just read holds for the paragraph it was given in.
        const bool numberingRead = state().destination == Destination::Numbering
                                   && m_stack[m_stack.size() - 2].destination != Destination::Numbering;
        m_stack.pop_back();
        if (numberingRead)
            state().numbering = m_numberingRead;
    }

    // Skips the rest of the current group, reading only as much as needed to find its end.
    void startSkip()
    {
        // At depth 1 the group to skip would be the document group itself, so nothing is skipped
        // there and reading goes on.
        if (depth() >= 2)
            m_skipNesting = 1;
    }

    // m_skipNesting starts at 1 for the group being skipped; each brace moves it, and at zero
    // closeGroup pops that group's state as a normal '}' would.
    void skipStep(unsigned char c)
    {
        ++m_pos;
        if (c == '{') {
            ++m_skipNesting;
        } else if (c == '}') {
            if (--m_skipNesting == 0)
                closeGroup();
        } else if (c == '\\' && m_pos < m_in.size()) {
            if (isLetter(static_cast<unsigned char>(m_in[m_pos]))) {
                std::string name;
                bool hasParameter = false;
                std::int32_t parameter = 0;
                readWord(name, hasParameter, parameter);
                // The data after \bin is passed over raw, so its bytes are never taken for braces.
                if (name == "bin" && hasParameter && parameter > 0)
                    skipBinary(parameter);
            } else {
                ++m_pos; // an escaped brace or backslash does not count
            }
        }
    }

    // Clamped to the bytes left, so m_pos never passes the end of the input.
    void skipBinary(std::int32_t count) { m_pos += std::min<std::size_t>(std::size_t(count), m_in.size() - m_pos); }

    // Reads a control word's letters, its optional parameter and its delimiting blank.
    void readWord(std::string &name, bool &hasParameter, std::int32_t &parameter)
    {
        while (m_pos < m_in.size() && isLetter(static_cast<unsigned char>(m_in[m_pos]))) {
            if (name.size() < MaxWordLength)
                name.push_back(m_in[m_pos]);
            ++m_pos;
        }
        bool negative = false;
        // A '-' is a sign only when a digit follows; otherwise it stays in the input and is read
        // next as text.
        if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && isDigit(static_cast<unsigned char>(m_in[m_pos + 1]))) {
            negative = true;
            ++m_pos;
        }
        std::int64_t value = 0;
        while (m_pos < m_in.size() && isDigit(static_cast<unsigned char>(m_in[m_pos]))) {
            hasParameter = true;
            // Saturates at MaxParameterDigitsValue, so a long digit run cannot overflow.
            value = std::min(value * 10 + (m_in[m_pos] - '0'), MaxParameterDigitsValue);
            ++m_pos;
        }
        // Example: "\li-720 " gives the name "li", hasParameter true and -720, and the blank after
        // it is consumed.
        parameter = clamp(negative ? -value : value, INT32_MIN, INT32_MAX);
        // Only one blank is the delimiter; a second blank is text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
    }

    void controlSequence()
    {
        // A backslash at the very end of the input does nothing.
        if (m_pos >= m_in.size())
            return;
        const auto c = static_cast<unsigned char>(m_in[m_pos]);
        if (isLetter(c)) {
            std::string name;
            bool hasParameter = false;
            std::int32_t parameter = 0;
            readWord(name, hasParameter, parameter);
            // Fallback text of a \u character ends at the next control word.
            m_ucSkip = 0;
            const auto found = words().find(name);
            const Word word = found == words().end() ? Word::Unknown : found->second;
            // After "\*" only \footnote and \pn are read; any other word, known or not, makes the
            // whole group skipped.
            if (std::exchange(m_starPending, false) && word != Word::Footnote && word != Word::Pn) {
                // "\*" before a destination this reader does not show: skipped with its group.
                startSkip();
                return;
            }
            controlWord(word, hasParameter, parameter);
            return;
        }
        // A control symbol after "\*" also skips the group.
        ++m_pos;
        if (std::exchange(m_starPending, false)) {
            startSkip();
            return;
        }
        controlSymbol(c);
    }

    // True when the character just read is fallback text of a \u character.
    bool skippingFallback()
    {
        if (m_ucSkip <= 0)
            return false;
        --m_ucSkip;
        return true;
    }

    void controlSymbol(unsigned char c)
    {
        switch (c) {
        // Reads at most two hex digits: "\'e9" gives 0xE9, "\'e" alone gives 0x0E, and "\'" with
        // no digit gives nothing.
        case '\'': {
            int value = -1;
            for (int digits = 0; digits < 2 && m_pos < m_in.size(); ++digits) {
                const int hex = hexValue(static_cast<unsigned char>(m_in[m_pos]));
                if (hex < 0)
                    break;
                value = value < 0 ? hex : value * 16 + hex;
                ++m_pos;
            }
            if (value >= 0)
                byteChar(static_cast<unsigned char>(value));
            return;
        }
        // "\*" also ends any fallback text still owed.
        case '*':
            // The group is skipped unless the destination that follows is one this reader
            // shows (notes, paragraph numbering).
            m_ucSkip = 0;
            m_starPending = true;
            return;
        case '\\':
        case '{':
        case '}':
            if (!skippingFallback())
                emit(c);
            return;
        case '~':
            if (!skippingFallback())
                emit(NoBreakSpace);
            return;
        case '_':
            if (!skippingFallback())
                emit(NoBreakHyphen);
            return;
        // It still counts as one fallback character.
        case '-': // an optional hyphen is not shown
            skippingFallback();
            return;
        // A backslash before a line break is taken as a paragraph break.
        case '\r':
        case '\n':
            m_ucSkip = 0;
            paragraphBreak();
            return;
        case '\t':
            if (!skippingFallback())
                emit(u'\t');
            return;
        default: // index and formula symbols carry nothing to show
            return;
        }
    }

    void controlWord(Word word, bool hasParameter, std::int32_t parameter)
    {
        // A word with no parameter or a nonzero one switches on; "\b0" switches bold off.
        const bool on = !hasParameter || parameter != 0;
        GroupState &s = state();
        switch (word) {
        case Word::Unknown:
            return;
        // \column maps to Par as well, so all four end the paragraph.
        case Word::Par:
        case Word::Page:
        case Word::Sect:
            paragraphBreak();
            return;
        // Each \cell leaves one tab pending; the last one before \row is not written. Example:
        // "a\cell\cell\cell\row" writes 'a', then two tabs for the trailing empty cells, then ends
        // the row paragraph, giving "a\t\t".
        case Word::Row:
            if (s.destination == Destination::Text) {
                // Empty cells at the end of the row keep their places too.
                for (; m_pendingTabs > 1; --m_pendingTabs)
                    append(u'\t');
                endParagraph(true);
            }
            return;
        // Clearing m_cellHasText means the first text of the new cell gets tabs but no joining
        // blank.
        case Word::Cell:
            if (s.destination == Destination::Text && !s.hidden) {
                ++m_pendingTabs;
                m_pendingCellBreak = false;
                m_pendingNestedCell = false;
                m_cellHasText = false;
            }
            return;
        // The nested cell's end is written as " | " before the next text, so the nested table
        // stays on the outer row's line.
        case Word::NestCell:
            if (s.destination == Destination::Text && !s.hidden)
                m_pendingNestedCell = true;
            return;
        // The end of a nested row becomes one blank, and only if the cell already has text.
        case Word::NestRow:
            if (s.destination == Destination::Text && !s.hidden && m_cellHasText)
                m_pendingCellBreak = true;
            return;
        case Word::Intbl:
            s.inTable = true;
            return;
        // Outside body text or outside a table, \line emits the line separator.
        case Word::Line:
            if (s.destination == Destination::Text && s.inTable) {
                // A row stays one line: a line break in a cell is a blank.
                if (m_cellHasText)
                    m_pendingCellBreak = true;
                return;
            }
            emit(LineSeparator);
            return;
        case Word::Tab:
            emit(u'\t');
            return;
        case Word::Emdash:
            emit(0x2014);
            return;
        case Word::Endash:
            emit(0x2013);
            return;
        case Word::Bullet:
            emit(0x2022);
            return;
        case Word::Lquote:
            emit(0x2018);
            return;
        case Word::Rquote:
            emit(0x2019);
            return;
        case Word::Ldblquote:
            emit(0x201C);
            return;
        case Word::Rdblquote:
            emit(0x201D);
            return;
        case Word::Emspace:
            emit(0x2003);
            return;
        case Word::Enspace:
            emit(0x2002);
            return;
        case Word::Qmspace:
            emit(0x2005);
            return;
        case Word::Zwj:
            emit(0x200D);
            return;
        case Word::Zwnj:
            emit(0x200C);
            return;
        case Word::Ltrmark:
            emit(0x200E);
            return;
        case Word::Rtlmark:
            emit(0x200F);
            return;
        case Word::U: {
            if (!hasParameter)
                return;
            // Negative parameters are the signed 16-bit form: -4 becomes 65532. Values still
            // outside 0..0xFFFF, which a large positive parameter gives, become the replacement
            // character.
            std::int32_t value = parameter < 0 ? parameter + 65536 : parameter;
            if (value < 0 || value > 0xFFFF) {
                emit(Replacement);
            } else {
                const SymbolSet symbols = currentSymbols();
                // Symbol fonts put their pictures at U+F020 to U+F0FF.
                if (symbols != SymbolSet::None && value >= 0xF020 && value <= 0xF0FF)
                    emit(symbolChar(symbols, static_cast<unsigned char>(value & 0xFF)));
                else
                    emit(char16_t(value));
            }
            m_ucSkip = s.uc;
            return;
        }
        case Word::Uc:
            s.uc = hasParameter ? clamp(parameter, 0, 64) : 1;
            return;
        case Word::Bin:
            if (hasParameter && parameter > 0)
                skipBinary(parameter);
            return;
        case Word::Ansi:
            setCodePage(1252);
            return;
        case Word::Mac:
            setCodePage(10000);
            return;
        case Word::Pc:
            setCodePage(437);
            return;
        case Word::Pca:
            setCodePage(850);
            return;
        case Word::Ansicpg:
            // Code pages outside 1..99999 are ignored, leaving the previous one in force.
            if (hasParameter && parameter > 0 && parameter < 100000)
                setCodePage(parameter);
            return;
        case Word::Deff:
            // The default font is used wherever chr.font is negative, so cached font facts must be
            // refreshed.
            if (hasParameter && parameter >= 0) {
                m_doc.defaultFont = parameter;
                fontsChanged();
            }
            return;
        case Word::Fonttbl:
            // The table is only read inside a group of its own, never as the document group
            // itself.
            if (depth() >= 2)
                s.destination = Destination::FontTable;
            return;
        case Word::Colortbl:
            if (depth() >= 2)
                s.destination = Destination::ColorTable;
            return;
        // The three colour words are remembered until the next ';' in the colour table, where
        // emit() stores them and resets them.
        case Word::Red:
            m_colorRed = clamp(parameter, 0, 255);
            m_colorGiven = true;
            return;
        case Word::Green:
            m_colorGreen = clamp(parameter, 0, 255);
            m_colorGiven = true;
            return;
        case Word::Blue:
            m_colorBlue = clamp(parameter, 0, 255);
            m_colorGiven = true;
            return;
        case Word::Fcharset:
            // Only applies while a font table entry is open, and only with a parameter.
            if (Font *font = openFont(); font && hasParameter) {
                font->charset = clamp(parameter, 0, 255);
                fontsChanged();
            }
            return;
        case Word::Fnil:
            setFamily(FontFamily::Unknown);
            return;
        case Word::Froman:
            setFamily(FontFamily::Roman);
            return;
        case Word::Fswiss:
            setFamily(FontFamily::Swiss);
            return;
        case Word::Fmodern:
            setFamily(FontFamily::Modern);
            return;
        case Word::Fscript:
            setFamily(FontFamily::Script);
            return;
        case Word::Fdecor:
            setFamily(FontFamily::Decorative);
            return;
        case Word::Ftech:
            setFamily(FontFamily::Technical);
            return;
        case Word::Fbidi:
            return;
        case Word::F:
            if (!hasParameter)
                return;
            // In the font table \f starts a new entry; elsewhere it selects the font of the text,
            // a negative number meaning the default font.
            if (s.destination == Destination::FontTable)
                beginFont(parameter);
            else
                s.chr.font = parameter < 0 ? -1 : parameter;
            return;
        case Word::Plain:
            // \plain also ends hidden text and capitals, which live in GroupState outside
            // CharFormat.
            s.chr = CharFormat {};
            s.hidden = false;
            s.caps = false;
            return;
        case Word::B:
            s.chr.bold = on;
            return;
        case Word::I:
            s.chr.italic = on;
            return;
        case Word::Ul:
            s.chr.underline = on;
            return;
        case Word::Ulnone:
            s.chr.underline = false;
            return;
        case Word::Strike:
            s.chr.strike = on;
            return;
        case Word::Super:
            s.chr.vertical = 1;
            return;
        case Word::Sub:
            s.chr.vertical = -1;
            return;
        case Word::Nosupersub:
            s.chr.vertical = 0;
            return;
        // Raised and lowered by a distance (half-points; 0 ends it).
        case Word::Up:
            s.chr.vertical = std::int8_t(hasParameter && parameter == 0 ? 0 : 1);
            return;
        case Word::Dn:
            s.chr.vertical = std::int8_t(hasParameter && parameter == 0 ? 0 : -1);
            return;
        case Word::Caps:
            s.caps = on;
            return;
        case Word::Footnote:
            startNote();
            return;
        case Word::Chftn:
            // The note's number where the text refers to it; inside the note it is shown
            // before the note's text anyway.
            if (s.destination == Destination::Text) {
                // The mark comes before the \footnote group that adds its note, so the number is
                // one past the notes read so far; with two notes read it writes "3".
                for (const char16_t digit : ascii(std::to_string(m_doc.notes.size() + 1)))
                    emit(digit);
            }
            return;
        case Word::Pn:
            // A new definition starts from defaults; a \pn met in any other destination, or at
            // depth 1, has its group skipped.
            if (s.destination == Destination::Text && depth() >= 2) {
                s.destination = Destination::Numbering;
                m_numberingRead = Numbering {};
                m_numberingRead.active = true;
            } else {
                startSkip();
            }
            return;
        case Word::Pntxtb:
        case Word::Pntxta:
            // \pntxtb and \pntxta are read only directly inside a \pn definition; elsewhere their
            // group is skipped.
            if (s.destination == Destination::Numbering)
                s.destination = word == Word::Pntxtb ? Destination::NumberingBefore : Destination::NumberingAfter;
            else
                startSkip();
            return;
        case Word::Pnlvlblt:
            // This and the following \pn words change the definition being read whatever the
            // destination, and take effect when its group closes.
            m_numberingRead.style = NumberStyle::Bullet;
            return;
        case Word::Pnlvlbody:
            return;
        case Word::Pnlvlcont:
            // \pnlvlcont marks a continuation paragraph, so it gets no mark.
            m_numberingRead.active = false;
            return;
        case Word::Pndec:
            m_numberingRead.style = NumberStyle::Decimal;
            return;
        case Word::Pnucrm:
            m_numberingRead.style = NumberStyle::UpperRoman;
            return;
        case Word::Pnlcrm:
            m_numberingRead.style = NumberStyle::LowerRoman;
            return;
        case Word::Pnucltr:
            m_numberingRead.style = NumberStyle::UpperLetter;
            return;
        case Word::Pnlcltr:
            m_numberingRead.style = NumberStyle::LowerLetter;
            return;
        case Word::Pnstart:
            m_numberingRead.start = clamp(parameter, 0, 32767);
            m_numberingRead.startGiven = true;
            return;
        case Word::Pnf:
            // Without digits the parameter is 0, so a bare \pnf selects font 0.
            m_numberingRead.font = parameter;
            return;
        case Word::Pntext:
        case Word::Listtext:
            // The writer's own mark of a list item: shown as it is, none is made.
            if (s.destination == Destination::Text) {
                // The flag stops beginParagraphText from making a second mark; listMark keeps the
                // mark group's own \pard from taking it out of its table cell.
                m_paragraphHasMark = true;
                s.listMark = true;
            }
            return;
        case Word::Fs:
            // A missing, zero or negative size falls back to 24 half-points; others are held to
            // 2..288.
            s.chr.halfPoints = std::int16_t(hasParameter && parameter > 0 ? clamp(parameter, 2, 288) : 24);
            return;
        case Word::Cf:
            // A bare \cf means index 0, which colorAt answers with -1.
            s.chr.color = colorAt(hasParameter ? parameter : 0);
            return;
        case Word::Cb:
        case Word::Highlight:
            s.chr.background = colorAt(hasParameter ? parameter : 0);
            return;
        case Word::V:
            s.hidden = on;
            return;
        case Word::Pard:
            // (A list item's mark is written with a \pard of its own, which does not take
            // the mark out of the table cell it stands in.)
            s.par = ParagraphFormat {};
            if (!s.listMark)
                s.inTable = false;
            // \pard also ends the older-form numbering, so a following paragraph is numbered only
            // if a new \pn comes.
            s.numbering = Numbering {};
            return;
        case Word::Li:
            s.par.leftIndent = clamp(parameter, -31680, 31680);
            return;
        case Word::Ri:
            s.par.rightIndent = clamp(parameter, -31680, 31680);
            return;
        case Word::Fi:
            s.par.firstIndent = clamp(parameter, -31680, 31680);
            return;
        case Word::Sb:
            s.par.spaceBefore = clamp(parameter, 0, 31680);
            return;
        case Word::Sa:
            s.par.spaceAfter = clamp(parameter, 0, 31680);
            return;
        case Word::Ql:
            s.par.alignment = Alignment::Left;
            return;
        case Word::Qr:
            s.par.alignment = Alignment::Right;
            return;
        case Word::Qc:
            s.par.alignment = Alignment::Center;
            return;
        case Word::Qj:
            s.par.alignment = Alignment::Justify;
            return;
        case Word::Skip:
            startSkip();
            return;
        }
    }

    void setCodePage(int codePage)
    {
        // The cached code page is derived from the document's, so the cache must be rebuilt.
        m_doc.codePage = codePage;
        fontsChanged();
    }

    // -- font and colour tables

    void beginFont(std::int32_t number)
    {
        // Any name being read is ended first. Negative numbers are ignored, and once MaxFonts
        // numbers exist only ones already present can be defined again; a repeated number starts
        // its entry afresh.
        m_fontNameOpen = false;
        if (number < 0 || (m_doc.fonts.size() >= MaxFonts && !m_doc.fonts.count(number)))
            return;
        Font &font = m_doc.fonts[number];
        font = Font {};
        m_fontNumber = number;
        m_fontNameOpen = true;
        fontsChanged();
    }

    Font *openFont()
    {
        // Null outside the font table or after the entry's ';', so text there is not added to any
        // name.
        if (state().destination != Destination::FontTable || !m_fontNameOpen)
            return nullptr;
        const auto found = m_doc.fonts.find(m_fontNumber);
        return found == m_doc.fonts.end() ? nullptr : &found->second;
    }

    void setFamily(FontFamily family)
    {
        if (Font *font = openFont())
            font->family = family;
    }

    std::int32_t colorAt(std::int32_t index) const
    {
        // Index 0 and any index past the table give -1, whatever the table holds at that place.
        if (index <= 0 || std::size_t(index) >= m_colors.size())
            return -1;
        return m_colors[std::size_t(index)];
    }

    void fontsChanged() { m_fontCacheValid = false; }

    // The symbol set and code page of the current font, looked up once per font change.
    void refreshFontCache()
    {
        // The cache is keyed on the current font number; all other inputs to it call
        // fontsChanged() when they change.
        if (m_fontCacheValid && m_cachedFont == state().chr.font)
            return;
        m_cachedFont = state().chr.font;
        m_fontCacheValid = true;
        m_cachedSymbols = SymbolSet::None;
        m_cachedCodePage = m_doc.codePage;
        // A negative font number means the document's default font.
        const int number = m_cachedFont >= 0 ? m_cachedFont : m_doc.defaultFont;
        const auto found = m_doc.fonts.find(number);
        if (found == m_doc.fonts.end())
            return;
        const Font &font = found->second;
        m_cachedSymbols = symbolSetOf(font);
        // Only a positive code page from the charset overrides the document's; 0 and -1 keep it.
        if (const int fromCharset = charsetCodePage(font.charset); fromCharset > 0)
            m_cachedCodePage = fromCharset;
    }

    SymbolSet currentSymbols()
    {
        // Symbol mapping only applies to body text, so font names, notes and numbering text are
        // read as ordinary characters.
        if (state().destination != Destination::Text)
            return SymbolSet::None;
        refreshFontCache();
        return m_cachedSymbols;
    }

    // -- text

    // A plain character of the input.
    void textByte(unsigned char c)
    {
        // High bytes go to byteChar, which does its own fallback counting.
        if (c >= 0x80) {
            byteChar(c);
            return;
        }
        if (skippingFallback())
            return;
        if (c == '\t') {
            emit(u'\t');
            return;
        }
        // Other control characters and DEL are dropped, after counting as fallback.
        if (c < 0x20 || c == 0x7F)
            return;
        const SymbolSet symbols = currentSymbols();
        emit(symbols == SymbolSet::None ? char16_t(c) : symbolChar(symbols, c));
    }

    // A byte of the current code page, given as \'hh or as an 8-bit character. Bytes are
    // gathered and decoded together, so that double-byte characters stay whole.
    void byteChar(unsigned char byte)
    {
        if (skippingFallback())
            return;
        const SymbolSet symbols = currentSymbols();
        // Symbol font bytes are mapped at once and never gathered for the decoder.
        if (symbols != SymbolSet::None) {
            emit(symbolChar(symbols, byte));
            return;
        }
        // Held until the run loop meets a token that is not a byte, or until finish().
        m_bytes.push_back(char(byte));
    }

    void flushBytes()
    {
        if (m_bytes.empty())
            return;
        refreshFontCache();
        m_decoded.clear();
        const int codePage = m_cachedCodePage;
        // Windows-1252 is decoded here without the decoder; the table fallback is also used with
        // no decoder or when decode() fails, after dropping any partial output it wrote.
        if (codePage == 1252 || !m_decoder || !m_decoder->decode(codePage, m_bytes, m_decoded)) {
            m_decoded.clear();
            for (const char byte : m_bytes)
                m_decoded.push_back(fromCp1252(static_cast<unsigned char>(byte)));
        }
        m_bytes.clear();
        for (const char16_t c : m_decoded)
            emit(c);
    }

    void emit(char16_t c)
    {
        GroupState &s = state();
        // Every destination has a case, so a character reaches exactly one of the body text, the
        // last note, a numbering mark, a font name or the colour table.
        switch (s.destination) {
        case Destination::Text:
            if (s.hidden)
                return;
            if (c == ParagraphSeparator) {
                paragraphBreak();
                return;
            }
            if (!showable(c))
                return;
            c = shown(c, s);
            // A tab in a cell (after a list item's bullet) would move the row's later cells.
            if (c == u'\t' && s.inTable)
                c = u' ';
            // What stands between this character and the text before it in its row.
            if (m_pendingTabs > 0) {
                // Pending cell tabs take precedence over a nested cell mark and over a joining
                // blank; whichever is written, all three are cleared.
                for (; m_pendingTabs > 0; --m_pendingTabs)
                    append(u'\t');
            } else if (m_pendingNestedCell) {
                for (const char16_t mark : std::u16string_view(u" | "))
                    append(mark);
            } else if (m_pendingCellBreak) {
                append(u' ');
            }
            m_pendingNestedCell = false;
            m_pendingCellBreak = false;
            if (s.inTable)
                m_cellHasText = true;
            append(c);
            return;
        case Destination::Note: {
            // Note text goes to the last note added, and only while one exists.
            if (s.hidden || m_doc.notes.empty())
                return;
            Note &note = m_doc.notes.back();
            if (c == ParagraphSeparator) {
                // The break is written as '\n' only before later text, and only if the note
                // already has text, so notes never start or end with a break.
                m_noteBreakPending = !note.text.empty();
                return;
            }
            // Blanks at the start of a note are dropped.
            if (!showable(c) || (note.text.empty() && (c == u' ' || c == NoBreakSpace)))
                return;
            if (std::exchange(m_noteBreakPending, false))
                note.text.push_back(u'\n');
            note.text.push_back(c == LineSeparator ? u'\n' : shown(c, s));
            return;
        }
        // Text directly in a \pn definition is not shown.
        case Destination::Numbering:
            return;
        case Destination::NumberingBefore:
        case Destination::NumberingAfter: {
            std::u16string &text
                = s.destination == Destination::NumberingBefore ? m_numberingRead.before : m_numberingRead.after;
            // Tabs and breaks are left out of the mark text, which is held to 32 characters.
            if (showable(c) && c != u'\t' && c != ParagraphSeparator && c != LineSeparator && text.size() < 32)
                text.push_back(shown(c, s));
            return;
        }
        case Destination::FontTable:
            if (Font *font = openFont()) {
                // A ';' ends the entry's name; later text in the entry is ignored.
                if (c == u';')
                    m_fontNameOpen = false;
                else if (c >= 0x20 && font->name.size() < MaxFontNameLength) {
                    font->name.push_back(c);
                    // A name change can change the font's symbol set, so the cache is invalidated.
                    fontsChanged();
                }
            }
            return;
        case Destination::ColorTable:
            if (c == u';' && m_colors.size() < MaxColors) {
                // Packs the colour as 0xRRGGBB: "\red255\green128\blue0;" stores 0xFF8000, while a
                // bare ";" stores -1. Other characters in the table are ignored.
                m_colors.push_back(m_colorGiven ? (m_colorRed << 16) | (m_colorGreen << 8) | m_colorBlue : -1);
                m_colorRed = m_colorGreen = m_colorBlue = 0;
                m_colorGiven = false;
            }
            return;
        }
    }

    // Whether a character is kept in the text at all.
    static bool showable(char16_t c) { return !((c < 0x20 && c != u'\t') || (c >= 0x7F && c < 0xA0)); }

    // A character as the text holds it: in capitals where so set; characters the text
    // document keeps for frames and objects, and non-characters, as the replacement.
    static char16_t shown(char16_t c, const GroupState &s)
    {
        // These codes never reach the text; they become the replacement character before any
        // capitals are applied.
        if (c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC || c == 0xFFFE || c == 0xFFFF)
            return Replacement;
        return s.caps ? capital(c) : c;
    }

    void append(char16_t c)
    {
        // The first character of a paragraph brings its numbering mark first; m_paragraphBegun is
        // set before the mark's own append calls, so they do not start the mark again.
        if (m_doc.text.size() == m_paragraphStart && !m_paragraphBegun)
            beginParagraphText();
        const CharFormat &format = state().chr;
        std::vector<Span> &spans = m_doc.spans;
        // A new span starts when the format changes or when the last span does not end at the
        // text's end, as after the '\n' that endParagraph adds without a span.
        if (spans.empty() || spans.back().format != format
            || spans.back().start + spans.back().length != m_doc.text.size())
            spans.push_back({m_doc.text.size(), 0, format});
        ++spans.back().length;
        m_doc.text.push_back(c);
    }

    // The first character of a paragraph is coming: a paragraph under numbering of the older
    // list form gets its mark first, unless the writer put one there.
    void beginParagraphText()
    {
        m_paragraphBegun = true;
        const Numbering &numbering = state().numbering;
        if (!numbering.active)
            return;
        std::u16string number;
        // The item is counted even when the writer put the mark, so the numbers of later items
        // stay right.
        const std::int32_t value = countListItem(numbering);
        switch (numbering.style) {
        case NumberStyle::Bullet:
            break;
        case NumberStyle::Decimal:
            number = ascii(std::to_string(value));
            break;
        case NumberStyle::UpperRoman:
            number = romanNumber(value, true);
            break;
        case NumberStyle::LowerRoman:
            number = romanNumber(value, false);
            break;
        case NumberStyle::UpperLetter:
            number = letterNumber(value, true);
            break;
        case NumberStyle::LowerLetter:
            number = letterNumber(value, false);
            break;
        }
        if (m_paragraphHasMark)
            return;
        std::u16string mark = numbering.before;
        mark.append(number);
        mark.append(numbering.after);
        // A numbering font of -1 finds no entry, since beginFont never stores negative numbers.
        const auto font = m_doc.fonts.find(numbering.font);
        const SymbolSet symbols = font == m_doc.fonts.end() ? SymbolSet::None : symbolSetOf(font->second);
        if (symbols != SymbolSet::None)
            for (char16_t &c : mark)
                c = c < 0x100 ? symbolChar(symbols, static_cast<unsigned char>(c)) : c;
        // A bullet style with no text before or after it is shown as a bullet.
        if (mark.empty())
            mark.push_back(u'\u2022');
        for (const char16_t c : mark)
            append(c);
        // The mark and its tab go straight to append(), bypassing emit().
        append(u'\t');
    }

    // The paragraph is an item of a list under `numbering`: its number (0 for a bullet).
    std::int32_t countListItem(const Numbering &numbering)
    {
        // Marks this paragraph as numbered, which endParagraph passes on as the previous
        // paragraph's state.
        m_paragraphNumbered = true;
        if (numbering.style == NumberStyle::Bullet)
            return 0;
        // A run of numbered paragraphs starts again after any paragraph that was not numbered.
        // Example: with \pnstart3, three items in a row get 3, 4 and 5; after an unnumbered
        // paragraph the next item gets 3 again.
        if (!m_previousParagraphNumbered)
            m_nextNumber = numbering.startGiven ? numbering.start : 1;
        return m_nextNumber++;
    }

    void paragraphBreak()
    {
        GroupState &s = state();
        if (s.destination == Destination::Note) {
            // In a note the break is only remembered, and only if the note already has text;
            // emit() writes it before the next character.
            m_noteBreakPending = !m_doc.notes.empty() && !m_doc.notes.back().text.empty();
            return;
        }
        // Breaks in the font table, colour table or numbering definitions are ignored.
        if (s.destination != Destination::Text)
            return;
        if (s.inTable) {
            // A row stays one line: the paragraphs of a cell are joined by a blank.
            if (m_cellHasText)
                m_pendingCellBreak = true;
            return;
        }
        endParagraph();
    }

    // A footnote or endnote begins: its text goes to the notes, its mark stays in the text.
    void startNote()
    {
        GroupState &s = state();
        // Notes are taken only from visible body text inside a nested group; in other cases the
        // whole note group is skipped.
        if (s.destination != Destination::Text || s.hidden || depth() < 2) {
            startSkip();
            return;
        }
        s.destination = Destination::Note;
        Note note;
        // The anchor is the text position of the note's mark, and the mark's number counts the
        // notes from 1.
        note.anchor = m_doc.text.size();
        note.mark = ascii(std::to_string(m_doc.notes.size() + 1));
        m_doc.notes.push_back(std::move(note));
        m_noteBreakPending = false;
    }

    void endParagraph(bool tableRow = false)
    {
        // An item that carries its own mark, written before the numbering it belongs to
        // (Word writes "{\pntext 1.\tab}{\*\pn ...}"), is an item of the list all the same:
        // the items after it are numbered on from it.
        const Numbering &numbering = state().numbering;
        if (m_paragraphHasMark && !m_paragraphNumbered && numbering.active)
            countListItem(numbering);
        // All pending cell state belongs to the paragraph or row that is ending and is dropped
        // unwritten.
        m_pendingTabs = 0;
        m_pendingCellBreak = false;
        m_pendingNestedCell = false;
        m_cellHasText = false;
        m_previousParagraphNumbered = m_paragraphNumbered;
        m_paragraphNumbered = false;
        m_paragraphBegun = false;
        m_paragraphHasMark = false;
        // The +1 keeps room for the paragraph finish() may add; on hitting the limit the read
        // stops with TooLarge.
        if (m_doc.paragraphs.size() + 1 >= MaxParagraphs) {
            m_status = ReadStatus::TooLarge;
            m_done = true;
            return;
        }
        // The paragraph's range leaves out the '\n' that follows it, so paragraphs are separated
        // by exactly one '\n' in the text.
        m_doc.paragraphs.push_back({m_paragraphStart, m_doc.text.size() - m_paragraphStart, state().par, tableRow});
        m_doc.text.push_back(u'\n');
        m_paragraphStart = m_doc.text.size();
    }

    void finish()
    {
        // Bytes still gathered at the end of input are decoded here.
        flushBytes();
        // Text after the last break becomes a final paragraph, not marked as a table row;
        // otherwise the '\n' of the last break is removed. An input with no text and no breaks
        // leaves both text and paragraphs empty.
        if (m_doc.text.size() > m_paragraphStart)
            m_doc.paragraphs.push_back({m_paragraphStart, m_doc.text.size() - m_paragraphStart, state().par});
        else if (!m_doc.paragraphs.empty())
            m_doc.text.pop_back(); // no text after the last paragraph break
        // (A note referred to after the last paragraph's end belongs to that end.)
        for (Note &note : m_doc.notes)
            note.anchor = std::min(note.anchor, m_doc.text.size());
        repairSurrogates();
    }

    // A half of a surrogate pair without its other half becomes the replacement character.
    void repairSurrogates()
    {
        std::u16string &text = m_doc.text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF) {
                // A high half followed by a low half is a valid pair, and both are passed over.
                if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                    ++i;
                else
                    text[i] = Replacement;
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                text[i] = Replacement;
            }
        }
    }

    // A view into the caller's bytes, which must outlive the parser.
    std::string_view m_in;
    std::size_t m_pos = 0;
    const ByteDecoder *m_decoder = nullptr;
    Document m_doc;
    ReadStatus m_status = ReadStatus::Ok;
    bool m_done = false;

    std::vector<GroupState> m_stack;
    // Groups opened beyond MaxKeptDepth that have no entry on m_stack.
    std::size_t m_overflow = 0;
    // Above 0 while the rest of a group is skipped: the braces still open within it, counting the
    // group itself.
    int m_skipNesting = 0;
    int m_ucSkip = 0;

    // Code page bytes gathered for one decode call; m_decoded is its reused output buffer.
    std::string m_bytes;
    std::u16string m_decoded;
    // Text index where the current paragraph starts.
    std::size_t m_paragraphStart = 0;
    // A "\*" was read and the word after it decides whether its group is skipped.
    bool m_starPending = false;

    // Tables: cell ends not yet written as tabs, a paragraph (or line) break inside a cell
    // and the end of a nested table's cell, each written before the next text of the row.
    int m_pendingTabs = 0;
    bool m_pendingCellBreak = false;
    bool m_pendingNestedCell = false;
    bool m_cellHasText = false;

    // A paragraph break inside a note, to be written before its next character.
    bool m_noteBreakPending = false;

    // Paragraph numbering of the older list form.
    Numbering m_numberingRead;
    // Whether the current paragraph has had its first character, and so its generated mark.
    bool m_paragraphBegun = false;
    // The paragraph carries the writer's own mark from \pntext or \listtext.
    bool m_paragraphHasMark = false;
    bool m_paragraphNumbered = false;
    bool m_previousParagraphNumbered = false;
    // The number the next item of the current run of numbered paragraphs gets.
    std::int32_t m_nextNumber = 1;

    // The font table entry being read, and whether its name is still open.
    int m_fontNumber = -1;
    bool m_fontNameOpen = false;
    // Cache of the current font's symbol set and code page, rebuilt by refreshFontCache when
    // invalid or when the font number changes.
    bool m_fontCacheValid = false;
    std::int32_t m_cachedFont = -1;
    SymbolSet m_cachedSymbols = SymbolSet::None;
    int m_cachedCodePage = 1252;

    // Colours of the colour table in order, 0xRRGGBB or -1; the next three fields hold the entry
    // being read.
    std::vector<std::int32_t> m_colors;
    std::int32_t m_colorRed = 0;
    std::int32_t m_colorGreen = 0;
    std::int32_t m_colorBlue = 0;
    bool m_colorGiven = false;
};

} // namespace

bool isSymbolFont(const Font &font)
{
    // True for fonts named Symbol or Wingdings, or with the symbol character set.
    return symbolSetOf(font) != SymbolSet::None;
}

std::u16string plainText(const Document &document)
{
    // Works on a copy: line separators become '\n' and no-break spaces become blanks; every other
    // character is kept.
    std::u16string text = document.text;
    for (char16_t &c : text) {
        if (c == LineSeparator)
            c = u'\n';
        else if (c == NoBreakSpace)
            c = u' ';
    }
    return text;
}

ReadResult read(std::string_view bytes, const ByteDecoder *decoder)
{
    ReadResult result;
    // The size is checked before anything is read.
    if (bytes.size() > MaxInputBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    std::size_t start = 0;
    // A UTF-8 byte order mark, and then any blanks and line breaks, are passed over before the
    // signature.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;
    while (start < bytes.size()
           && (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    // The signature is matched case-sensitively and must be the first thing after them.
    if (bytes.substr(start, 5) != "{\\rtf") {
        result.status = ReadStatus::NotRichText;
        return result;
    }
    Parser parser(bytes.substr(start), decoder);
    result.status = parser.run();
    // Only a successful read hands over the document; on any other status the result keeps its
    // default document.
    if (result.ok())
        result.document = parser.take();
    return result;
}

} // namespace zerith::rtf
