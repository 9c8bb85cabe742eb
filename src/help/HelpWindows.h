#pragma once

#include "shell/AppContext.h"

namespace zerith {

// Registers the help viewer and the about box.
void registerHelpWindows(AppContext &context);

} // namespace zerith
