#pragma once

#include "frame/AppContext.h"

namespace zerith {

// Registers the help viewer and the about box.
void registerHelpWindows(AppContext &context);

} // namespace zerith
