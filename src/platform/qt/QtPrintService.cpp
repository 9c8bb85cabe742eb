#include "platform/qt/QtPrintService.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <QtMath>

namespace zerith {

namespace {

// A PDF printer without a file, which is what the dialog leaves when neither a printer nor a
// file was chosen: nothing can be printed to it.
bool hasNoOutput(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

QString noOutputText()
{
    return QStringLiteral("No printer and no file was chosen.");
}

// Keeps a control disabled whatever enables it.
class StaysDisabled final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto *control = static_cast<QWidget *>(watched);
            if (control->isEnabled())
                control->setEnabled(false);
        }
        return false;
    }
};

void keepDisabled(QWidget *control)
{
    control->setEnabled(false);
    control->installEventFilter(new StaysDisabled(control));
}

// Where a line of a laid-out block lies, from the top of the document.
qreal lineTop(const QTextBlock &block, int line)
{
    return block.layout()->position().y() + block.layout()->lineAt(line).y();
}

// The page a laid-out line that begins at `y` lies on.
int pageOf(qreal y, qreal pageHeight)
{
    return pageHeight > 0 ? qFloor((y + 0.5) / pageHeight) : 0;
}

// A block marked to keep with the next one, whose next one begins a page further on, begins
// that page itself (unless it begins a page already).
void keepBlocksWithNext(QTextDocument &document, qreal pageHeight)
{
    if (pageHeight <= 0)
        return;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        if (!next.isValid() || !block.blockFormat().boolProperty(KeepWithNextProperty))
            continue;
        layout->blockBoundingRect(next); // lays both out
        if (block.layout()->lineCount() == 0 || next.layout()->lineCount() == 0)
            continue;
        const qreal top = lineTop(block, 0);
        const int page = pageOf(top, pageHeight);
        if (pageOf(lineTop(next, 0), pageHeight) == page || top - page * pageHeight < 1)
            continue;
        QTextBlockFormat startsPage;
        startsPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).mergeBlockFormat(startsPage);
    }
}

} // namespace

QtPrintDialogService::QtPrintDialogService(QPrinter &printer)
    : QtPrintDialogService([&printer]() -> QPrinter & { return printer; })
{
}

QtPrintDialogService::QtPrintDialogService(std::function<QPrinter &()> printer)
    : run([](QPrintDialog &dialog) { return dialog.exec() == QDialog::Accepted; })
    , m_printer(std::move(printer))
{
}

PrintDialogResult QtPrintDialogService::showPrintDialog(const PrintDialogOptions &options)
{
    m_printer().setCopyCount(qMax(1, options.copies));
    m_printer().setPageOrientation(options.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait);
    QPrintDialog dialog(&m_printer(), QApplication::activeWindow());
    // The page's size and orientation are chosen under Properties.
    QAbstractPrintDialog::PrintDialogOptions shown
        = QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
#ifdef Q_OS_LINUX
    // Printing to a file writes a PDF here, the one way to print without a printer.
    const bool toFile = true;
#else
    const bool toFile = !(options.flags & PrintDialogFlags::HidePrintToFile);
#endif
    if (toFile)
        shown |= QAbstractPrintDialog::PrintToFile;
    if (!(options.flags & PrintDialogFlags::NoSelection))
        shown |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(shown);
    // No command prints a range of pages: the choice is not offered. (The dialog enables it
    // again as it is shown and whenever another printer is chosen, whatever its options say.)
    for (const char *range : {"printRange", "pagesRadioButton", "from", "to", "pagesLineEdit"})
        if (auto *control = dialog.findChild<QWidget *>(QLatin1String(range)))
            keepDisabled(control);

    PrintDialogResult result;
    if (run(dialog)) {
        result.copies = m_printer().copyCount();
        result.orientation = m_printer().pageLayout().orientation() == QPageLayout::Landscape
                                 ? PageOrientation::Landscape
                                 : PageOrientation::Portrait;
        if (hasNoOutput(m_printer())) {
            result.status = PrintDialogResult::Status::Failed;
            result.error = noOutputText();
        } else {
            result.status = PrintDialogResult::Status::Accepted;
        }
    }
    // The choices reach the printer only through a command that applies them.
    QtPrinterService::resetToKnownState(m_printer());
    return result;
}

