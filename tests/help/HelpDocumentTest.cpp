// The help document as the viewer and zerith-cli read it: real documents from other
// producers, code pages, the formatted text document built from it, and the program's own
// help.rtf.

#include "help/HelpDocument.h"
#include "help/HelpTopics.h"
#include "platform/PrintService.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(ZERITH_HELP_FIXTURES "/") + QLatin1String(name);
}

// The character formatting at the first occurrence of `word` in a document.
QTextCharFormat formatOf(const QTextDocument &document, const QString &word)
{
    const QTextCursor found = document.find(word);
    EXPECT_FALSE(found.isNull()) << word.toStdString();
    return found.charFormat();
}

HelpFile parse(const QByteArray &rtf)
{
    const HelpFile help = parseHelpDocument(rtf);
    EXPECT_TRUE(help.loaded()) << rtf.left(80).toStdString();
    return help;
}

} // namespace

TEST(HelpDocument, ReadsWhatLibreOfficeAndPandocWrite)
{
    const QString common
        = QStringLiteral("Coupon Care\n"
                         "Weigh the coupon before and after exposure \u2014 record both in grams.\n"
                         "\u2022\tClean with a soft brush\n"
                         "\u2022\tDry at 105 \u00b0C\n"
                         "Caf\u00e9 \u201cquotes\u201d, 3 \u00b5m and \u03a9\u00b7cm; {braces} and back\\slash.");
    struct Producer
    {
        const char *file;
        QString text;
    };
    const Producer producers[] = {
        {"libreoffice-sample.rtf", common + QStringLiteral("\nRed warning text.")},
        {"pandoc-sample.rtf", common},
    };
    for (const Producer &producer : producers) {
        SCOPED_TRACE(producer.file);
        const HelpFile help = readHelpFile(fixture(producer.file));
        ASSERT_TRUE(help.loaded());
        EXPECT_EQ(help.plainText, producer.text);

        // The formatted document has the same text at the same positions, and a range cut
        // from it keeps its bold and italic.
        QTextDocument document;
        fillTextDocument(help.document, document);
        EXPECT_EQ(document.toPlainText(), help.plainText);
        const qsizetype start = help.plainText.indexOf(QLatin1String("Weigh"));
        const qsizetype end = help.plainText.indexOf(QLatin1String(" record"));
        QTextCursor range(&document);
        range.setPosition(int(start));
        range.setPosition(int(end), QTextCursor::KeepAnchor);
        QTextDocument cut;
        QTextCursor(&cut).insertFragment(range.selection());
        EXPECT_EQ(cut.toPlainText(), QStringLiteral("Weigh the coupon before and after exposure \u2014"));
        EXPECT_EQ(formatOf(cut, QStringLiteral("before")).fontWeight(), QFont::Bold);
        EXPECT_FALSE(formatOf(cut, QStringLiteral("before")).fontItalic());
        EXPECT_TRUE(formatOf(cut, QStringLiteral("after")).fontItalic());
        EXPECT_NE(formatOf(cut, QStringLiteral("after")).fontWeight(), QFont::Bold);
        EXPECT_NE(formatOf(cut, QStringLiteral("coupon")).fontWeight(), QFont::Bold);
        // Headings are bold and larger than the body.
        const QTextCharFormat heading = formatOf(document, QStringLiteral("Coupon Care"));
        EXPECT_EQ(heading.fontWeight(), QFont::Bold);
        EXPECT_GT(heading.fontPointSize(), formatOf(document, QStringLiteral("Weigh")).fontPointSize());
        // List items hang from their bullet.
        const QTextBlockFormat item = document.findBlock(int(help.plainText.indexOf(u'\u2022'))).blockFormat();
        EXPECT_GT(item.leftMargin(), 0);
        EXPECT_LT(item.textIndent(), 0);
    }
    QTextDocument libreOffice;
    fillTextDocument(readHelpFile(fixture("libreoffice-sample.rtf")).document, libreOffice);
    EXPECT_TRUE(formatOf(libreOffice, QStringLiteral("soft")).fontUnderline());
    EXPECT_EQ(formatOf(libreOffice, QStringLiteral("Red warning")).foreground().color(), QColor(192, 0, 0));
}

