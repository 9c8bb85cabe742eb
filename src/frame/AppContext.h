#pragma once

#include <QtGlobal>

#include <functional>

namespace zerith {

struct AppState;
struct Services;
class WindowRegistry;

// What every window is handed: the application-level state, the platform services and the
// registry through which windows load one another.
struct AppContext
{
    AppState &state;
    Services &services;
    WindowRegistry &windows;
    // Draws rows first to last of AppState::probeData in the chart window (loading it when
    // needed) as a chart of the given type. Set by the chart when it is part of the program.
    std::function<void(qint16 chartType, int firstRow, int lastRow)> drawChart = {};
};

} // namespace zerith
