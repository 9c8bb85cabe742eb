#pragma once

#include "platform/LinePrinting.h"
#include "files/TextFile.h"

#include <QList>
#include <QStringList>

#include <variant>

namespace zerith {

class ProbeDataSet;

// The export file of a data table: the probe, the headings and one line per reading with its
// date turned month first and its STATUS. Fails (error 9) on a date without two "/".
std::variant<QStringList, FileError> tableExportLines(const ProbeDataSet &table);

// The message for a failed export: "Error# ", the number and its description, with the
// write-protection hint for a file that cannot be opened for writing.
QString exportErrorMessage(const FileError &error);

// The printout "CORROSION DATA FILE" of a data table, in grid order.
QList<PrintedLine> tablePrintLines(const ProbeDataSet &table, const QString &probeId, const QString &probeType);

// A reading value as the printout writes it: two to four decimals, the points of values
// below 1000 under one another.
QString printedValue(const QString &valueText);

} // namespace zerith
