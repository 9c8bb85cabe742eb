#pragma once

#include "frame/AppContext.h"

namespace zerith {

// Registers the LPR alloy multiplier worksheet window.
void registerAlloyWindows(AppContext &context);

} // namespace zerith
