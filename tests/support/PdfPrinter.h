#pragma once

#include "platform/qt/QtPrintService.h"

#include <QPrinter>
#include <QProcess>
#include <QString>

namespace zerith::test {

// The program's real printer service on a printer that writes a PDF file, and the text
// read back from that file with pdftotext (package poppler-utils).
struct PdfPrinter
{
    explicit PdfPrinter(const QString &pdfPath)
        : path(pdfPath)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }

    // The PDF's text laid out as on the page; empty when it cannot be read.
    QString text() const
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!pdftotext.waitForFinished(30000))
            return QString();
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    QString path;
    QPrinter printer {QPrinter::HighResolution};
    QtPrinterService service {printer};
};

} // namespace zerith::test
