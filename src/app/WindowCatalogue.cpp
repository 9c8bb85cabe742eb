#include "app/WindowCatalogue.h"

#include "alloy/AlloyWindows.h"
#include "chart/ChartWindows.h"
#include "coupon/CouponWindows.h"
#include "datafile/DataFileWindows.h"
#include "download/DownloadWindows.h"
#include "help/HelpWindows.h"
#include "platform/qt/WindowRegistry.h"
#include "shell/WindowNames.h"
#include "shell/frmSelection.h"
#include "shell/frmSplash.h"

namespace zerith {

void registerWindows(AppContext &context)
{
    WindowRegistry &windows = context.windows;
    windows.registerWindow(WindowNames::Splash, [&context] { return new frmSplash(context); });
    windows.registerWindow(WindowNames::MainMenu, [&context] { return new frmSelection(context); });
    registerDataFileWindows(context);
    registerDownloadWindows(context);
    registerChartWindows(context);
    registerCouponWindows(context);
    registerAlloyWindows(context);
    registerHelpWindows(context);
}

} // namespace zerith
