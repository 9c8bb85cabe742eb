#pragma once

#include "platform/Services.h"
#include "platform/qt/QtPrintService.h"

#include <QPageSize>
#include <QPrinter>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace zerith::test {

// The program's real printing path, ending in PDF files: one QPrinter behind the Qt print
// dialog and printer services, as the program has them. The dialog is opened without its
// modal loop; the next choice of the "user" is made in it (print to a PDF file in a folder
// of the test's own, copies, orientation) and it is accepted, or it is cancelled.
struct PdfPrinting
{
    PdfPrinting();

    // Puts the real dialog and printer into a set of services.
    void use(Services &services);

    // What the user does in the next dialog (the orientation and paper as chosen under its
    // Properties).
    void printToFile(const QString &name, int copies = 1, std::optional<PageOrientation> orientation = {},
                     std::optional<QPageSize::PageSizeId> paper = {});
    void cancel();

    QString path(const QString &name) const { return dir.filePath(name); }
    // The text of a PDF as pdftotext -layout reads it; its first page's size in points.
    QString text(const QString &name) const;
    QSizeF pageSize(const QString &name) const;
    // The title the PDF keeps (the print job's name).
    QString title(const QString &name) const;
    // Where anything is drawn on the first page: the box around every pixel that is not
    // white, in points from the top left corner of the paper (to a point or two).
    QRectF inkBox(const QString &name) const;

    QTemporaryDir dir;
    QPrinter printer {QPrinter::HighResolution};
    QtPrintDialogService dialog {printer};
    QtPrinterService service {printer};

    // What the last dialog offered in its list of printers, and whether it let the user pick
    // a range of pages or the page's size and orientation (its Properties).
    QStringList offered;
    bool pageRangeOffered = false;
    bool propertiesOffered = false;

private:
    struct Choice
    {
        QString file; // empty: cancel
        int copies = 1;
        std::optional<PageOrientation> orientation;
        std::optional<QPageSize::PageSizeId> paper;
    };
    Choice m_next;
};

} // namespace zerith::test
