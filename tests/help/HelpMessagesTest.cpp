// The messages the help document quotes are messages the program has.
//
// The help's source marks every message, question and prompt it quotes as [text]{.message}
// (see the comment at the top of resources/help/help.md): a line break of the message is a
// hard line break, two blanks are written "\ \ ", and a part the program fills in (a number,
// a date, a file name) is in italics. Each fixed part of a quoted message, that is each part
// between the filled-in ones, must be a whole string literal of the program's sources, as the
// compiler sees it: adjacent literals joined, escapes such as \r\n resolved, comments left
// out. Line breaks at either end of a part or a literal do not count, so that a message shown
// with a file name on the lines below it can be quoted by its first line.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// --- The string literals of C++ source text ---------------------------------------------------

// Reads the string literals of C++ source text: comments and character literals are passed
// over, raw strings taken as they stand, adjacent literals joined into one.
class LiteralScanner
{
public:
    explicit LiteralScanner(const QString &source)
        : m_s(source)
    {
    }

    QStringList literals()
    {
        QStringList found;
        while (m_i < m_s.size()) {
            if (skipComment())
                continue;
            const QChar c = m_s[m_i];
            if (c == u'"') {
                found << joinedLiteral();
            } else if (c == u'\'' && encodingPrefixes().contains(identifierBefore(m_i))) {
                skipCharacterLiteral(); // and not a digit separator, as in 1'000
            } else {
                ++m_i;
            }
        }
        return found;
    }

private:
    static const QStringList &encodingPrefixes()
    {
        static const QStringList prefixes {QString(), QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"),
                                           QStringLiteral("L")};
        return prefixes;
    }

    // The letters, digits and underscores right before `at`.
    QString identifierBefore(qsizetype at) const
    {
        qsizetype start = at;
        while (start > 0 && isIdentifierChar(m_s[start - 1]))
            --start;
        return m_s.mid(start, at - start);
    }

    bool skipComment()
    {
        if (m_s.mid(m_i, 2) == QLatin1String("//")) {
            const qsizetype end = m_s.indexOf(u'\n', m_i);
            m_i = end < 0 ? m_s.size() : end + 1;
            return true;
        }
        if (m_s.mid(m_i, 2) == QLatin1String("/*")) {
            const qsizetype end = m_s.indexOf(QLatin1String("*/"), m_i + 2);
            m_i = end < 0 ? m_s.size() : end + 2;
            return true;
        }
        return false;
    }

    void skipCharacterLiteral()
    {
        ++m_i;
        while (m_i < m_s.size() && m_s[m_i] != u'\'' && m_s[m_i] != u'\n')
            m_i += m_s[m_i] == u'\\' ? 2 : 1;
        ++m_i;
    }

    // The literal at the quote m_i is on, with the literals right after it (only blanks,
    // comments and an encoding prefix between) joined on; moves past them all.
    QString joinedLiteral()
    {
        QString text = literal();
        for (;;) {
            const qsizetype end = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isSpace() || skipComment())) {
                if (m_i < m_s.size() && m_s[m_i].isSpace())
                    ++m_i;
            }
            qsizetype quote = m_i;
            while (quote < m_s.size() && quote - m_i < 3 && isIdentifierChar(m_s[quote]))
                ++quote;
            const QString prefix = m_s.mid(m_i, quote - m_i);
            if (quote >= m_s.size() || m_s[quote] != u'"'
                || !(encodingPrefixes().contains(prefix) || prefix.endsWith(u'R'))) {
                m_i = end;
                return text;
            }
            m_i = quote;
            text += literal();
        }
    }

    // The literal at the quote m_i is on, escapes resolved; moves past it.
    QString literal()
    {
        const QString prefix = identifierBefore(m_i);
        if (prefix.endsWith(u'R') && encodingPrefixes().contains(prefix.chopped(1))) {
            const qsizetype open = m_s.indexOf(u'(', m_i);
            const QString closing = u')' + m_s.mid(m_i + 1, open - m_i - 1) + u'"';
            const qsizetype end = m_s.indexOf(closing, open);
            m_i = end < 0 ? m_s.size() : end + closing.size();
            return m_s.mid(open + 1, end - open - 1);
        }
        QString text;
        ++m_i;
        while (m_i < m_s.size() && m_s[m_i] != u'"' && m_s[m_i] != u'\n') {
            if (m_s[m_i] == u'\\' && m_i + 1 < m_s.size())
                text += escaped();
            else
                text += m_s[m_i++];
        }
        ++m_i;
        return text;
    }

    // The character of the escape sequence at m_i; moves past it.
    QString escaped()
    {
        const QChar e = m_s[m_i + 1];
        m_i += 2;
        auto number = [this](int base, qsizetype most) {
            auto isDigit = [base](QChar d) {
                const char16_t u = d.unicode();
                if (base == 8)
                    return u >= u'0' && u <= u'7';
                return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
            };
            qsizetype length = 0;
            while (length < most && m_i + length < m_s.size() && isDigit(m_s[m_i + length]))
                ++length;
            const char32_t value = m_s.mid(m_i, length).toUInt(nullptr, base);
            m_i += length;
            return QString::fromUcs4(&value, 1);
        };
        switch (e.unicode()) {
        case 'n':
            return QStringLiteral("\n");
        case 'r':
            return QStringLiteral("\r");
        case 't':
            return QStringLiteral("\t");
        case 'a':
            return QStringLiteral("\a");
        case 'b':
            return QStringLiteral("\b");
        case 'f':
            return QStringLiteral("\f");
        case 'v':
            return QStringLiteral("\v");
        case 'x':
            return number(16, 8);
        case 'u':
            return number(16, 4);
        case 'U':
            return number(16, 8);
        default:
            if (e >= u'0' && e <= u'7') {
                --m_i;
                return number(8, 3);
            }
            return QString(e); // \" \' \\ \?
        }
    }

    const QString &m_s;
    qsizetype m_i = 0;
};

