/*
 * Answers the clock service from Qt's current local date and time.
 */
#include "platform/SystemClock.h"

namespace zerith {

QDate SystemClock::today() const
{
    return QDate::currentDate();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace zerith
