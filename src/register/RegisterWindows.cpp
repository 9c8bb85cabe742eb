/*
 * Makes the probe register a named window of the application, opened on the user's default
 * register, and routes AppContext::addToRegister through it: the window is shown (made if needed)
 * and the files are imported into the register it has open.
 */
#include "register/RegisterWindows.h"

#include "frame/WindowNames.h"
#include "platform/qt/WindowRegistry.h"
#include "register/RegisterWindow.h"

namespace zerith {

void registerRegisterWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::ProbeRegister, [&context] {
        RegisterLocation location;
        location.path = defaultRegisterPath();
        return new RegisterWindow(context, location);
    });
    // Nothing is imported when the shown window is not a RegisterWindow.
    context.addToRegister = [&context](const QStringList &paths) {
        if (auto *window = qobject_cast<RegisterWindow *>(context.windows.show(WindowNames::ProbeRegister)))
            window->importFiles(paths);
    };
}

} // namespace zerith