QtPrinterService::QtPrinterService(QPrinter &printer)
    : QtPrinterService([&printer]() -> QPrinter & { return printer; })
{
}

QtPrinterService::QtPrinterService(std::function<QPrinter &()> printer)
    : m_printer(std::move(printer))
    , m_font(defaultFont())
{
}

QFont QtPrinterService::defaultFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void QtPrinterService::setCopies(int copies)
{
    m_printer().setCopyCount(qMax(1, copies));
}

void QtPrinterService::setOrientation(PageOrientation orientation)
{
    m_printer().setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
}

void QtPrinterService::setDocumentName(const QString &name)
{
    m_documentName = name;
}

void QtPrinterService::setFont(const QString &family, double pointSize)
{
    if (!family.isEmpty()) {
        m_font.setFamily(family);
        m_font.setStyleHint(family.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ? QFont::TypeWriter
                                                                                           : QFont::AnyStyle);
    }
    if (pointSize > 0)
        m_font.setPointSizeF(pointSize);
}

void QtPrinterService::printLine(const QString &line)
{
    m_items.append({line, m_font, {}, {}});
}

void QtPrinterService::printDrawing(const QPicture &drawing)
{
    m_items.append({{}, m_font, std::make_shared<QPicture>(drawing), {}});
}

void QtPrinterService::printDocument(const QTextDocument &document)
{
    m_items.append({{}, m_font, {}, std::shared_ptr<QTextDocument>(document.clone())});
}

void QtPrinterService::paintDocument(QPainter &painter, QTextDocument &document, const QRectF &page)
{
    // Laid out for the printer: fonts and lengths scale to its resolution. The page's
    // margins are the white around the text.
    document.documentLayout()->setPaintDevice(&m_printer());
    document.setDocumentMargin(0);
    document.setPageSize(page.size());
    keepBlocksWithNext(document, page.height());
    document.pageCount(); // laid out to the end
    // Line by line, each on the page the layout put it on. (Drawn a page at a time, a
    // paragraph that goes on over a page break would be drawn on both pages: what lies
    // beyond a page's foot is cut off from the picture but stays in the page's text, which
    // a PDF reader searches, copies and reads aloud.) A page is begun for a line with text
    // on it: empty lines at the end of the topic leave no empty page.
    int current = 0;
    painter.save();
    painter.setPen(Qt::black);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        if (!layout || !block.isVisible())
            continue;
        const QPointF origin = layout->position();
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            if (line.textLength() == 0)
                continue;
            const int onPage = qMax(current, pageOf(origin.y() + line.y(), page.height()));
            for (; current < onPage; ++current) {
                painter.restore();
                m_printer().newPage();
                painter.save();
                painter.setPen(Qt::black);
                painter.translate(0, -(current + 1) * page.height());
            }
            line.draw(&painter, origin);
        }
    }
    painter.restore();
}

void QtPrinterService::resetToKnownState(QPrinter &printer)
{
    printer.setCopyCount(1);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QString());
}

void QtPrinterService::keepPrintableMargins(QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = layout.minimumMargins();
    const QMarginsF margins(qMax(MinimumMarginMm, least.left()), qMax(MinimumMarginMm, least.top()),
                            qMax(MinimumMarginMm, least.right()), qMax(MinimumMarginMm, least.bottom()));
    layout.setMargins(margins);
    printer.setPageLayout(layout);
}

void QtPrinterService::killDoc()
{
    m_items.clear();
    m_onePage = false;
    m_font = defaultFont();
    m_documentName.clear();
    resetToKnownState(m_printer());
}

