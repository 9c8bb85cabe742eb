#include "datafile/DataFileWindows.h"

#include "datafile/DataFileRoad.h"
#include "datafile/DataTableWindow.h"
#include "datafile/LoaderWindow.h"
#include "frame/WindowNames.h"

#include <memory>

namespace zerith {

void registerDataFileWindows(AppContext &context)
{
    // The road from a file to a probe's table, kept while the program runs (the loader and the
    // table are loaded and unloaded along it).
    auto road = std::make_shared<DataFileRoad>();
    context.windows.registerWindow(WindowNames::Loader, [&context, road] { return new LoaderWindow(context, *road); });
    context.windows.registerWindow(WindowNames::DataTable,
                                   [&context, road] { return new DataTableWindow(context, *road); });
    context.openDataFile = [&context, road](const QString &path) {
        road->fileName = path;
        context.windows.load(WindowNames::Loader);
    };
}

} // namespace zerith
