#pragma once

#include "shell/AppContext.h"

namespace zerith {

// Registers the instrument download center with the window registry.
void registerDownloadWindows(AppContext &context);

} // namespace zerith
