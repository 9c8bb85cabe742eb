#pragma once

#include "chart/ChartRenderer.h"

#include <QChartView>

namespace zerith {

// The chart on screen: reports clicks on data points, right clicks, and double clicks on the
// title, the footnote or the value axis.
class ChartView final : public QChartView
{
    Q_OBJECT

public:
    explicit ChartView(QWidget *parent = nullptr);

    ChartRenderer &renderer() { return m_renderer; }

signals:
    void pointClicked(int position);
    void rightClicked(const QPoint &globalPosition);
    void titleActivated();
    void footnoteActivated();
    void valueAxisActivated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ChartRenderer m_renderer;
};

} // namespace zerith
