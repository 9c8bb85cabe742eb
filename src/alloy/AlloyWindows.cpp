/*
 * Registers the alloy worksheet under its window name, with a factory that builds a new
 * AlloyWindow on the shared context.
 */
#include "alloy/AlloyWindows.h"

#include "alloy/AlloyWindow.h"
#include "frame/WindowNames.h"

namespace zerith {

void registerAlloyWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::AlloyWorksheet, [&context] { return new AlloyWindow(context); });
}

} // namespace zerith
