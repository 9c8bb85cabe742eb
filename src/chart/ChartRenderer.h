#pragma once

#include "datafile/ChartData.h"

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class QAbstractAxis;
class QAbstractSeries;
class QCategoryAxis;
class QChart;
class QGraphicsTextItem;
class QLineSeries;
class QValueAxis;

namespace zerith {

class ChartDocument;
struct ChartPass;

// The data markers: a filled dot with a darker rim on every point of a line or area chart,
// over the plot area and above the lines. Drawn as shapes wherever the drawing is scaled or
// is not made of pixels (a saved chart, a printout), so that they stay round and sharp at
// any size; on screen, one pixel for one pixel, as one small picture stamped on every point,
// so that thousands of them stay cheap.
class ChartMarkers final : public QGraphicsItem
{
public:
    explicit ChartMarkers(QChart *chart);

    // The points marked, at x = 0, 1, 2, ... on the axes' scale, in `colour`.
    void setPoints(const QList<float> &values, const QColor &colour, const QValueAxis *across, const QValueAxis *up);
    // Follows the plot area and the axes' ranges.
    void placeOnPlotArea();

    int count() const { return int(m_values.size()); }
    // The marker's diameter, in the chart's units.
    static constexpr int Size = 9;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QChart *m_chart;
    QList<float> m_values;
    QColor m_colour;
    QImage m_stamp;
    const QValueAxis *m_across = nullptr;
    const QValueAxis *m_up = nullptr;
    QRectF m_bounds;
};

// Draws a chart document into a QChart: one series of the chart's type (line, bar or area)
// with the value of each point at its category position, date labels on every
// labelStep-th point (or fewer, where whole labels would not fit the width), the value axis
// scaled automatically or fixed, the mean and trend lines, the title with its blanks as
// they stand and the footnote, on a white plot area.
class ChartRenderer final
{
public:
    explicit ChartRenderer(QChart *chart);

    // Brings the chart in line with the document. The series are built again only when
    // the drawing pass, the type or the colour changed.
    void render(const ChartDocument &document);

    // The point (1-based) drawn at a position in chart coordinates, or 0.
    int pointAt(const QPointF &position) const;
    // Where point `position` is drawn, in chart coordinates.
    QPointF pointPosition(int position) const;

    QChart *chart() const { return m_chart; }
    QGraphicsTextItem *footnote() const { return m_footnote; }
    QAbstractSeries *dataSeries() const { return m_data; }
    QLineSeries *meanLine() const { return m_mean; }
    QLineSeries *trendLine() const { return m_trend; }
    QCategoryAxis *categoryAxis() const { return m_categories; }
    // Whether the data points carry their markers.
    bool markersShown() const;
    QValueAxis *valueAxis() const { return m_values; }

    // Places the footnote along the bottom of the chart and keeps room for it.
    void layoutFootnote();
    // Puts the date labels on every labelStep-th point, or on fewer points where the plot
    // area is too narrow for them all, so that no label is ever cut short.
    void layoutLabels();

private:
    void rebuildSeries(const ChartDocument &document);
    // The steps of a rebuild: the date and value axes with their ranges and labels; the
    // series of the chart's type with its points; the mean and trend lines.
    void buildAxes(const ChartDocument &document);
    void buildDataSeries(const ChartPass &pass);
    void buildStatisticLines(const ChartDocument &document);
    // The width of the widest date label in the axis's font.
    qreal widestLabel();

    QChart *m_chart;
    QGraphicsTextItem *m_footnote;
    ChartMarkers *m_markers; // a child of the chart
    QAbstractSeries *m_data = nullptr;
    QLineSeries *m_mean = nullptr;
    QLineSeries *m_trend = nullptr;
    QCategoryAxis *m_categories = nullptr;
    QValueAxis *m_values = nullptr;
    int m_revision = -1;
    ChartType m_type = ChartType::Line;
    quint32 m_colour = 0xffffffff;
    int m_points = 0;
    QList<float> m_pointValues;
    QStringList m_labels; // the date label of every point
    int m_labelStep = 1; // the drawing pass's step
    int m_shownStep = 0; // the step of the labels on the axis (0: none placed yet)
    qreal m_labelsWidth = -1; // the plot width the labels were placed for
    QFont m_widthsFont; // the font the label texts were measured in
    QHash<QString, qreal> m_labelWidths;
    QStringList m_measuredLabels; // the labels last measured, and the widest of them
    qreal m_measuredWidest = 0;
};

} // namespace zerith
