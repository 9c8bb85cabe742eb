/*
 * Builds JSON text by joining strings, without a JSON library. string escapes a text, and number
 * keeps the shown digits or gives null with a reason. object and array put one member or item on
 * each line, and indented pushes every nested value two blanks further right, so depth adds up one
 * level at a time.
 */
#include "cli/CliJson.h"

#include <QRegularExpression>

namespace zerith::CliJson {

namespace {

// Each line of a nested value moves two blanks to the right.
QString indented(const QString &json)
{
    return QString(json).replace(QLatin1Char('\n'), QLatin1String("\n  "));
}

// An empty list gives {} or [] on one line. Otherwise each line goes two blanks in, the lines are
// joined by a comma and a line end, and the closing mark stands alone at the left.
QString block(QChar open, const QStringList &lines, QChar close)
{
    if (lines.isEmpty())
        return QString(open) + close;
    return QString(open) + QLatin1String("\n  ") + lines.join(QLatin1String(",\n  ")) + u'\n' + close;
}

} // namespace

QString string(const QString &text)
{
    QString json = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            json += QLatin1String("\\\"");
            break;
        case '\\':
            json += QLatin1String("\\\\");
            break;
        case '\n':
            json += QLatin1String("\\n");
            break;
        case '\r':
            json += QLatin1String("\\r");
            break;
        case '\t':
            json += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                json += c;
        }
    }
    return json + u'"';
}

bool isNumber(const QString &shown)
{
    // Leading zeros, a bare trailing point, a leading plus, Inf and NaN do not match, so "0744" or
    // "744." give null and a reason.
    static const QRegularExpression jsonNumber(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    return jsonNumber.match(shown.trimmed()).hasMatch();
}

Members number(const QString &name, const QString &shown)
{
    if (isNumber(shown))
        return {{name, shown.trimmed()}};
    const QString reason = shown.trimmed();
    return {{name, Null},
            {name + QStringLiteral("Reason"), string(reason.isEmpty() ? QStringLiteral("empty") : reason)}};
}

QString integer(qint64 value)
{
    return QString::number(value);
}

QString boolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString object(const Members &members)
{
    QStringList lines;
    for (const auto &[name, value] : members)
        lines << string(name) + QLatin1String(": ") + indented(value);
    return block(u'{', lines, u'}');
}

QString array(const QStringList &items)
{
    QStringList lines;
    for (const QString &item : items)
        lines << indented(item);
    return block(u'[', lines, u']');
}

} // namespace zerith::CliJson
