#pragma once

#include "platform/PrintService.h"

#include <QFont>
#include <QList>

#include <memory>

class QPainter;
class QPrinter;
class QRectF;
class QTextDocument;

namespace zerith {

// The print dialog over the program's one QPrinter: what the user picks there (printer,
// copies, orientation) stays set on that printer.
class QtPrintDialogService final : public PrintDialogService
{
public:
    explicit QtPrintDialogService(QPrinter &printer);
    PrintDialogResult showPrintDialog(const PrintDialogOptions &options) override;

private:
    QPrinter &m_printer;
};

// Collects the lines and pictures of a document and paints them onto the QPrinter at the
// end of the document, a new page whenever the next item does not fit.
class QtPrinterService final : public PrinterService
{
public:
    explicit QtPrinterService(QPrinter &printer);

    void setCopies(int copies) override;
    void setOrientation(PageOrientation orientation) override;
    void setFont(const QString &family, double pointSize) override;
    void printLine(const QString &line) override;
    void printPicture(const QImage &picture) override;
    void printDocument(const QTextDocument &document) override;
    bool endDoc(QString *error) override;
    void killDoc() override;

    // The font a document starts with: fixed-pitch, so that columns line up.
    static QFont defaultFont();

private:
    struct Item
    {
        QString line;
        QFont font;
        QImage picture; // a picture item when not null
        std::shared_ptr<QTextDocument> document; // a formatted document when set
    };

    // Lays a formatted document out on the page width and paints it page by page.
    void paintDocument(QPainter &painter, QTextDocument &document, const QRectF &page);

    QPrinter &m_printer;
    QFont m_font;
    QList<Item> m_items;
};

} // namespace zerith
