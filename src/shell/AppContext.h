#pragma once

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
};

} // namespace zerith
