#include "support/PdfPrinting.h"

#include <QComboBox>
#include <QImage>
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
        const auto *range = shown.findChild<QWidget *>(QStringLiteral("printRange"));
        pageRangeOffered = range && range->isEnabled();
        const auto *properties = shown.findChild<QWidget *>(QStringLiteral("properties"));
        propertiesOffered = properties && properties->isVisible() && properties->isEnabled();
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
        // The orientation and paper are set on the page the dialog's properties would change.
        if (choice.paper)
            shown.printer()->setPageSize(QPageSize(*choice.paper));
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

void PdfPrinting::printToFile(const QString &name, int copies, std::optional<PageOrientation> orientation,
                              std::optional<QPageSize::PageSizeId> paper)
{
    m_next = Choice {name, copies, orientation, paper};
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

QString PdfPrinting::title(const QString &name) const
{
    const QString info = run(QStringLiteral("pdfinfo"), {path(name)});
    const QRegularExpressionMatch title = QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(info);
    return title.hasMatch() ? title.captured(1).trimmed() : QString();
}

QRectF PdfPrinting::inkBox(const QString &name) const
{
    // The page as a grey picture at 36 dots an inch: a dot is two points.
    const QString picture = dir.filePath(QStringLiteral("ink"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-gray"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), path(name), picture});
    const QImage page(picture + QStringLiteral(".pgm"));
    if (page.isNull())
        return {};
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) > 250)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return QRectF(QPointF(left * 2.0, top * 2.0), QPointF((right + 1) * 2.0, (bottom + 1) * 2.0));
}

} // namespace zerith::test
