/*
 * Fills the context's window registry with a factory for each window name. It first sets the
 * program icon for the whole application, then registers the splash and main menu here. Each
 * subsystem then registers its own windows through its own function.
 */
#include "app/WindowCatalogue.h"

#include "alloy/AlloyWindows.h"
#include "chart/ChartWindows.h"
#include "coupon/CouponWindows.h"
#include "datafile/DataFileWindows.h"
#include "download/DownloadWindows.h"
#include "frame/Artwork.h"
#include "frame/MainMenuWindow.h"
#include "frame/SplashWindow.h"
#include "frame/WindowNames.h"
#include "help/HelpWindows.h"
#include "platform/qt/WindowRegistry.h"
#include "register/RegisterWindows.h"

#include <QGuiApplication>

namespace zerith {

void registerWindows(AppContext &context, ChartDefaults &chartDefaults)
{
    // Every window and dialog carries the program's icon (a window without one of its own
    // shows the application's).
    QGuiApplication::setWindowIcon(Artwork::programIcon());
    WindowRegistry &windows = context.windows;
    // The factories capture context and chartDefaults by reference, so both must outlive the
    // registry; each call of a factory makes a new window.
    windows.registerWindow(WindowNames::Splash,
                           [&context, &chartDefaults] { return new SplashWindow(context, chartDefaults); });
    windows.registerWindow(WindowNames::MainMenu, [&context] { return new MainMenuWindow(context); });
    registerDataFileWindows(context);
    registerDownloadWindows(context);
    registerChartWindows(context, chartDefaults);
    registerCouponWindows(context);
    registerAlloyWindows(context);
    registerHelpWindows(context);
    registerRegisterWindows(context);
}

} // namespace zerith