// Tables, lists, raised text, capitals and notes as LibreOffice (from HTML and from a
// word-processor document) and pandoc write them.
TEST(HelpDocument, ReadsTablesListsAndNotesAsWordProcessorsWriteThem)
{
    const QString tables = QStringLiteral("Element\tNote\tValence\n"
                                          "Cu\t\tempty middle cell\n");
    const QString note = QStringLiteral("A claim1 with a note.");
    struct Producer
    {
        const char *file;
        QStringList lines; // lines the plain text holds, each whole
    };
    const Producer producers[] = {
        {"libreoffice-structures.rtf",
         {QStringLiteral("Mo\tFirst paragraph. Second paragraph.\t2"), QStringLiteral("Ni\t\u2022 one \u2022 two\t2"),
          QStringLiteral("Cr inner a | inner b\t\t3\t"),
          QStringLiteral("\u2022\tA bullet item long enough to wrap onto a second line in a narrow pane, so that the "
                         "hanging indent shows where the wrapped text begins. "),
          QStringLiteral(" 1.\tFirst step"), QStringLiteral(" 2.\tSecond step"),
          QStringLiteral("Water is H2O; the area is 4 m2."), QStringLiteral("CAPITAL LETTERS and normal."), note}},
        {"libreoffice-docx-structures.rtf",
         {QStringLiteral("Mo\tfirst\t2"), QStringLiteral("Ni\tFirst paragraph. Second paragraph.\t2"),
          QStringLiteral(" 1.\tFirst step"), QStringLiteral("Water is H2O; the area is 4 m2."), note}},
        {"pandoc-structures.rtf",
         {QStringLiteral("Mo\tfirst\t2"), QStringLiteral("Ni\tFirst paragraph. Second paragraph.\t2"),
          QStringLiteral("\u2022\tSecond bullet"), QStringLiteral("1.\tFirst step"),
          QStringLiteral("Water is H2O; the area is 4 m2."), note}},
    };
    for (const Producer &producer : producers) {
        SCOPED_TRACE(producer.file);
        const HelpFile help = readHelpFile(fixture(producer.file));
        ASSERT_TRUE(help.loaded());
        EXPECT_TRUE(help.plainText.contains(tables)) << help.plainText.toStdString();
        const QStringList lines = help.plainText.split(u'\n');
        for (const QString &line : producer.lines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin:\n" << help.plainText.toStdString();
        // The note is numbered where the text refers to it, and kept with its own text.
        // (LibreOffice keeps the HTML's straight apostrophe, Word documents and pandoc curl it.)
        ASSERT_EQ(help.document.notes.size(), 1u);
        const auto straight = [](QString text) { return text.replace(u'\u2019', u'\''); };
        EXPECT_EQ(straight(QString::fromStdU16String(help.document.notes[0].text)),
                  QStringLiteral("The note's own text."));
        EXPECT_EQ(QString::fromStdU16String(help.document.notes[0].mark), QStringLiteral("1"));
        EXPECT_EQ(help.document.notes[0].anchor, std::size_t(help.plainText.indexOf(note) + 8));
        EXPECT_TRUE(straight(helpTextWithNotes(help, 0, help.plainText.size()))
                        .endsWith(QStringLiteral("with a note.\n\n1 The note's own text.\n")));

        // Raised and lowered text is shown raised and lowered.
        QTextDocument document;
        fillTextDocument(help.document, document);
        EXPECT_EQ(document.toPlainText(), help.plainText);
        const int water = int(help.plainText.indexOf(QLatin1String("H2O")));
        QTextCursor two(&document);
        two.setPosition(water + 2);
        EXPECT_EQ(two.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
        two.setPosition(int(help.plainText.indexOf(QLatin1String("m2."))) + 2);
        EXPECT_EQ(two.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    }
}

// A list item's text, its first line after the bullet and its wrapped lines, starts at the
// paragraph's left indent; the bullet hangs before it.
TEST(HelpDocument, AListItemsWrappedLinesStartUnderItsText)
{
    for (const char *file :
         {"libreoffice-structures.rtf", "libreoffice-docx-structures.rtf", "pandoc-structures.rtf"}) {
        SCOPED_TRACE(file);
        const HelpFile help = readHelpFile(fixture(file));
        ASSERT_TRUE(help.loaded());
        QTextDocument document;
        fillTextDocument(help.document, document);
        document.setTextWidth(320);
        document.size(); // laid out
        const int item = int(help.plainText.indexOf(QLatin1String("A bullet item")));
        const QTextBlock block = document.findBlock(item);
        QTextLayout *layout = block.layout();
        ASSERT_GE(layout->lineCount(), 2);
        const qreal textStart = layout->lineAt(0).cursorToX(item - block.position());
        const qreal wrapStart = layout->lineAt(1).cursorToX(layout->lineAt(1).textStart());
        const qreal bulletStart = layout->lineAt(0).cursorToX(0);
        EXPECT_NEAR(textStart, wrapStart, 1.0);
        EXPECT_NEAR(wrapStart, block.blockFormat().leftMargin(), 1.0);
        EXPECT_LT(bulletStart, textStart - 5);
    }
}

// Rows that follow one another form a table: they share their tab stops, one a column, after
// the table's widest cell; the first row, its heading, keeps with the next when printed.
TEST(HelpDocument, EachTablesRowsShareTheirColumns)
{
    const HelpFile help
        = parse("{\\rtf1\\ansi Before.\\par"
                "\\trowd\\intbl Rate\\cell Class\\cell\\row\\trowd\\intbl below 1.0 mpy\\cell Low\\cell\\row"
                "\\trowd\\intbl 5.0 to 10 mpy\\cell High\\cell\\row\\pard Between.\\par"
                "\\trowd\\intbl a much wider first cell than any above\\cell b\\cell c\\cell\\row"
                "\\trowd\\intbl x\\cell y\\cell z\\cell\\row\\pard Between.\\par"
                "\\trowd\\intbl alone\\cell row\\cell\\row\\pard After.}");
    QTextDocument document;
    fillTextDocument(help.document, document);
    ASSERT_EQ(document.toPlainText(), help.plainText);
    struct Row
    {
        QList<QTextOption::Tab> stops;
        bool keepsWithNext;
    };
    QList<Row> rows;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(u'\t'))
            rows.append({block.blockFormat().tabPositions(), block.blockFormat().boolProperty(KeepWithNextProperty)});
        else
            EXPECT_FALSE(block.blockFormat().boolProperty(KeepWithNextProperty)) << block.text().toStdString();
    }
    ASSERT_EQ(rows.size(), 6);
    const QFontMetricsF metrics(document.defaultFont());
    // The first table: one stop after its widest first cell.
    ASSERT_EQ(rows[0].stops.size(), 1);
    EXPECT_GT(rows[0].stops[0].position, metrics.horizontalAdvance(QStringLiteral("5.0 to 10 mpy")));
    EXPECT_EQ(rows[1].stops, rows[0].stops);
    EXPECT_EQ(rows[2].stops, rows[0].stops);
    EXPECT_EQ((QList<bool> {rows[0].keepsWithNext, rows[1].keepsWithNext, rows[2].keepsWithNext}),
              (QList<bool> {true, false, false}));
    // The second: two stops, its first column as wide as its own widest cell.
    ASSERT_EQ(rows[3].stops.size(), 2);
    EXPECT_GT(rows[3].stops[0].position,
              metrics.horizontalAdvance(QStringLiteral("a much wider first cell than any above")));
    EXPECT_EQ(rows[4].stops, rows[3].stops);
    EXPECT_TRUE(rows[3].keepsWithNext);
    EXPECT_FALSE(rows[4].keepsWithNext);
    // A table of one row has no heading to keep with anything.
    EXPECT_FALSE(rows[5].keepsWithNext);
}

TEST(HelpDocument, DecodesTheDocumentsCodePages)
{
    struct Case
    {
        const char *name;
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"Windows-1252", "{\\rtf1\\ansi\\ansicpg1252 \\'80 \\'e9}", QStringLiteral("\u20ac \u00e9")},
        {"Windows-1250", "{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8 \\'8a}", QStringLiteral("\u0161\u010d \u0160")},
        {"Windows-1251 by font", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\'c0\\'e1}",
         QStringLiteral("\u0410\u0431")},
        {"Shift-JIS pair", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0x}", QStringLiteral("\u3042x")},
        {"Mac Roman", "{\\rtf1\\mac \\'8e}", QStringLiteral("\u00e9")},
        {"unknown code page reads as Windows-1252", "{\\rtf1\\ansicpg99999 \\'e9}", QStringLiteral("\u00e9")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse(c.rtf).plainText, c.text) << c.name;
}

