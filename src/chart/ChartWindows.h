#pragma once

#include "frame/AppContext.h"

namespace zerith {

// Registers the chart window and its setup dialog, and makes the chart the target of
// AppContext::drawChart.
void registerChartWindows(AppContext &context);

} // namespace zerith
