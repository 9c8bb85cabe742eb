#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace zerith {

class MessageBoxService;

// The text helpers every workspace calls on text typed by the user or read from a data
// file. Dates are day/month/year texts with "/" between the fields; times are "hh:mm".

// Replaces the first "," of a number text by "." (only the first: "1,234,5" gives
// "1.234,5"), so that a number typed with a decimal comma reads correctly.
QString commaToPoint(const QString &s);

// The coupon worksheet's rule for a date typed into a field: a two-digit year of a
// day/month/year text is expanded, below 90 to 20xx, 90 to 99 to 19xx ("5/12/99" gives
// "5/12/1999", "5/12/07" gives "5/12/2007"); a year of 100 or more, or one too large to read,
// is left alone. The first blank of the result is removed.
QString expandTypedDateYear(const QString &s);

// The number between the first and the second "/" of a date text ("25/12/99" gives 12).
// A text with fewer than two "/", or a field too large to read, gives 13, which no caller
// accepts as a month.
qint16 dateMonth(const QString &s);

// True for a 24-hour "h:mm" time: hours 0 to 23 and minutes 0 to 59, each a number as a
// whole ("7:05", "23:59", " 9:30"; not "24:00", "9:60", "9:", "9h30", "12:30:15").
bool checkTime(const QString &s);

// The date of a day/month/year text as a data file holds it ("25/12/99" gives 25 December
// 1999; two-digit years 00-49 are 2000-2049 and 50-99 are 1950-1999, the window of today's
// desktop systems). A text that is not such a date shows
// "INVALID DATE(s)" and gives the zero date, 30 December 1899.
QDate convertDataFileDate(const QString &s, MessageBoxService &messages);

// convertDataFileDate without the message: nothing for a text that is not a date.
std::optional<QDate> tryConvertDataFileDate(const QString &s);

// The date a failed conversion gives.
QDate zeroDate();

} // namespace zerith