QStringList stringLiterals(const QString &source)
{
    return LiteralScanner(source).literals();
}

// --- The messages quoted in the help's Markdown -------------------------------------------------

// A line break as the message box shows it, whichever way it is written.
QString withPlainLineBreaks(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// A fixed part as it is compared: line breaks unified, none at either end.
QString comparable(const QString &part)
{
    QString text = withPlainLineBreaks(part);
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u'\n')
        ++start;
    while (end > start && text[end - 1] == u'\n')
        --end;
    return text.mid(start, end - start);
}

// The fixed parts of a message span's Markdown content, in order: the parts in italics (what
// the program fills in) separate them. As Markdown reads it, blanks and line ends in the
// source make one blank, a backslash at the end of a line is a line break of the message
// ("\r\n"), and a backslash before another character writes that character ("\ " a blank).
// Nothing when an italic part is not closed.
std::optional<QStringList> messageParts(const QString &markdown)
{
    QStringList parts {QString()};
    bool filledIn = false;
    bool blank = false; // blanks seen since the last character written
    auto put = [&](const QString &text) {
        if (blank && (parts.size() > 1 || !parts.last().isEmpty()))
            parts.last() += u' ';
        blank = false;
        parts.last() += text;
    };
    for (qsizetype i = 0; i < markdown.size(); ++i) {
        const QChar c = markdown[i];
        if (c == u'\\' && i + 1 < markdown.size()) {
            const QChar next = markdown[++i];
            if (filledIn)
                continue;
            if (next == u'\n') {
                blank = false; // blanks before a line break are not shown
                put(QStringLiteral("\r\n"));
                while (i + 1 < markdown.size() && (markdown[i + 1] == u' ' || markdown[i + 1] == u'\t'))
                    ++i; // the next line's indent
            } else {
                put(QString(next));
            }
        } else if (c == u'*') {
            if (!filledIn) {
                put(QString()); // a blank before the filled-in part is shown
                parts << QString();
            }
            blank = false;
            filledIn = !filledIn;
        } else if (c.isSpace()) {
            blank = !filledIn;
        } else if (!filledIn) {
            put(QString(c));
        }
    }
    if (filledIn)
        return std::nullopt;
    return parts;
}

struct QuotedMessage
{
    int line = 0; // in the Markdown source
    QString markdown; // the span's content as written
    QStringList parts; // its fixed parts; empty when the span is malformed
};

