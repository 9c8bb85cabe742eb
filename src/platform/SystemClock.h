#pragma once

#include "platform/ClockService.h"

namespace zerith {

// The computer's own clock, in local time.
class SystemClock final : public ClockService
{
public:
    QDate today() const override;
    QDateTime now() const override;
};

} // namespace zerith
