#include "chart/ChartRenderer.h"

#include "chart/ChartDocument.h"
#include "platform/qt/ColourValue.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QTextDocument>
#include <QValueAxis>

namespace zerith {

namespace {

const QColor MeanColour(0x2e, 0x7d, 0x32);
const QColor TrendColour(0xc6, 0x28, 0x28);

// Points sit at x = position - 1, so that bars (which stand on their index) and lines share
// one category axis.
double xOf(int position)
{
    return position - 1;
}

// A data marker on screen: a filled dot, drawn as a picture so that thousands of them stay cheap.
QImage markerImage(const QColor &colour)
{
    constexpr int Size = ChartMarkers::Size;
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0.5, 0.5, Size - 1, Size - 1));
    return image;
}

// The title as rich text: its blanks kept as they stand instead of running together as
// blanks in rich text do, and its markup characters shown as text.
QString richTitle(const QString &title)
{
    QString shown = title.toHtmlEscaped();
    shown.replace(QLatin1Char(' '), QChar::Nbsp);
    return shown;
}

// Whether point k (1-based) carries a label when every step-th point does, from the first.
bool labelledAt(int k, int step)
{
    return (k - 1) % step == 0;
}

// Lines are as wide in the chart's units as they are on screen: a saved chart or a printout
// drawn larger draws them wider in proportion.
QLineSeries *statisticLine(QChart *chart, const QColor &colour, Qt::PenStyle style)
{
    auto *line = new QLineSeries;
    line->setPen(QPen(colour, 2, style));
    chart->addSeries(line);
    return line;
}

// Above the series (and the statistic lines), below the legend and the footnote.
constexpr qreal MarkersZ = 4.5;

} // namespace

ChartMarkers::ChartMarkers(QChart *chart)
    : QGraphicsItem(chart)
    , m_chart(chart)
{
    setZValue(MarkersZ);
    setAcceptedMouseButtons(Qt::NoButton);
}

void ChartMarkers::setPoints(const QList<float> &values, const QColor &colour, const QValueAxis *across,
                             const QValueAxis *up)
{
    m_values = values;
    if (colour != m_colour || m_stamp.isNull()) {
        m_colour = colour;
        m_stamp = markerImage(colour);
    }
    m_across = across;
    m_up = up;
    placeOnPlotArea();
}

void ChartMarkers::placeOnPlotArea()
{
    const qreal reach = Size;
    const QRectF bounds = m_chart->plotArea().adjusted(-reach, -reach, reach, reach);
    if (bounds != m_bounds) {
        prepareGeometryChange();
        m_bounds = bounds;
    }
    update();
}

QRectF ChartMarkers::boundingRect() const
{
    return m_bounds;
}

void ChartMarkers::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_values.isEmpty() || !m_across || !m_up)
        return;
    const QRectF plot = m_chart->plotArea();
    const qreal spanX = m_across->max() - m_across->min();
    const qreal spanY = m_up->max() - m_up->min();
    if (plot.isEmpty() || spanX <= 0 || spanY <= 0)
        return;
    // Where the series puts its points: the axes' ranges stretched over the plot area.
    const qreal scaleX = plot.width() / spanX;
    const qreal scaleY = plot.height() / spanY;
    const qreal left = plot.left() - m_across->min() * scaleX;
    const qreal bottom = plot.bottom() + m_up->min() * scaleY;
    const QRectF shown = plot.adjusted(-Size, -Size, Size, Size);

    const QPaintEngine *engine = painter->paintEngine();
    const bool pixelForPixel = engine && engine->type() == QPaintEngine::Raster
                               && painter->deviceTransform().type() <= QTransform::TxTranslate;
    painter->save();
    // Clipped to the plot area as the series are, half a pixel out so that points on its edge keep their half.
    painter->setClipRect(plot.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
    if (!pixelForPixel) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(m_colour.darker(140), 1));
        painter->setBrush(m_colour);
    }
    constexpr qreal Radius = (Size - 1) / 2.0;
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const QPointF at(left + qreal(i) * scaleX, bottom - qreal(m_values[i]) * scaleY);
        if (!shown.contains(at))
            continue;
        if (pixelForPixel)
            painter->drawImage(QPointF(at.x() - Size / 2, at.y() - Size / 2), m_stamp);
        else
            painter->drawEllipse(at, Radius, Radius);
    }
    painter->restore();
}

ChartRenderer::ChartRenderer(QChart *chart)
    : m_chart(chart)
    , m_footnote(new QGraphicsTextItem(chart))
    , m_markers(new ChartMarkers(chart))
{
    m_chart->legend()->hide();
    m_chart->setPlotAreaBackgroundBrush(Qt::white);
    m_chart->setPlotAreaBackgroundVisible(true);
    m_chart->setBackgroundRoundness(0);
    QFont titleFont = m_chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 1);
    m_chart->setTitleFont(titleFont);
    m_footnote->setZValue(10);
    // The labels that fit depend on the width of the plot area.
    QObject::connect(m_chart, &QChart::plotAreaChanged, m_chart, [this] {
        layoutLabels();
        m_markers->placeOnPlotArea();
    });
}

