#pragma once

#include "frame/AppContext.h"

namespace zerith {

// The program's window catalogue: registers every window of every subsystem with the
// context's window registry, so that any window can load any other by name.
void registerWindows(AppContext &context);

} // namespace zerith
