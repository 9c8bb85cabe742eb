#pragma once

#include <QString>
#include <QStringList>

namespace zerith {

class AlloyComposition;

// The alloy database: its two header lines, and the record of the worksheet on screen.
QStringList alloyDatabaseHeader();
QString alloyDatabaseRecord(const AlloyComposition &alloy);

// The worksheet as a text file, and as a printout (in Courier 12).
QStringList alloyTextReportLines(const AlloyComposition &alloy);
QStringList alloyPrintLines(const AlloyComposition &alloy);

// A number as the report writes it: its shortest text with a blank before (a minus sign for
// a negative value) and a blank after.
QString printNumber(double value);

} // namespace zerith
