#include "chart/ChartView.h"

#include <QChart>
#include <QGraphicsTextItem>
#include <QMouseEvent>

namespace zerith {

ChartView::ChartView(QWidget *parent)
    : QChartView(new QChart, parent)
    , m_renderer(chart())
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const QPointF position = chart()->mapFromScene(mapToScene(event->position().toPoint()));
        if (const int point = m_renderer.pointAt(position)) {
            emit pointClicked(point);
            event->accept();
            return;
        }
    }
    QChartView::mousePressEvent(event);
}

void ChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QChartView::mouseDoubleClickEvent(event);
        return;
    }
    const QPointF scenePosition = mapToScene(event->position().toPoint());
    const QPointF position = chart()->mapFromScene(scenePosition);
    const QRectF plot = chart()->plotArea();
    if (!m_renderer.footnote()->toPlainText().isEmpty()
        && m_renderer.footnote()->sceneBoundingRect().contains(scenePosition))
        emit footnoteActivated();
    else if (position.y() < plot.top())
        emit titleActivated();
    else if (position.x() < plot.left() && position.y() <= plot.bottom())
        emit valueAxisActivated();
    else
        QChartView::mouseDoubleClickEvent(event);
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    m_renderer.layoutFootnote();
}

} // namespace zerith
