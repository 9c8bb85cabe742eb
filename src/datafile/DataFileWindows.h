#pragma once

#include "frame/AppContext.h"

namespace zerith {

// Registers the loader and the data table windows.
void registerDataFileWindows(AppContext &context);

} // namespace zerith