TEST(HelpDocument, TheFormattedTextKeepsThePositionsOfThePlainTextWhateverTheInput)
{
    // Mutations of real documents: whatever the reader makes of them, the text document
    // built from it has the plain text at the same positions, which the topic cuts rely on.
    const QByteArray seeds[] = {readAll(fixture("libreoffice-sample.rtf")), readAll(fixture("pandoc-sample.rtf")),
                                QByteArray("{\\rtf1 a\\par\\u8233?b\\line\\u8232?c\\~\\tab d\\u65532?\\u64976?e}")};
    for (const QByteArray &seed : seeds)
        ASSERT_GT(seed.size(), 5);
    static const char *const pieces[] = {"{",      "}",    "\\par ",     "\\line ", "\\u8233?", "\\'85", "\\~",
                                         "\\tab ", "\\b ", "\\u-10179 ", "\\cell ", "\\row ",   "\\*",   "\\'0d"};
    QRandomGenerator random(20261212);
    for (int round = 0; round < 600; ++round) {
        QByteArray rtf = seeds[round % 3];
        for (int edit = 0; edit < 8; ++edit) {
            const int at = 5 + int(random.bounded(quint32(rtf.size() - 5)));
            switch (random.bounded(3)) {
            case 0:
                rtf.insert(at, pieces[random.bounded(int(std::size(pieces)))]);
                break;
            case 1:
                rtf.remove(at, int(random.bounded(6)));
                break;
            default:
                rtf[at] = char(random.bounded(256));
                break;
            }
        }
        const HelpFile help = parseHelpDocument(rtf);
        if (!help.loaded())
            continue;
        QTextDocument document;
        fillTextDocument(help.document, document);
        ASSERT_EQ(document.toPlainText(), help.plainText) << rtf.toStdString();
    }
}

