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

// Prints a report of text lines: the print dialog (no print-to-file, no selection), then the
// lines with the copies and orientation chosen there, in `fontFamily` at `pointSize` (an
// empty family keeps the printer's own font). A failure is reported; a cancel is silent.
PrintOutcome printLines(const Services &services, const QList<PrintedLine> &lines, const QString &fontFamily = {},
                        double pointSize = 0);
PrintOutcome printLines(const Services &services, const QStringList &lines, const QString &fontFamily,
                        double pointSize);

// "An error occurred while printing the document!"
void showPrintError(MessageBoxService &messages);

} // namespace zerith
