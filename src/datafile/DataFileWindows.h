#pragma once

#include "shell/AppContext.h"

namespace zerith {

// Registers the loader and the data table windows.
void registerDataFileWindows(AppContext &context);

} // namespace zerith
