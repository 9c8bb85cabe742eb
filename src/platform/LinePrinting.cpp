/*
 * Prints text lines through the print dialog and printer services. The string-list form gives each
 * line size 0 and hands over to the line-list form, which asks the dialog, applies its copies and
 * orientation, the job name and font, prints every line, then ends the document.
 */
#include "platform/LinePrinting.h"

#include "platform/MessageBoxService.h"
#include "platform/PrintService.h"
#include "platform/Services.h"

namespace zerith {

QString printJobName(const QString &what)
{
    return QStringLiteral("Zerith \u2013 ") + what;
}

void showPrintError(MessageBoxService &messages)
{
    messages.show(QStringLiteral("An error occurred while printing the document!"), QStringLiteral("Print Error!"),
                  MessageIcon::Exclamation);
}

PrintOutcome printLines(const Services &services, const QString &jobName, const QList<PrintedLine> &lines,
                        const QString &fontFamily, double pointSize, LinePages pages)
{
    PrintDialogOptions options;
    options.flags = PrintDialogFlags::HidePrintToFile | PrintDialogFlags::NoSelection;
    const PrintDialogResult chosen = services.printDialog->showPrintDialog(options);
    if (chosen.cancelled())
        return PrintOutcome::Cancelled;
    bool printed = false;
    // A dialog that failed is neither cancelled nor accepted, so printed stays false and it is
    // reported like a print failure.
    if (chosen.accepted()) {
        PrinterService &printer = *services.printer;
        printer.setCopies(chosen.copies);
        printer.setOrientation(chosen.orientation);
        printer.setDocumentName(jobName);
        // An empty family with a size changes only the size; neither given leaves the printer's
        // own font.
        if (!fontFamily.isEmpty() || pointSize > 0)
            printer.setFont(fontFamily, pointSize);
        if (pages == LinePages::One)
            printer.keepLinesOnOnePage();
        for (const PrintedLine &line : lines) {
            // The empty family changes only the size for this line.
            if (line.pointSize > 0)
                printer.setFont(QString(), line.pointSize);
            printer.printLine(line.text);
        }
        // A false endDoc leads, as a failed dialog does, to the error message and Failed.
        printed = printer.endDoc();
    }
    if (printed)
        return PrintOutcome::Printed;
    showPrintError(*services.messageBox);
    return PrintOutcome::Failed;
}

PrintOutcome printLines(const Services &services, const QString &jobName, const QStringList &lines,
                        const QString &fontFamily, double pointSize, LinePages pages)
{
    QList<PrintedLine> printed;
    for (const QString &line : lines)
        printed.append({line, 0});
    return printLines(services, jobName, printed, fontFamily, pointSize, pages);
}

} // namespace zerith
