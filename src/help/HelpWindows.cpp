#include "help/HelpWindows.h"

#include "help/HelpWindow.h"
#include "help/AboutBox.h"
#include "platform/qt/WindowRegistry.h"
#include "frame/WindowNames.h"

namespace zerith {

void registerHelpWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::Help, [&context] { return new HelpWindow(context); });
    context.windows.registerWindow(WindowNames::About, [&context] { return new AboutBox(context); });
}

} // namespace zerith
