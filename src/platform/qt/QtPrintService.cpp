#include "platform/qt/QtPrintService.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTextDocument>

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
    QAbstractPrintDialog::PrintDialogOptions shown = QAbstractPrintDialog::PrintCollateCopies;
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

void QtPrinterService::printPicture(const QImage &picture)
{
    m_items.append({{}, m_font, picture, {}});
}

void QtPrinterService::printDocument(const QTextDocument &document)
{
    m_items.append({{}, m_font, {}, std::shared_ptr<QTextDocument>(document.clone())});
}

void QtPrinterService::paintDocument(QPainter &painter, QTextDocument &document, const QRectF &page)
{
    // Laid out for the printer: fonts and lengths scale to its resolution.
    document.documentLayout()->setPaintDevice(&m_printer());
    // Half an inch of white around the text, inside the printer's own margins.
    document.setDocumentMargin(48);
    document.setPageSize(page.size());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    const int pages = document.pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            m_printer().newPage();
        const QRectF view(0, index * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        context.clip = view;
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

void QtPrinterService::resetToKnownState(QPrinter &printer)
{
    printer.setCopyCount(1);
    printer.setPageOrientation(QPageLayout::Portrait);
}

void QtPrinterService::killDoc()
{
    m_items.clear();
    m_font = defaultFont();
    resetToKnownState(m_printer());
}

bool QtPrinterService::endDoc(QString *error)
{
    const QList<Item> items = std::exchange(m_items, {});
    m_font = defaultFont();
    // The next document starts from the known state, whatever happens to this one.
    const auto reset = qScopeGuard([this] { resetToKnownState(m_printer()); });
    // A PDF printer without a file cannot start; beginning to paint on it anyway leaves Qt's
    // printer "active" for good, refusing every later setting.
    if (hasNoOutput(m_printer())) {
        if (error)
            *error = noOutputText();
        return false;
    }
    QPainter painter;
    if (!painter.begin(&m_printer())) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    // The painter's origin is the top left corner of the printable area.
    const QRectF page(QPointF(0, 0), QSizeF(m_printer().pageLayout().paintRectPixels(m_printer().resolution()).size()));
    qreal y = 0;
    for (const Item &item : items) {
        if (item.document) {
            if (y > 0)
                m_printer().newPage();
            paintDocument(painter, *item.document, page);
            // Whatever follows starts on a page of its own too.
            y = page.height();
            continue;
        }
        if (!item.picture.isNull()) {
            // A picture keeps its size on screen, shrunk to the page if it is larger.
            QSizeF size = QSizeF(item.picture.size()) * (m_printer().resolution() / 96.0);
            if (size.width() > page.width() || size.height() > page.height())
                size.scale(page.size(), Qt::KeepAspectRatio);
            if (y > 0 && y + size.height() > page.height()) {
                m_printer().newPage();
                y = 0;
            }
            painter.drawImage(QRectF(QPointF(0, y), size), item.picture);
            y += size.height();
            continue;
        }
        painter.setFont(item.font);
        const QFontMetricsF metrics(item.font, &m_printer());
        const qreal height = metrics.lineSpacing();
        if (y > 0 && y + height > page.height()) {
            m_printer().newPage();
            y = 0;
        }
        painter.drawText(QPointF(0, y + metrics.ascent()), item.line);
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
