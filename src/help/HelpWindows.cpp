#include "help/HelpWindows.h"

#include "help/FrmHelp.h"
#include "help/frmAbout.h"
#include "platform/qt/WindowRegistry.h"
#include "shell/WindowNames.h"

namespace zerith {

void registerHelpWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::Help, [&context] { return new FrmHelp(context); });
    context.windows.registerWindow(WindowNames::About, [&context] { return new frmAbout(context); });
}

} // namespace zerith
