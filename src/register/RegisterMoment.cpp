/*
 * Reads and writes the register's moment text, "yyyy-MM-dd", "yyyy-MM-dd HH:mm" or "yyyy-MM-dd
 * HH:mm:ss", and reads an import's time of day into seconds since midnight. writeMomentText fills
 * a caller's char buffer by hand; readingMomentText and registerTimeText wrap it.
 * readRegisterMoment reads that output back, and parseRegisterTime turns it into a UTC QDateTime.
 * Seconds are written only when they are non-zero, and a text without them reads as zero seconds,
 * so a moment comes back unchanged.
 */
#include "register/RegisterMoment.h"

namespace zerith {

namespace {

// The number the digits give; -1 when a character is no digit or there is none.
int digitsValue(QStringView digits)
{
    // For example, "07" gives 7 and "7a" gives -1; callers test for -1 along with their ranges.
    if (digits.isEmpty())
        return -1;
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<int> readTimeOfDay(QStringView text)
{
    // Made by hand: an import reads one for each of its readings.
    text = text.trimmed();
    // An AM or PM suffix needs at least one character before it, so "PM" alone is read as 24-hour
    // text and then fails the colon test.
    enum class Clock { TwentyFour, Am, Pm } clock = Clock::TwentyFour;
    if (text.size() > 2) {
        const QStringView suffix = text.last(2);
        if (suffix.compare(u"AM", Qt::CaseInsensitive) == 0)
            clock = Clock::Am;
        else if (suffix.compare(u"PM", Qt::CaseInsensitive) == 0)
            clock = Clock::Pm;
        if (clock != Clock::TwentyFour)
            text = text.chopped(2).trimmed();
    }
    // H:mm or HH:mm, then :ss or nothing.
    const qsizetype colon = text.indexOf(u':');
    // One or two hour digits: "7:05" and "19:05" pass, while ":05" and "123:05" do not.
    if (colon != 1 && colon != 2)
        return std::nullopt;
    int hours = digitsValue(text.left(colon));
    QStringView rest = text.sliced(colon + 1);
    // Two characters for the minutes, or five for "mm:ss"; "7:5" and "7:05:1" are refused.
    if (rest.size() != 2 && rest.size() != 5)
        return std::nullopt;
    const int minutes = digitsValue(rest.left(2));
    int seconds = 0;
    if (rest.size() == 5) {
        if (rest[2] != u':')
            return std::nullopt;
        seconds = digitsValue(rest.sliced(3));
    }
    if (minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    if (clock == Clock::TwentyFour) {
        if (hours < 0 || hours > 23)
            return std::nullopt;
    } else {
        // 12 AM is midnight, 12 PM noon.
        if (hours < 1 || hours > 12)
            return std::nullopt;
        // "7:05 PM" gives hours 19 and (19·60+5)·60 = 68700 seconds; "12:30 AM" gives hours 0 and
        // 1800 seconds.
        hours = hours % 12 + (clock == Clock::Pm ? 12 : 0);
    }
    return (hours * 60 + minutes) * 60 + seconds;
}

qsizetype writeMomentText(QDate date, std::optional<int> secondsOfDay, char *text)
{
    // Made by hand: an import makes one for each of its readings, and Qt's date formatting
    // costs some microseconds a text.
    const auto put = [text](int at, int value, int digits) {
        // Writes exactly `digits` characters from the right, the low digits of the value,
        // zero-padded: put(11, 7, 2) writes "07".
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    // Without a time, only the ten date characters are written. No terminator is written, so
    // callers rely on the returned length.
    if (!secondsOfDay)
        return 10;
    text[10] = ' ';
    put(11, *secondsOfDay / 3600, 2);
    text[13] = ':';
    put(14, *secondsOfDay / 60 % 60, 2);
    // A time on a whole minute stops at 16 characters: 68700 seconds writes "19:05", while 68745
    // writes "19:05:45" and returns 19.
    if (*secondsOfDay % 60 == 0)
        return 16;
    text[16] = ':';
    put(17, *secondsOfDay % 60, 2);
    return 19;
}

QString readingMomentText(QDate date, QStringView timeOfDay)
{
    // MomentTextSize must hold the 19 characters of the longest form.
    char text[MomentTextSize];
    // An unreadable time of day becomes nullopt, so the text falls back to the date alone.
    const qsizetype size = writeMomentText(date, readTimeOfDay(timeOfDay), text);
    return QString::fromLatin1(text, size);
}

QString registerTimeText(const QDateTime &moment, bool timeKnown)
{
    const QTime time = moment.time();
    char text[MomentTextSize];
    // Milliseconds are dropped, and the time is taken as the QDateTime holds it, without
    // converting its zone.
    const qsizetype size = writeMomentText(
        moment.date(),
        timeKnown ? std::optional<int>(time.hour() * 3600 + time.minute() * 60 + time.second()) : std::nullopt, text);
    return QString::fromLatin1(text, size);
}

std::optional<RegisterMoment> readRegisterMoment(QStringView text)
{
    text = text.trimmed();
    // yyyy-MM-dd, then " HH:mm" or "THH:mm" when the time of day is known, and ":ss" when its
    // seconds are given.
    if (text.size() != 10 && text.size() != 16 && text.size() != 19)
        return std::nullopt;
    // The characters sit at fixed positions: the date's dashes at 4 and 7, the separator at 10,
    // and the colons at 13 and 16.
    if (text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const int year = digitsValue(text.sliced(0, 4)), month = digitsValue(text.sliced(5, 2)),
              day = digitsValue(text.sliced(8, 2));
    RegisterMoment moment;
    // QDate rejects a day such as the 30th of February, and a -1 from a bad digit also makes an
    // invalid date; both are refused by the same test.
    moment.date = QDate(year, month, day);
    if (year < 0 || month < 0 || day < 0 || !moment.date.isValid())
        return std::nullopt;
    if (text.size() == 10)
        return moment;
    // Both ' ' and 'T' are read, although writeMomentText writes only ' '.
    if ((text[10] != u' ' && text[10] != u'T') || text[13] != u':' || (text.size() == 19 && text[16] != u':'))
        return std::nullopt;
    const int hours = digitsValue(text.sliced(11, 2)), minutes = digitsValue(text.sliced(14, 2));
    // A 16-character text has no seconds and reads as second 0.
    const int seconds = text.size() == 19 ? digitsValue(text.sliced(17, 2)) : 0;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    moment.seconds = (hours * 60 + minutes) * 60 + seconds;
    moment.timeKnown = true;
    return moment;
}

std::optional<QDateTime> parseRegisterTime(const QString &text, bool *timeKnown)
{
    const std::optional<RegisterMoment> moment = readRegisterMoment(text);
    if (!moment)
        return std::nullopt;
    // timeKnown may be null when the caller does not need it; a date alone gives midnight.
    if (timeKnown)
        *timeKnown = moment->timeKnown;
    // The moment is taken as UTC; seconds stay below 86400 here, so addSecs never wraps past
    // midnight.
    return QDateTime(moment->date, QTime(0, 0).addSecs(moment->seconds), Qt::UTC);
}

} // namespace zerith
