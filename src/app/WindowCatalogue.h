#pragma once

#include "frame/AppContext.h"

namespace zerith {

struct ChartDefaults;

// The program's window catalogue: registers every window of every subsystem with the
// context's window registry, so that any window can load any other by name, and wires the
// roads between them. `chartDefaults` is what the splash sets and every chart draws with.
void registerWindows(AppContext &context, ChartDefaults &chartDefaults);

} // namespace zerith
