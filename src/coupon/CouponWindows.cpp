#include "coupon/CouponWindows.h"

#include "coupon/FrmCorCal.h"
#include "shell/WindowNames.h"

namespace zerith {

void registerCouponWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::CouponWorksheet, [&context] { return new FrmCorCal(context); });
}

} // namespace zerith
