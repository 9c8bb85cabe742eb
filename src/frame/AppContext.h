#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace zerith {

struct ChartData;
enum class ChartType : qint16;
struct Services;
class WindowRegistry;

// What every window is handed: the platform services, the registry through which windows load
// one another, and the roads from one subsystem into another, each set by the subsystem at its
// end when the program registers its windows (so that a window below never names one above).
// It holds no application state: each piece of state belongs to the window or subsystem that
// uses it.
struct AppContext
{
    Services &services;
    WindowRegistry &windows;
    // Starts the data-analysis road with a file: the loader reads it and offers its probes.
    // Set by the data file windows.
    std::function<void(const QString &path)> openDataFile = {};
    // Draws rows first to last of `data` in the chart window (loading it when needed) as a
    // chart of the given type. Set by the chart.
    std::function<void(const ChartData &data, ChartType chartType, int firstRow, int lastRow)> drawChart = {};
    // Opens a chart window of its own for `data` under the window name given, beside the data
    // table's chart (a register history's chart); an open one is brought to the front and
    // drawn anew. Set by the chart.
    std::function<void(const QString &windowName, const ChartData &data)> openChart = {};
    // Adds data files to the probe register, in its window (loading it when needed), which
    // reports what each added. Set by the register windows.
    std::function<void(const QStringList &paths)> addToRegister = {};
    // Shows a help topic in the help viewer, opening it when needed. Set by the help windows.
    std::function<void(qint16 topic)> showHelp = {};
};

} // namespace zerith
