#include "chart/ChartView.h"

#include <QChart>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QToolTip>

namespace zerith {

ChartView::ChartView(QWidget *parent)
    : QChartView(new QChart, parent)
    , m_renderer(chart())
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    // The pointer is followed without a button held, to see it leave a point whose value is shown.
    viewport()->setMouseTracking(true);
}

int ChartView::pointUnder(const QPoint &viewPosition) const
{
    return m_renderer.pointAt(chart()->mapFromScene(mapToScene(viewPosition)));
}

void ChartView::showPointValue(int position, const QString &text)
{
    m_valuePoint = position;
    m_valueText = text;
    m_valueWaitsForRelease = QGuiApplication::mouseButtons() != Qt::NoButton;
    if (!m_valueWaitsForRelease)
        QToolTip::showText(QCursor::pos(), text, this);
}

void ChartView::mouseReleaseEvent(QMouseEvent *event)
{
    // Shown only now: the press and release of the click itself would take down a tip shown
    // at the press. It is given a long life; leaving the point takes it down.
    if (m_valueWaitsForRelease) {
        m_valueWaitsForRelease = false;
        constexpr int TenMinutes = 10 * 60 * 1000;
        QToolTip::showText(event->globalPosition().toPoint(), m_valueText, this, QRect(), TenMinutes);
    }
    QChartView::mouseReleaseEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_valuePoint != 0 && !m_valueWaitsForRelease && pointUnder(event->position().toPoint()) != m_valuePoint) {
        m_valuePoint = 0;
        QToolTip::hideText();
    }
    QChartView::mouseMoveEvent(event);
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    // A click (on a point or anywhere else) ends the value shown before it.
    m_valuePoint = 0;
    m_valueWaitsForRelease = false;
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (const int point = pointUnder(event->position().toPoint())) {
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
