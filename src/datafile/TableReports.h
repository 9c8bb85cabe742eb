#pragma once

#include "files/TextFile.h"
#include "platform/LinePrinting.h"

#include <QList>
#include <QStringList>

namespace zerith {

class ProbeDataSet;

// Why a table cannot be exported, beyond the file's own failures.
enum class ExportProblem {
    // A reading's date without two "/", whose day and month cannot be swapped.
    DateWithoutTwoSlashes = 1,
};
std::error_code make_error_code(ExportProblem problem);

// The export file of a data table: the probe, the headings and one line per reading with its
// date turned month first and its STATUS. Fails on a date without two "/".
Result<QStringList> tableExportLines(const ProbeDataSet &table);

// The message for a failed export, as the data table has always numbered its errors:
// "Error# ", the number and its description ("Error# 9 / Subscript out of range" for a date
// that cannot be turned, "Error# 70 / Permission denied" and the write-protection hint for a
// file that cannot be opened for writing, 57 for a full disk, 76 for a missing folder).
QString exportErrorMessage(const Failure &failure);

// The printout "CORROSION DATA FILE" of a data table, in grid order.
QList<PrintedLine> tablePrintLines(const ProbeDataSet &table, const QString &probeId, const QString &probeType);

// A reading value as the printout writes it: two to four decimals, the points of values
// below 1000 under one another.
QString printedValue(const QString &valueText);

} // namespace zerith

template <> struct std::is_error_code_enum<zerith::ExportProblem> : std::true_type
{
};
