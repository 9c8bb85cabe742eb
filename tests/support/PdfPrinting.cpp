#include "support/PdfPrinting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace zerith::test {

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString() << " (poppler-utils) is needed";
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

PdfPrinting::PdfPrinting()
{
    dialog.run = [this](QPrintDialog &shown) {
        shown.open();
        offered.clear();
        auto *printers = shown.findChild<QComboBox *>(QStringLiteral("printers"));
        if (printers)
            for (int i = 0; i < printers->count(); ++i)
                offered << printers->itemText(i);
        const Choice choice = std::exchange(m_next, Choice {});
        const int toFile = printers ? printers->findText(QStringLiteral("Print to File (PDF)")) : -1;
        if (choice.file.isEmpty() || toFile < 0) {
            shown.reject();
            return false;
        }
        printers->setCurrentIndex(toFile);
        if (auto *file = shown.findChild<QLineEdit *>(QStringLiteral("filename")))
            file->setText(path(choice.file));
        if (auto *copies = shown.findChild<QSpinBox *>(QStringLiteral("copies")))
            copies->setValue(choice.copies);
        // The orientation is set on the page the dialog's properties would change.
        if (choice.orientation)
            shown.printer()->setPageOrientation(
                *choice.orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        shown.accept();
        return shown.result() == QDialog::Accepted;
    };
}

void PdfPrinting::use(Services &services)
{
    services.printDialog = &dialog;
    services.printer = &service;
}

void PdfPrinting::printToFile(const QString &name, int copies, std::optional<PageOrientation> orientation)
{
    m_next = Choice {name, copies, orientation};
}

void PdfPrinting::cancel()
{
    m_next = Choice {};
}

QString PdfPrinting::text(const QString &name) const
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path(name), QStringLiteral("-")});
}

QSizeF PdfPrinting::pageSize(const QString &name) const
{
    const QString info = run(QStringLiteral("pdfinfo"), {path(name)});
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()) : QSizeF();
}

} // namespace zerith::test
