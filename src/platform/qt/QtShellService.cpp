/*
 * Opens an address with the desktop's handler, after a strict parse that also refuses any address
 * without a scheme.
 */
#include "platform/qt/QtShellService.h"

#include <QDesktopServices>
#include <QUrl>

namespace zerith {

bool QtShellService::openAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace zerith
