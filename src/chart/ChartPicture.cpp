#include "chart/ChartPicture.h"

#include "chart/ChartDocument.h"
#include "chart/ChartRenderer.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace zerith {

namespace {

// A chart of its own, laid out at `size` in a scene of its own.
class DrawnChart
{
public:
    DrawnChart(const ChartDocument &document, QSize size)
        : m_chart(new QChart)
        , m_renderer(m_chart)
    {
        m_scene.addItem(m_chart);
        m_chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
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

private:
    QGraphicsScene m_scene;
    QChart *m_chart; // owned by the scene
    ChartRenderer m_renderer;
};

} // namespace

QByteArray chartPictureBytes(const ChartDocument &document, PictureFormat format, QSize size, int layoutWidth)
{
    // Laid out no wider than the chart on screen and scaled up to the picture, so that a large
    // picture is the chart as shown, only sharper, with its lettering in proportion.
    const int width = qBound(1, layoutWidth, size.width());
    const QSize layout(width, qMax(1, qRound(double(size.height()) * width / size.width())));
    DrawnChart drawn(document, layout);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString title = document.titleWithoutPadding().simplified();
    switch (format) {
    case PictureFormat::Png: {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawn.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        image.save(&buffer, "PNG");
        break;
    }
    case PictureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(layout);
        svg.setViewBox(QRect(QPoint(0, 0), layout));
        svg.setTitle(title);
        svg.setDescription(QStringLiteral("Corrosion data chart"));
        QPainter painter(&svg);
        drawn.paint(painter, QRectF(QPointF(0, 0), QSizeF(layout)));
        break;
    }
    case PictureFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Zerith"));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        QPainter painter(&pdf);
        // The chart keeps its proportions, as large as the printable area allows, centred.
        const QRectF page = QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
        const QSizeF fitted = QSizeF(layout).scaled(page.size(), Qt::KeepAspectRatio);
        const QRectF target(page.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        drawn.paint(painter, target);
        break;
    }
    }
    return bytes;
}

} // namespace zerith