// Every [text]{.message} span of the help's Markdown, outside HTML comments.
std::vector<QuotedMessage> quotedMessages(QString markdown)
{
    // Comments become blanks of the same length, so that line numbers stay right.
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &m : comment.globalMatch(markdown)) {
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i) {
            if (markdown[i] != u'\n')
                markdown[i] = u' ';
        }
    }
    std::vector<QuotedMessage> found;
    const QLatin1String marker("]{.message}");
    for (qsizetype end = markdown.indexOf(marker); end >= 0; end = markdown.indexOf(marker, end + 1)) {
        // The bracket that opens the span: the nearest one not escaped and not closed again.
        qsizetype open = end - 1;
        int depth = 0;
        for (; open >= 0; --open) {
            const bool escaped = open > 0 && markdown[open - 1] == u'\\';
            if (markdown[open] == u']' && !escaped)
                ++depth;
            else if (markdown[open] == u'[' && !escaped && depth-- == 0)
                break;
        }
        QuotedMessage message;
        message.line = int(markdown.left(qMax<qsizetype>(open, 0)).count(u'\n')) + 1;
        if (open < 0) {
            message.markdown = markdown.mid(qMax<qsizetype>(0, end - 40), 40);
        } else {
            message.markdown = markdown.mid(open + 1, end - open - 1);
            message.parts = messageParts(message.markdown).value_or(QStringList());
        }
        found.push_back(message);
    }
    return found;
}

// The texts a fixed part may be: every literal, and every piece of a literal between the
// places QString::arg fills in (%1 to %9).
QSet<QString> programTexts(const QStringList &literals)
{
    static const QRegularExpression argument(QStringLiteral("%[1-9]"));
    QSet<QString> texts;
    for (const QString &literal : literals) {
        texts.insert(comparable(literal));
        for (const QString &piece : literal.split(argument))
            texts.insert(comparable(piece));
    }
    return texts;
}

// The quoted messages that are not texts of the program, each as "line: markdown".
QStringList unknownMessages(const std::vector<QuotedMessage> &messages, const QSet<QString> &texts)
{
    QStringList unknown;
    for (const QuotedMessage &message : messages) {
        // At least one fixed part, and every one a text of the program.
        bool known = false;
        for (const QString &part : message.parts) {
            const QString fixed = comparable(part);
            if (fixed.isEmpty())
                continue;
            known = texts.contains(fixed);
            if (!known)
                break;
        }
        if (!known)
            unknown << QStringLiteral("%1: %2").arg(message.line).arg(message.markdown);
    }
    return unknown;
}

QStringList programSourceLiterals()
{
    QStringList literals;
    QDirIterator files(QStringLiteral(ZERITH_SOURCES), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        literals << stringLiterals(readText(files.next()));
    return literals;
}

const QString HelpSource = QStringLiteral(ZERITH_RESOURCES "/help/help.md");

} // namespace

TEST(HelpMessages, SourceLiteralsAreReadAsTheCompilerJoinsThem)
{
    const struct
    {
        const char *source;
        QStringList literals;
    } cases[] = {
        {R"cpp(show(QStringLiteral("Line one.\r\n" "Line two."));)cpp", {QStringLiteral("Line one.\r\nLine two.")}},
        {R"cpp(QStringLiteral("A "
                   // a comment between joined literals
                   "split" /* and another */ " text")cpp",
         {QStringLiteral("A split text")}},
        {R"cpp(QStringLiteral("Rate = ") + rate + QStringLiteral(" mpy"))cpp",
         {QStringLiteral("Rate = "), QStringLiteral(" mpy")}},
        {R"cpp(x = "kept"; // "in a comment"
               /* "in a block comment" */)cpp",
         {QStringLiteral("kept")}},
        {R"cpp(c == '"' || c == '\'' ? "after quotes" : "")cpp", {QStringLiteral("after quotes"), QString()}},
        {R"cpp(n = 1'000; s = "after a digit separator";)cpp", {QStringLiteral("after a digit separator")}},
        {R"cpp(f("tab\there \"q\" back\\slash \x41\101\u00e9");)cpp",
         {QStringLiteral("tab\there \"q\" back\\slash AA\u00e9")}},
        {"s = u\"wide \" u8\"and narrow\"; r = R\"x(raw \"text\" \\n)x\";",
         {QStringLiteral("wide and narrow"), QStringLiteral("raw \"text\" \\n")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(stringLiterals(QString::fromUtf8(c.source)), c.literals);
    }
}

