#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// A reading's moment as the register keeps it: its day, and its time of day to the second when
// its file gave one. As text "2026-03-25", "2026-03-25 08:00", or "2026-03-25 08:00:30" when the
// seconds are not zero: texts that sort as their moments do, compared byte by byte in either
// database, and the same for a reading whether its file wrote "08:00" or "08:00:00".
namespace zerith {

// The time of day a data file writes after a reading's date, in seconds since midnight:
// "8:00", "08:00" or "08:00:00", on a 24-hour clock, or on a 12-hour one with "AM" or "PM"
// after it ("8:00 PM", "08:00:15pm"). Nothing for any other text.
std::optional<int> readTimeOfDay(QStringView text);

// The longest moment text, in characters.
inline constexpr qsizetype MomentTextSize = 19;
// Writes the moment text of a day and a time of day (seconds since midnight; none when the file
// gave none) into `text`, which holds MomentTextSize characters; gives its length.
qsizetype writeMomentText(QDate date, std::optional<int> secondsOfDay, char *text);

// A reading's moment as the register keeps it and the command line prints it, and back.
QString registerTimeText(const QDateTime &moment, bool timeKnown = true);
std::optional<QDateTime> parseRegisterTime(const QString &text, bool *timeKnown = nullptr);
// The same text read as its day and second of the day, without a date-time object.
struct RegisterMoment
{
    QDate date;
    int seconds = 0; // since midnight
    bool timeKnown = false;
};
std::optional<RegisterMoment> readRegisterMoment(QStringView text);
// The moment text of a data file's reading: its date, and the time of day the file gives
// after it when it is one (readTimeOfDay).
QString readingMomentText(QDate date, QStringView timeOfDay);

} // namespace zerith
