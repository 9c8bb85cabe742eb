/*
 * Registers a factory under the download center's window name that builds a DownloadWindow on the
 * shared app context.
 */
#include "download/DownloadWindows.h"

#include "download/DownloadWindow.h"
#include "frame/WindowNames.h"
#include "platform/qt/WindowRegistry.h"

namespace zerith {

void registerDownloadWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::DownloadCenter, [&context] { return new DownloadWindow(context); });
}

} // namespace zerith