void ChartRenderer::render(const ChartDocument &document)
{
    if (document.revision() != m_revision || document.chartType() != m_type || document.seriesColour() != m_colour)
        rebuildSeries(document);

    // The padding that keeps the stored title clear of the edges is not drawn: the chart
    // centres the title anyway.
    m_chart->setTitle(document.titleVisible() ? richTitle(document.titleWithoutPadding()) : QString());
    m_values->setTitleText(document.pass().valueTitle.title);
    m_values->setRange(document.axisMinimum(), document.axisMaximum());
    m_markers->setVisible(document.markersVisible() && m_type != ChartType::Bar && m_points > 0);
    m_markers->placeOnPlotArea();
    m_mean->setVisible(document.meanLineVisible() && m_points > 0);
    m_trend->setVisible(document.trendLineVisible() && m_points > 0);

    m_footnote->setPlainText(document.footnoteVisible() ? document.footnote() : QString());
    layoutFootnote();
}

void ChartRenderer::rebuildSeries(const ChartDocument &document)
{
    m_revision = document.revision();
    m_type = document.chartType();
    m_colour = document.seriesColour();
    const ChartPass &pass = document.pass();
    m_points = pass.count();

    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes())
        m_chart->removeAxis(axis), delete axis;
    // Qt Charts lays a series out again whenever it is added, attached to an axis or an
    // axis's range changes: the axes get their ranges first and the series their points
    // last, so that the points are laid out once.
    buildAxes(document);
    buildDataSeries(pass);
    buildStatisticLines(document);
    m_pointValues.clear();
    for (const ChartPoint &point : pass.points)
        m_pointValues.append(point.value);
    m_markers->setPoints(m_type == ChartType::Bar ? QList<float>() : m_pointValues, fromColourValue(m_colour),
                         m_categories, m_values);
    layoutLabels();
}

void ChartRenderer::buildAxes(const ChartDocument &document)
{
    const ChartPass &pass = document.pass();
    m_categories = new QCategoryAxis;
    m_categories->setTitleText(QStringLiteral("Date"));
    m_categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_categories->setMinorTickCount(0);
    m_categories->setLabelsAngle(0);
    m_categories->setGridLineVisible(false);
    m_categories->setRange(-0.5, qMax(0.5, m_points - 0.5));
    m_categories->setStartValue(-0.5);
    m_labels.clear();
    for (const ChartPoint &point : pass.points)
        m_labels.append(point.label);
    m_labelStep = pass.labelStep;
    m_shownStep = 0;
    m_values = new QValueAxis;
    m_values->setLabelFormat(QStringLiteral("%.4g"));
    m_values->setRange(document.axisMinimum(), document.axisMaximum());
    m_chart->addAxis(m_categories, Qt::AlignBottom);
    m_chart->addAxis(m_values, Qt::AlignLeft);
}

void ChartRenderer::buildDataSeries(const ChartPass &pass)
{
    const QColor colour = fromColourValue(m_colour);
    QXYSeries *pointsLast = nullptr; // the series that takes the points once it is attached
    if (m_type == ChartType::Bar) {
        auto *set = new QBarSet(pass.valueTitle.title);
        QList<qreal> values;
        values.reserve(m_points);
        for (const ChartPoint &point : pass.points)
            values.append(point.value);
        set->append(values);
        // The colour fills every bar.
        set->setColor(colour);
        set->setBorderColor(colour.darker(130));
        auto *bars = new QBarSeries;
        bars->append(set);
        bars->setBarWidth(0.7);
        m_data = bars;
    } else if (m_type == ChartType::Area) {
        auto *upper = new QLineSeries;
        pointsLast = upper;
        auto *area = new QAreaSeries(upper);
        area->setBrush(colour);
        area->setPen(QPen(colour.darker(130), 1));
        m_data = area;
    } else {
        // Line types: the colour goes to the line.
        auto *line = new QLineSeries;
        pointsLast = line;
        line->setPen(QPen(colour, 2));
        line->setColor(colour);
        m_data = line;
    }
    m_chart->addSeries(m_data);
    m_data->attachAxis(m_categories);
    m_data->attachAxis(m_values);
    if (pointsLast) {
        QList<QPointF> points;
        points.reserve(m_points);
        for (int k = 1; k <= m_points; ++k)
            points.append(QPointF(xOf(k), pass.points[k - 1].value));
        pointsLast->replace(points);
    }
}

