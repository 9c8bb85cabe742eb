#include "chart/ChartPicture.h"

#include "chart/ChartDocument.h"
#include "chart/ChartRenderer.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QSvgGenerator>

#include <memory>

namespace zerith {

namespace {

// The resolution the chart's lettering is laid out at: the screen's, as in the window.
qreal layoutDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// A chart of its own, laid out at `size` in a scene of its own.
class DrawnChart
{
public:
    DrawnChart(const ChartDocument &document, QSizeF size)
        : m_chart(new QChart)
        , m_renderer(m_chart)
    {
        m_scene.addItem(m_chart);
        m_chart->setGeometry(QRectF(QPointF(0, 0), size));
        m_renderer.render(document);
        // The chart lays out its axes and plot area on a posted request: done here and now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_renderer.layoutFootnote();
        m_renderer.layoutLabels();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    void paint(QPainter &painter, const QRectF &target)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        m_scene.render(&painter, target, m_chart->geometry());
    }

    // Whether the chart has room for its plot and every text it shows is whole: its title,
    // its axes' titles and labels, its footnote. A text the chart had to cut short ends in
    // "..." (which the document's own texts may end in as typed).
    bool textsWhole(const ChartDocument &document) const
    {
        const QRectF plot = m_chart->plotArea();
        if (plot.width() < 1 || plot.height() < 1 || !titleWhole(document))
            return false;
        const QString valueTitle = document.pass().valueTitle.title;
        const QStringList shown = shownTexts();
        if (!shown.contains(QStringLiteral("Date")) || (!valueTitle.isEmpty() && !shown.contains(valueTitle)))
            return false;
        for (const QString &text : shown)
            if ((text.endsWith(QLatin1String("...")) || text.endsWith(QChar(0x2026)))
                && text != document.titleWithoutPadding() && text != valueTitle && text != document.footnote())
                return false;
        return true;
    }

    bool titleWhole(const ChartDocument &document) const
    {
        const QString title = document.titleWithoutPadding();
        return !document.titleVisible() || title.trimmed().isEmpty() || shownTexts().contains(title);
    }

private:
    // The texts the chart shows, as a person reads them (blanks that rich text keeps are
    // non-breaking ones).
    QStringList shownTexts() const
    {
        QStringList shown;
        for (const QGraphicsItem *item : m_scene.items())
            if (auto *text = dynamic_cast<const QGraphicsTextItem *>(item); text && text->isVisible())
                shown << text->toPlainText().replace(QChar::Nbsp, QLatin1Char(' '));
        return shown;
    }

    QGraphicsScene m_scene;
    QChart *m_chart; // owned by the scene
    ChartRenderer m_renderer;
};

// The printable part of a landscape page inside margins of 15 mm, in the writer's units.
void setUpPage(QPdfWriter &pdf, const QString &title)
{
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Zerith"));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
}

} // namespace

QByteArray chartPictureBytes(const ChartDocument &document, PictureFormat format, QSize size, int layoutWidth,
                             PdfRefusal *refusal)
{
    if (refusal)
        *refusal = PdfRefusal::None;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString title = document.titleWithoutPadding().simplified();
    if (format == PictureFormat::Pdf) {
        QPdfWriter pdf(&buffer);
        setUpPage(pdf, title);
        // The chart keeps the proportions asked for, as large as the printable area allows,
        // centred; it is laid out at that size on paper, so that its lettering prints at the
        // size the window shows it in, smaller only where a text would not fit whole.
        const QSizeF page(pdf.width(), pdf.height());
        const QSizeF fitted = QSizeF(size).scaled(page, Qt::KeepAspectRatio);
        const QRectF target(QPointF((page.width() - fitted.width()) / 2, (page.height() - fitted.height()) / 2),
                            fitted);
        const qreal layoutPerUnit = layoutDpi() / pdf.resolution();
        std::unique_ptr<DrawnChart> drawn;
        for (const qreal lettering : {1.0, 0.85, SmallestPdfLettering}) {
            drawn = std::make_unique<DrawnChart>(document, fitted * layoutPerUnit / lettering);
            if (drawn->textsWhole(document))
                break;
            drawn.reset();
        }
        if (!drawn) {
            // Where even a chart as wide as the page cannot hold the title, no proportions will.
            if (refusal)
                *refusal = DrawnChart(document, page * layoutPerUnit / SmallestPdfLettering).titleWhole(document)
                               ? PdfRefusal::Proportions
                               : PdfRefusal::Title;
            return {};
        }
        QPainter painter(&pdf);
        drawn->paint(painter, target);
        painter.end();
        return bytes;
    }

    // Laid out no wider than the chart on screen and scaled up to the picture, so that a large
    // picture is the chart as shown, only sharper, with its lettering and lines in proportion.
    const int width = qBound(1, layoutWidth, size.width());
    const QSize layout(width, qMax(1, qRound(double(size.height()) * width / size.width())));
    DrawnChart drawn(document, layout);
    if (format == PictureFormat::Png) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawn.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        image.save(&buffer, "PNG");
    } else {
        // Shown at the size asked, its lettering in the proportion the screen gives it.
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setResolution(qRound(layoutDpi()));
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), layout));
        svg.setTitle(title);
        svg.setDescription(QStringLiteral("Corrosion data chart"));
        QPainter painter(&svg);
        drawn.paint(painter, QRectF(QPointF(0, 0), QSizeF(layout)));
    }
    return bytes;
}

} // namespace zerith
