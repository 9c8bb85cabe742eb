#pragma once

#include "shell/AppContext.h"

namespace zerith {

// Registers every window of the program with the context's window registry, so that any
// window can load any other by name.
void registerWindows(AppContext &context);

} // namespace zerith
