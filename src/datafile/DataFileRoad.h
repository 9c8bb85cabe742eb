#pragma once

#include "datafile/DataFileLoader.h"

#include <QString>

namespace zerith {

// The data-analysis road, from a file chosen to the data table of one of its probes: the file
// the loader reads next (given by whoever starts the road: the main menu's Data Analysis, a
// capture's chart hand-off), what it read, and the probe chosen from it. It belongs to the
// data file windows: the loader writes it, the data table reads it.
struct DataFileRoad
{
    QString fileName;
    // The last file read whole; a file that could not be read leaves it as it was.
    DataFileContents loaded;
    QString probeId;
};

} // namespace zerith
