#include "download/DownloadWindows.h"

#include "download/frmDownload.h"
#include "platform/qt/WindowRegistry.h"
#include "shell/WindowNames.h"

namespace zerith {

void registerDownloadWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::DownloadCenter, [&context] { return new frmDownload(context); });
}

} // namespace zerith
