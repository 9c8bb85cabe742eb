#pragma once

#include "frame/AppContext.h"

namespace zerith {

// Registers the coupon worksheet window.
void registerCouponWindows(AppContext &context);

} // namespace zerith