TEST(HelpMessages, QuotedMessagesAreReadAsTheHelpShowsThem)
{
    const struct
    {
        const char *markdown;
        std::optional<QStringList> parts;
    } cases[] = {
        {"Can't zoom on a single data point!", QStringList {QStringLiteral("Can't zoom on a single data point!")}},
        // A source line break is a blank; a backslash at the end of a line is the message's.
        {"A message wrapped\n  in the source", QStringList {QStringLiteral("A message wrapped in the source")}},
        {"The percentage does not add up to 100%\\\n  Please check your figures!",
         QStringList {QStringLiteral("The percentage does not add up to 100%\r\nPlease check your figures!")}},
        {"Invalid Entry!\\ \\ Percent", QStringList {QStringLiteral("Invalid Entry!  Percent")}},
        {"Rate = *18.25* mpy\\\n   from *2000-03-14* to *2000-04-13*",
         QStringList {QStringLiteral("Rate = "), QStringLiteral(" mpy\r\nfrom "), QStringLiteral(" to "), QString()}},
        {"Updated: *name*", QStringList {QStringLiteral("Updated: "), QString()}},
        {"*70*\\\n*Permission denied*.", QStringList {QString(), QStringLiteral("\r\n"), QStringLiteral(".")}},
        {"Escaped \\*stars\\* stay", QStringList {QStringLiteral("Escaped *stars* stay")}},
        {"An *unclosed part", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(messageParts(QString::fromUtf8(c.markdown)), c.parts);
    }

    const std::vector<QuotedMessage> found = quotedMessages(QStringLiteral(
        "<!-- [In a comment]{.message} -->\nSee [First]{.message} and\n[a [link](x) inside\\\nit]{.message}."));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[0].parts, QStringList {QStringLiteral("First")});
    EXPECT_EQ(found[1].line, 3);
    EXPECT_EQ(found[1].parts, QStringList {QStringLiteral("a [link](x) inside\r\nit")});
}

TEST(HelpMessages, AMessageTheProgramDoesNotHaveIsReported)
{
    const QSet<QString> texts = programTexts(stringLiterals(QStringLiteral(R"cpp(
        show(QStringLiteral("Can't zoom on a single data point!"));
        show(QStringLiteral("A calculation error occurred.  Please\r\n"
                            "check your entries and calculate again."));
        show(QStringLiteral("Corrosion Rate = ") + rate + QStringLiteral(" mpy\r\nfrom ") + from
             + QStringLiteral(" to ") + to);
        show(QStringLiteral("There was an error writing to the file:\r\n\r\n") + path);
        show(QStringLiteral("Error# %1\r\n%2").arg(number).arg(reason));
    )cpp")));
    const struct
    {
        const char *markdown;
        bool known;
    } cases[] = {
        {"Can't zoom on a single data point!", true},
        {"Can't zoom on a single data point", false}, // a changed text
        {"Can’t zoom on a single data point!", false}, // a typographic apostrophe
        {"Can't zoom on a single\\\ndata point!", false}, // a line break the program has not
        {"A calculation error occurred.\\ \\ Please\\\ncheck your entries and calculate again.", true},
        {"A calculation error occurred. Please check your entries and calculate again.", false}, // flattened
        {"A calculation error occurred.\\ \\ Please", false}, // one line of two
        {"zoom on a single", false}, // a piece of a text
        {"Corrosion Rate = *18.25* mpy\\\nfrom *2000-03-14* to *2000-04-13*", true},
        {"Corrosion Rate = *18.25* mpy from *2000-03-14* to *2000-04-13*", false},
        {"There was an error writing to the file:", true}, // the file's name follows below
        {"Error# *70*\\\n*Permission denied*", true},
        {"An *unclosed part", false},
        {"*Nothing but a filled-in part*", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.markdown);
        const std::vector<QuotedMessage> messages
            = quotedMessages(QLatin1Char('[') + QString::fromUtf8(c.markdown) + QLatin1String("]{.message}"));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(unknownMessages(messages, texts).isEmpty(), c.known);
    }
}

TEST(HelpMessages, EveryMessageTheHelpQuotesIsOneTheProgramHas)
{
    const QString help = readText(HelpSource);
    ASSERT_FALSE(help.isEmpty()) << HelpSource.toStdString();
    const std::vector<QuotedMessage> messages = quotedMessages(help);
    ASSERT_FALSE(messages.empty());
    const QStringList literals = programSourceLiterals();
    ASSERT_FALSE(literals.isEmpty());

    const QStringList unknown = unknownMessages(messages, programTexts(literals));
    EXPECT_TRUE(unknown.isEmpty()) << "Quoted in " << HelpSource.toStdString()
                                   << " but not a text of the program (line: message):\n"
                                   << unknown.join(QLatin1Char('\n')).toStdString();

    // The marks themselves: a class the conversion does not know would leave a message
    // unchecked and unquoted.
    static const QRegularExpression attribute(QStringLiteral("\\{\\.([A-Za-z-]+)\\}"));
    for (const QRegularExpressionMatch &m : attribute.globalMatch(help))
        EXPECT_TRUE(m.captured(1) == QLatin1String("message") || m.captured(1) == QLatin1String("plain"))
            << m.captured(0).toStdString();
}
