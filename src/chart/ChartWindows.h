#pragma once

#include "frame/AppContext.h"

namespace zerith {

struct ChartDefaults;

// Registers the chart window and its setup dialog, and makes the chart the target of
// AppContext::drawChart and AppContext::openChart. Every chart draws with `defaults`.
void registerChartWindows(AppContext &context, ChartDefaults &defaults);

} // namespace zerith
