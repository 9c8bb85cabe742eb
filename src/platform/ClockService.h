#pragma once

#include <QDate>
#include <QDateTime>

namespace zerith {

// Today's date and the time now.
class ClockService
{
public:
    virtual ~ClockService() = default;
    virtual QDate today() const = 0;
    virtual QDateTime now() const = 0;
};

} // namespace zerith
