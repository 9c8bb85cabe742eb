#include "datafile/DataFileWindows.h"

#include "datafile/DataTableWindow.h"
#include "datafile/LoaderWindow.h"
#include "frame/WindowNames.h"

namespace zerith {

void registerDataFileWindows(AppContext &context)
{
    context.windows.registerWindow(WindowNames::Loader, [&context] { return new LoaderWindow(context); });
    context.windows.registerWindow(WindowNames::DataTable, [&context] { return new DataTableWindow(context); });
}

} // namespace zerith
