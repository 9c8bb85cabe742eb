/*
 * Registers the coupon worksheet window under its name, built from the shared application context
 * when requested.
 */
#include "coupon/CouponWindows.h"

#include "coupon/CouponWindow.h"
#include "frame/WindowNames.h"

namespace zerith {

void registerCouponWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::CouponWorksheet, [&context] { return new CouponWindow(context); });
}

} // namespace zerith
