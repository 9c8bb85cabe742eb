#include "datafile/DataFileWindows.h"

#include "datafile/frmGrid.h"
#include "datafile/frmPBar.h"
#include "shell/WindowNames.h"

namespace zerith {

void registerDataFileWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::Loader, [&context] { return new frmPBar(context); });
    context.windows.registerWindow(WindowNames::DataTable, [&context] { return new frmGrid(context); });
}

} // namespace zerith
