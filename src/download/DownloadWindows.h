#pragma once

#include "frame/AppContext.h"

namespace zerith {

// Registers the instrument download center with the window registry.
void registerDownloadWindows(AppContext &context);

} // namespace zerith
