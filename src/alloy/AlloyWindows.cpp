#include "alloy/AlloyWindows.h"

#include "alloy/FrmElecCal.h"
#include "shell/WindowNames.h"

namespace zerith {

void registerAlloyWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::AlloyWorksheet, [&context] { return new FrmElecCal(context); });
}

} // namespace zerith
