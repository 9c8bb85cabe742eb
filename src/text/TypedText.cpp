#include "text/TypedText.h"

#include "platform/MessageBoxService.h"
#include "text/NumberText.h"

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

QString expandTypedDateYear(const QString &s)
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

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A date field: digits only, blanks around them allowed.
std::optional<int> dateField(QStringView text, qsizetype maxDigits)
{
    const QStringView field = text.trimmed();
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

// The date of a day, a month and a year read from a text: a year of one or two digits in the
// two-digit-year window of today's desktop systems (1950-2049: a logger's readings of the
// next decades stay after this one's), a longer one from 100 on.
std::optional<QDate> dateOf(int day, int month, int year, qsizetype yearDigits)
{
    if (yearDigits <= 2)
        year += year < 50 ? 2000 : 1900;
    else if (year < 100)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

std::optional<QDate> tryConvertDataFileDate(const QString &s)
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
        if (plain && field == 2 && digits[0] > 0 && digits[0] <= 2 && digits[1] > 0 && digits[1] <= 2 && digits[2] > 0
            && digits[2] <= 4)
            return dateOf(fields[0], fields[1], fields[2], digits[2]);
    }
    const qsizetype p1 = text.indexOf(QLatin1Char('/'));
    if (p1 < 0)
        return std::nullopt;
    const qsizetype p2 = text.indexOf(QLatin1Char('/'), p1 + 1);
    if (p2 < 0)
        return std::nullopt;
    const std::optional<int> day = dateField(text.left(p1), 2);
    const std::optional<int> month = dateField(text.mid(p1 + 1, p2 - p1 - 1), 2);
    const QStringView yearText = text.mid(p2 + 1).trimmed();
    const std::optional<int> year = dateField(yearText, 4);
    if (!day || !month || !year)
        return std::nullopt;
    return dateOf(*day, *month, *year, yearText.size());
}

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

QDate convertDataFileDate(const QString &s, MessageBoxService &messages)
{
    if (const std::optional<QDate> date = tryConvertDataFileDate(s))
        return *date;
    messages.show(QStringLiteral("INVALID DATE(s)"), QStringLiteral("ERROR"), MessageIcon::Critical);
    return zeroDate();
}

} // namespace zerith
