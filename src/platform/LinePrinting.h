#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zerith {

struct Services;
class MessageBoxService;

// One printed line and its size in points (0: the font the document is in).
struct PrintedLine
{
    QString text;
    double pointSize = 0;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

// The name of a print job of this program, which the print queue lists and a PDF keeps as
// its title: "Zerith – " and what it prints ("Data Table TANK-01", "Coupon 41").
QString printJobName(const QString &what);

// Prints a report of text lines as the job `jobName` (see printJobName): the print dialog
// (no print-to-file, no selection), then the lines with the copies, orientation and paper
// chosen there, in `fontFamily` at `pointSize` (an empty family keeps the printer's own
// font). A failure is reported; a cancel is silent.
enum class LinePages { AsManyAsNeeded, One };
PrintOutcome printLines(const Services &services, const QString &jobName, const QList<PrintedLine> &lines,
                        const QString &fontFamily = {}, double pointSize = 0,
                        LinePages pages = LinePages::AsManyAsNeeded);
PrintOutcome printLines(const Services &services, const QString &jobName, const QStringList &lines,
                        const QString &fontFamily, double pointSize, LinePages pages = LinePages::AsManyAsNeeded);

// "An error occurred while printing the document!"
void showPrintError(MessageBoxService &messages);

} // namespace zerith
