#include "shell/TypedText.h"

#include "platform/MessageBoxService.h"
#include "shell/NumberText.h"

#include <optional>

namespace zerith {

QString commaToPoint(const QString &s)
{
    const qsizetype c = s.indexOf(QLatin1Char(','));
    if (c < 0)
        return s;
    QString result = s;
    result[c] = QLatin1Char('.');
    return result;
}

QString expandDateYear(const QString &s)
{
    const qsizetype p1 = s.indexOf(QLatin1Char('/'));
    const qsizetype p2 = s.indexOf(QLatin1Char('/'), p1 + 1); // with no first "/" this searches from the start
    const std::optional<qint16> year = roundToInt16(leadingNumber(QStringView(s).mid(p2 + 1)));

    QString working = s;
    if (year && *year < 100) {
        const int expanded = *year < 90 ? *year + 2000 : *year + 1900;
        working = s.left(p2 + 1) + QLatin1Char(' ') + QString::number(expanded);
    }
    const qsizetype blank = working.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        working.remove(blank, 1);
    return working;
}

qint16 dateMonth(const QString &s)
{
    constexpr qint16 NotAMonth = 13;
    const qsizetype p1 = s.indexOf(QLatin1Char('/'));
    if (p1 < 0)
        return NotAMonth;
    const qsizetype p2 = s.indexOf(QLatin1Char('/'), p1 + 1);
    if (p2 < 0)
        return NotAMonth;
    // Reading stops at the second "/", so this is the middle field.
    return roundToInt16(leadingNumber(QStringView(s).mid(p1 + 1))).value_or(NotAMonth);
}

bool checkTime(const QString &s)
{
    const qsizetype c = s.indexOf(QLatin1Char(':'));
    if (c < 0)
        return false;
    const std::optional<double> hours = numericValue(QStringView(s).left(c));
    if (!hours || *hours < 0 || *hours > 23)
        return false;
    const std::optional<double> minutes = numericValue(QStringView(s).mid(c + 1));
    return minutes && *minutes >= 0 && *minutes <= 59;
}

namespace {

// The text without the white space around it (as QStringView::trimmed leaves it), worked
// out in line: dates are read for every reading of a chart.
QStringView withoutSpaceAround(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].isSpace())
        ++from;
    while (to > from && text[to - 1].isSpace())
        --to;
    return text.sliced(from, to - from);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A date field: digits only, blanks around them allowed.
std::optional<int> dateField(QStringView text, qsizetype maxDigits)
{
    // Most fields are digits alone.
    const QStringView field = !text.isEmpty() && isDigit(text.front()) && isDigit(text.back())
        ? text
        : withoutSpaceAround(text);
    if (field.isEmpty() || field.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : field) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

std::optional<QDate> tryConvertDate(const QString &s)
{
    const QStringView text(s);
    // Most dates are digits and two "/" alone ("25/03/99"): read in one pass. Anything else
    // (blanks, other characters, another "/") is left to the general reading below.
    {
        int fields[3] = {0, 0, 0};
        int digits[3] = {0, 0, 0};
        int field = 0;
        bool plain = true;
        for (const QChar c : text) {
            if (isDigit(c)) {
                if (++digits[field] <= 4) // a longer field is no date field, and is not summed up
                    fields[field] = fields[field] * 10 + (c.unicode() - u'0');
            } else if (c == QLatin1Char('/') && field < 2) {
                ++field;
            } else {
                plain = false;
                break;
            }
        }
        if (plain && field == 2 && digits[0] > 0 && digits[0] <= 2 && digits[1] > 0 && digits[1] <= 2
            && digits[2] > 0 && digits[2] <= 4) {
            int year = fields[2];
            if (digits[2] <= 2)
                year += year < 30 ? 2000 : 1900; // the usual two-digit-year window of desktop systems
            else if (year < 100)
                return std::nullopt;
            const QDate date(year, fields[1], fields[0]);
            if (!date.isValid())
                return std::nullopt;
            return date;
        }
    }
    qsizetype p1 = 0;
    while (p1 < text.size() && text[p1] != QLatin1Char('/'))
        ++p1;
    qsizetype p2 = p1 + 1;
    while (p2 < text.size() && text[p2] != QLatin1Char('/'))
        ++p2;
    if (p2 >= text.size())
        return std::nullopt;
    const std::optional<int> day = dateField(text.first(p1), 2);
    const std::optional<int> month = dateField(text.sliced(p1 + 1, p2 - p1 - 1), 2);
    QStringView yearText = text.sliced(p2 + 1);
    if (!yearText.isEmpty() && !(isDigit(yearText.front()) && isDigit(yearText.back())))
        yearText = withoutSpaceAround(yearText);
    std::optional<int> year = dateField(yearText, 4);
    if (!day || !month || !year)
        return std::nullopt;
    if (yearText.size() <= 2)
        *year += *year < 30 ? 2000 : 1900; // the usual two-digit-year window of desktop systems
    else if (*year < 100)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

QDate convertDate(const QString &s, MessageBoxService &messages)
{
    if (const std::optional<QDate> date = tryConvertDate(s))
        return *date;
    messages.show(QStringLiteral("INVALID DATE(s)"), QStringLiteral("ERROR"), MessageIcon::Critical);
    return zeroDate();
}

} // namespace zerith
