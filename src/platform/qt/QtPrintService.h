#pragma once

#include "platform/PrintService.h"

#include <QFont>
#include <QList>

#include <functional>
#include <memory>

class QPainter;
class QPrintDialog;
class QPrinter;
class QRectF;
class QTextDocument;

namespace zerith {

// The print dialog over the program's one QPrinter. The printer (or the PDF file) chosen
// there stays chosen for the next dialog; the copies and orientation chosen are handed back
// in the result, and the printer goes back to one copy, portrait, so that only a command
// that applies them prints with them. On Linux the dialog always offers to print to a PDF
// file, which is how a machine without a printer prints.
class QtPrintDialogService final : public PrintDialogService
{
public:
    explicit QtPrintDialogService(QPrinter &printer);
    // Over the printer `printer` gives, asked for only when a dialog is shown.
    explicit QtPrintDialogService(std::function<QPrinter &()> printer);
    PrintDialogResult showPrintDialog(const PrintDialogOptions &options) override;

    // Runs the dialog, true when the user accepted it. A modal run unless told otherwise.
    std::function<bool(QPrintDialog &)> run;

private:
    std::function<QPrinter &()> m_printer;
};

// Collects the lines and drawings of a document and paints them onto the QPrinter at the
// end of the document, inside margins of at least 15 mm: lines one under the other, a new
// page whenever the next does not fit (all smaller by one factor when the widest would not
// fit across); a drawing played at the printer's resolution, scaled to the page keeping its
// shape, in its middle, on a page of its own. Every document starts from one copy, portrait, in the default font,
// without a name; a document that cannot be printed leaves the printer ready for the next one. The paper size chosen in
// the dialog stays chosen.
class QtPrinterService final : public PrinterService
{
public:
    explicit QtPrinterService(QPrinter &printer);
    // Over the printer `printer` gives, asked for only when a document is printed.
    explicit QtPrinterService(std::function<QPrinter &()> printer);

    void setCopies(int copies) override;
    void setOrientation(PageOrientation orientation) override;
    void setDocumentName(const QString &name) override;
    void setFont(const QString &family, double pointSize) override;
    void printLine(const QString &line) override;
    void printDrawing(const QPicture &drawing) override;
    void printDocument(const QTextDocument &document) override;
    void keepLinesOnOnePage() override { m_onePage = true; }
    bool endDoc(QString *error) override;
    void killDoc() override;

    // The font a document starts with: fixed-pitch, so that columns line up.
    static QFont defaultFont();

    // One copy, portrait, no job name: the state every print starts from.
    static void resetToKnownState(QPrinter &printer);

    // The white kept around every printed page, or the printer's own least margins where
    // those are wider: room that every printer can print on.
    static constexpr qreal MinimumMarginMm = 15;
    static void keepPrintableMargins(QPrinter &printer);

private:
    struct Item
    {
        QString line;
        QFont font;
        std::shared_ptr<QPicture> drawing; // a drawing when set
        std::shared_ptr<QTextDocument> document; // a formatted document when set
    };

    // Lays a formatted document out on the page width and paints it page by page.
    void paintDocument(QPainter &painter, QTextDocument &document, const QRectF &page);

    std::function<QPrinter &()> m_printer;
    QFont m_font;
    QString m_documentName;
    bool m_onePage = false;
    QList<Item> m_items;
};

// The program's one printer, made when it is first asked for: making it loads the print
// support plugin and asks the print system for its printers, which nothing needs until the
// user prints.
class SharedPrinter final
{
public:
    SharedPrinter();
    ~SharedPrinter();
    QPrinter &operator()();

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace zerith