TEST(HelpDocument, LooksInTheWorkingFolderFirstThenTheInstalledFolder)
{
    const QString previous = QDir::currentPath();
    QTemporaryDir work;
    QTemporaryDir installed;
    const QString installedFile = installed.filePath(HelpFileName);
    const QStringList folders {installed.path()};
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    EXPECT_EQ(locateHelpFile(folders), QString());
    writeAll(installedFile, "{\\rtf1 installed}");
    EXPECT_EQ(locateHelpFile(folders), installedFile);
    writeAll(work.filePath(HelpFileName), "{\\rtf1 here}");
    EXPECT_EQ(readHelpFile(locateHelpFile(folders)).plainText, QStringLiteral("here"));
    // A folder of that name is no help document.
    QFile::remove(work.filePath(HelpFileName));
    QDir(work.path()).mkdir(HelpFileName);
    EXPECT_EQ(locateHelpFile(folders), installedFile);
    EXPECT_EQ(readHelpFile(work.filePath(HelpFileName)).status, HelpFile::Status::Unreadable);
    EXPECT_EQ(readHelpFile(work.filePath(QStringLiteral("missing.rtf"))).status, HelpFile::Status::Unreadable);
    QDir::setCurrent(previous);
}

TEST(HelpDocument, TheProgramsOwnHelpFindsEveryTopic)
{
    const HelpFile help = readHelpFile(QStringLiteral(ZERITH_RESOURCES "/help.rtf"));
    ASSERT_TRUE(help.loaded());
    QTextDocument document;
    fillTextDocument(help.document, document);
    EXPECT_EQ(document.toPlainText(), help.plainText);
    for (const HelpTopics::Node &node : HelpTopics::nodes()) {
        SCOPED_TRACE(node.caption.toStdString());
        const auto range = HelpTopics::topicRange(help.plainText, node.index);
        ASSERT_TRUE(range.has_value());
        const QString topic = help.plainText.mid(range->start, range->end - range->start);
        // Its heading (except the welcome topic's) and more than a line of help under it.
        if (node.index != 1) {
            EXPECT_TRUE(topic.startsWith(QStringLiteral("- ") + node.caption + QStringLiteral(" -")));
        }
        EXPECT_GT(topic.simplified().size(), node.caption.size() + 200);
        // The heading is shown in bold.
        if (node.index != 1) {
            QTextCursor heading(&document);
            heading.setPosition(int(range->start) + 1);
            EXPECT_EQ(heading.charFormat().fontWeight(), QFont::Bold);
        }
    }
}
