#include "chart/ChartPicture.h"

#include "chart/ChartDocument.h"
#include "chart/ChartRenderer.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace zerith {

std::optional<PictureFormat> pictureFormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFormat::Png;
    if (suffix == QLatin1String("svg"))
        return PictureFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return PictureFormat::Pdf;
    return std::nullopt;
}

QString pictureExtension(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png: return QStringLiteral(".png");
    case PictureFormat::Svg: return QStringLiteral(".svg");
    case PictureFormat::Pdf: return QStringLiteral(".pdf");
    }
    return {};
}

std::optional<QSize> parsePictureSize(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,6})\\s*[xX]\\s*(\\d{1,6})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    constexpr int Smallest = 16;
    if (size.width() < Smallest || size.height() < Smallest || size.width() > LargestPictureSide
        || size.height() > LargestPictureSide)
        return std::nullopt;
    return size;
}

QString chartFileName(const QString &probeId)
{
    QString name = probeId.trimmed();
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.')
            c = u'_';
    return QStringLiteral("chart-") + (name.isEmpty() ? QStringLiteral("probe") : name) + QStringLiteral(".png");
}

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

QByteArray chartPictureBytes(const ChartDocument &document, PictureFormat format, QSize size)
{
    DrawnChart drawn(document, size);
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
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        svg.setDescription(QStringLiteral("Corrosion data chart"));
        QPainter painter(&svg);
        drawn.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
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
        QSizeF fitted = QSizeF(size).scaled(page.size(), Qt::KeepAspectRatio);
        const QRectF target(page.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        drawn.paint(painter, target);
        break;
    }
    }
    return bytes;
}

} // namespace zerith
