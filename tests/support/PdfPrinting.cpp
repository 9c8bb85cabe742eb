/*
 * Drives Qt's real print dialog without its modal loop: the run hook opens it, notes which
 * printers, page range and properties it offers, then applies the scripted choice and accepts, or
 * rejects when none is set. Each dialog consumes the choice, so a later dialog cancels unless
 * printToFile is called again.
 */
#include "support/PdfPrinting.h"
#include "support/PictureFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace zerith::test {

PdfPrinting::PdfPrinting()
{
    dialog.run = [this](QPrintDialog &shown) {
        shown.open();
        offered.clear();
        // Widgets are found by object name; a missing one leaves its setting untouched, and
        // without the printer list the dialog is cancelled.
        auto *printers = shown.findChild<QComboBox *>(QStringLiteral("printers"));
        if (printers)
            for (int i = 0; i < printers->count(); ++i)
                offered << printers->itemText(i);
        const auto *range = shown.findChild<QWidget *>(QStringLiteral("printRange"));
        pageRangeOffered = range && range->isEnabled();
        const auto *properties = shown.findChild<QWidget *>(QStringLiteral("properties"));
        propertiesOffered = properties && properties->isVisible() && properties->isEnabled();
        const Choice choice = std::exchange(m_next, Choice {});
        const int toFile = printers ? printers->findText(QStringLiteral("Print to File (PDF)")) : -1;
        // Cancels both when the test asked for nothing and when this dialog offers no PDF-file
        // entry.
        if (choice.file.isEmpty() || toFile < 0) {
            shown.reject();
            return false;
        }
        printers->setCurrentIndex(toFile);
        if (auto *file = shown.findChild<QLineEdit *>(QStringLiteral("filename")))
            file->setText(path(choice.file));
        if (auto *copies = shown.findChild<QSpinBox *>(QStringLiteral("copies")))
            copies->setValue(choice.copies);
        // The orientation and paper are set on the page the dialog's properties would change.
        if (choice.paper)
            shown.printer()->setPageSize(QPageSize(*choice.paper));
        if (choice.orientation)
            shown.printer()->setPageOrientation(
                *choice.orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        shown.accept();
        // Success is read from the result the dialog ends with, not from the call alone.
        return shown.result() == QDialog::Accepted;
    };
}

void PdfPrinting::use(Services &services)
{
    services.printDialog = &dialog;
    services.printer = &service;
}

void PdfPrinting::printToFile(const QString &name, int copies, std::optional<PageOrientation> orientation,
                              std::optional<QPageSize::PageSizeId> paper)
{
    // Only recorded here; it takes effect when the program next shows the dialog.
    m_next = Choice {name, copies, orientation, paper};
}

void PdfPrinting::cancel()
{
    m_next = Choice {};
}

QString PdfPrinting::text(const QString &name) const
{
    return pdfText(path(name));
}

QSizeF PdfPrinting::pageSize(const QString &name) const
{
    return pdfPageSize(path(name));
}

QString PdfPrinting::title(const QString &name) const
{
    return pdfTitle(path(name));
}

QRectF PdfPrinting::inkBox(const QString &name) const
{
    // The rendered page is written beside the PDFs, in the test's own folder, under the name ink.
    return pdfInkBox(path(name), dir.filePath(QStringLiteral("ink")));
}

} // namespace zerith::test
