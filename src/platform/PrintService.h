#pragma once

#include <QPicture>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace zerith {

enum class PageOrientation { Portrait = 1, Landscape = 2 };

// A block of a printed text document whose format holds this property (true) prints on the
// same page as the block after it: a table's heading row is never the last line of a page.
inline constexpr int KeepWithNextProperty = QTextFormat::UserProperty + 1;

// Flag values of the print dialog, as the callers pass them.
namespace PrintDialogFlags {
inline constexpr int NoSelection = 4; // no choice of printing a selection
inline constexpr int HidePrintToFile = 1048576; // no "print to file" choice
} // namespace PrintDialogFlags

struct PrintDialogOptions
{
    int flags = 0;
    int copies = 1;
    PageOrientation orientation = PageOrientation::Portrait;
};

struct PrintDialogResult
{
    enum class Status { Accepted, Cancelled, Failed };
    Status status = Status::Cancelled;
    int copies = 1;
    PageOrientation orientation = PageOrientation::Portrait;
    QString error;

    bool accepted() const { return status == Status::Accepted; }
    bool cancelled() const { return status == Status::Cancelled; }
};

// The printer dialog: the user picks the printer, the copies and the orientation; a cancel
// is told apart from a failure.
class PrintDialogService
{
public:
    virtual ~PrintDialogService() = default;
    virtual PrintDialogResult showPrintDialog(const PrintDialogOptions &options) = 0;
};

// The printer, used as a line printer: settings first, then lines (each in the font set
// when it was printed), drawings and formatted documents, then the end of the document
// sends it all. Pages keep margins a printer can print; a drawing is scaled to the page;
// lines wider than the page are printed smaller, keeping their columns.
class PrinterService
{
public:
    virtual ~PrinterService() = default;
    virtual void setCopies(int copies) = 0;
    virtual void setOrientation(PageOrientation orientation) = 0;
    // The name of the print job: what the print queue lists and a PDF keeps as its title.
    virtual void setDocumentName(const QString &name) = 0;
    // An empty family keeps the current one.
    virtual void setFont(const QString &family, double pointSize) = 0;
    virtual void printLine(const QString &line) = 0;
    // The lines of this document are printed on one page: when they would run onto a second
    // page (a long report in landscape), they all print smaller by one factor.
    virtual void keepLinesOnOnePage() = 0;
    // A window's drawing: the painting commands that drew it (text, lines, shapes, any
    // pictures), recorded in its own units, with its bounding rectangle as the part printed.
    // It is painted at the printer's own resolution, so that its text and lines are as
    // sharp as the printer makes them, as large as the page allows keeping its shape, in the
    // middle of a page of its own.
    virtual void printDrawing(const QPicture &drawing) = 0;
    // A formatted text document, laid out to the width of the page; it begins on a page
    // of its own. A block marked KeepWithNextProperty moves to the next page with the block
    // after it when that one would begin on the next page.
    virtual void printDocument(const QTextDocument &document) = 0;
    // Sends the document; false (with the reason) when it could not be printed.
    virtual bool endDoc(QString *error = nullptr) = 0;
    // Drops the document begun so far.
    virtual void killDoc() = 0;
};

} // namespace zerith