bool QtPrinterService::endDoc(QString *error)
{
    const QList<Item> items = std::exchange(m_items, {});
    const bool onePage = std::exchange(m_onePage, false);
    m_font = defaultFont();
    QPrinter &printer = m_printer();
    printer.setDocName(std::exchange(m_documentName, {}));
    // The next document starts from the known state, whatever happens to this one.
    const auto reset = qScopeGuard([&printer] { resetToKnownState(printer); });
    // A PDF printer without a file cannot start; beginning to paint on it anyway leaves Qt's
    // printer "active" for good, refusing every later setting.
    if (hasNoOutput(printer)) {
        if (error)
            *error = noOutputText();
        return false;
    }
    keepPrintableMargins(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter's origin is the top left corner of the page inside its margins.
    const QRectF page(QPointF(0, 0), QSizeF(printer.pageLayout().paintRectPixels(printer.resolution()).size()));

    // Lines keep their columns: when the widest is wider than the page, all lines of the
    // document print smaller by the same factor.
    qreal widest = 0;
    for (const Item &item : items)
        if (!item.drawing && !item.document)
            widest = qMax(widest, QFontMetricsF(item.font, &printer).horizontalAdvance(item.line));
    qreal lineScale = widest > page.width() ? page.width() / widest : 1.0;
    // A report meant for one page: lines that would run onto a second one print smaller.
    if (onePage) {
        qreal tall = 0;
        for (const Item &item : items)
            if (!item.drawing && !item.document)
                tall += QFontMetricsF(item.font, &printer).lineSpacing();
        if (tall * lineScale > page.height())
            lineScale = page.height() / tall;
    }

    qreal y = 0;
    for (const Item &item : items) {
        if (item.document) {
            if (y > 0)
                printer.newPage();
            paintDocument(painter, *item.document, page);
            // Whatever follows starts on a page of its own too.
            y = page.height();
            continue;
        }
        if (item.drawing) {
            // A window's drawing fills the page as far as its shape allows, in the middle,
            // painted afresh at the printer's resolution.
            if (y > 0)
                printer.newPage();
            const QRectF drawn = item.drawing->boundingRect();
            if (!drawn.isEmpty()) {
                const QSizeF size = drawn.size().scaled(page.size(), Qt::KeepAspectRatio);
                const QPointF corner((page.width() - size.width()) / 2, (page.height() - size.height()) / 2);
                painter.save();
                painter.setClipRect(QRectF(corner, size));
                painter.translate(corner);
                painter.scale(size.width() / drawn.width(), size.height() / drawn.height());
                painter.translate(-drawn.topLeft());
                // A drawing played on a device scales itself from the resolution it was
                // recorded at to the device's; here it is scaled to the page already.
                painter.scale(qreal(item.drawing->logicalDpiX()) / printer.logicalDpiX(),
                              qreal(item.drawing->logicalDpiY()) / printer.logicalDpiY());
                painter.drawPicture(QPointF(0, 0), *item.drawing);
                painter.restore();
            }
            y = page.height();
            continue;
        }
        const QFontMetricsF metrics(item.font, &printer);
        const qreal height = metrics.lineSpacing() * lineScale;
        // (The lines of a one-page report fit by their scale; rounding never breaks the page.)
        if (!onePage && y > 0 && y + height > page.height()) {
            printer.newPage();
            y = 0;
        }
        painter.save();
        painter.setFont(item.font);
        painter.translate(0, y);
        painter.scale(lineScale, lineScale);
        painter.drawText(QPointF(0, metrics.ascent()), item.line);
        painter.restore();
        y += height;
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The document could not be finished.");
        return false;
    }
    return true;
}

SharedPrinter::SharedPrinter() = default;
SharedPrinter::~SharedPrinter() = default;

QPrinter &SharedPrinter::operator()()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

} // namespace zerith