void ChartRenderer::buildStatisticLines(const ChartDocument &document)
{
    const ChartPass &pass = document.pass();
    m_mean = statisticLine(m_chart, MeanColour, Qt::DashLine);
    m_trend = statisticLine(m_chart, TrendColour, Qt::DashDotLine);
    if (m_points > 0) {
        const double first = xOf(1);
        const double last = xOf(m_points);
        const double mean = double(document.statistics().statMean);
        m_mean->replace({QPointF(first, mean), QPointF(last, mean)});
        m_trend->replace({QPointF(first, pass.trend.at(1)), QPointF(last, pass.trend.at(m_points))});
    }
    for (QLineSeries *line : {m_mean, m_trend}) {
        line->attachAxis(m_categories);
        line->attachAxis(m_values);
    }
}

void ChartRenderer::layoutLabels()
{
    if (!m_categories)
        return;
    const qreal width = m_chart->plotArea().width();
    if (m_shownStep > 0 && width == m_labelsWidth)
        return;
    // The axis gives a label the width of the axis divided by one more than the number of
    // labels, less 4 points of padding on either side, and cuts a longer label short;
    // neighbouring labels also need room between them. Every label needs the room of the
    // widest one.
    const qreal needed = widestLabel() + 12;
    int step = qMax(1, m_labelStep);
    if (width > 0 && m_points > 0) {
        auto fits = [&](int s) {
            const int labels = (m_points + s - 1) / s;
            return width / (labels + 1) >= needed && (labels == 1 || s * width / m_points >= needed);
        };
        while (step < m_points && !fits(step))
            ++step;
    }
    m_labelsWidth = width;
    if (step == m_shownStep)
        return;
    m_shownStep = step;
    for (const QString &label : m_categories->categoriesLabels())
        m_categories->remove(label);
    // The axis keeps one label a text: readings on the same date get invisible marks to
    // keep their labels apart.
    QHash<QString, int> seen;
    for (int k = 1; k <= m_points; ++k) {
        if (!labelledAt(k, step))
            continue;
        QString label = m_labels[k - 1];
        label += QString(seen[label]++, QChar(0x200B));
        m_categories->append(label, xOf(k));
    }
}

qreal ChartRenderer::widestLabel()
{
    // Each text is measured once: drawing again, zooming and redrawing after Chart Setup
    // show the same dates again.
    const QFont font = m_categories->labelsFont();
    if (font != m_widthsFont || m_labelWidths.size() > 100000) {
        m_labelWidths.clear();
        m_measuredLabels.clear();
        m_measuredWidest = 0;
        m_widthsFont = font;
    }
    // The same dates as last time (a redraw of the same range, or the same pass laid out
    // again, whose label list is then the very one measured): the same widest one.
    if (m_labels == m_measuredLabels)
        return m_measuredWidest;
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString &label : std::as_const(m_labels)) {
        auto width = m_labelWidths.constFind(label);
        if (width == m_labelWidths.cend())
            width = m_labelWidths.insert(label, metrics.horizontalAdvance(label));
        widest = qMax(widest, *width);
    }
    m_measuredLabels = m_labels;
    m_measuredWidest = widest;
    return widest;
}

bool ChartRenderer::markersShown() const
{
    return m_markers->isVisible() && m_markers->count() > 0;
}

QPointF ChartRenderer::pointPosition(int position) const
{
    if (position < 1 || position > m_points || !m_data)
        return {};
    return m_chart->mapToPosition(QPointF(xOf(position), m_pointValues[position - 1]), m_data);
}

int ChartRenderer::pointAt(const QPointF &position) const
{
    if (!m_data || m_points == 0 || !m_chart->plotArea().adjusted(-8, -8, 8, 8).contains(position))
        return 0;
    const QPointF value = m_chart->mapToValue(position, m_data);
    const int k = qRound(value.x()) + 1;
    if (k < 1 || k > m_points)
        return 0;
    if (m_type == ChartType::Bar) {
        // Anywhere on the bar.
        const double top = m_pointValues[k - 1];
        const double low = qMin(0.0, top);
        const double high = qMax(0.0, top);
        return std::abs(value.x() - xOf(k)) <= 0.35 && value.y() >= low && value.y() <= high ? k : 0;
    }
    // Near the point itself.
    const QPointF at = pointPosition(k);
    return QLineF(at, position).length() <= 10 ? k : 0;
}

void ChartRenderer::layoutFootnote()
{
    const QRectF frame = m_chart->rect();
    m_footnote->setTextWidth(qMax(50.0, frame.width() - 40));
    const qreal height = m_footnote->toPlainText().isEmpty() ? 0 : m_footnote->boundingRect().height();
    QMargins margins = m_chart->margins();
    margins.setBottom(int(height) + 6);
    m_chart->setMargins(margins);
    m_footnote->setPos(frame.left() + 20, frame.bottom() - height - 2);
}

} // namespace zerith
