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

    // Shows the value of the data point at `position` beside the pointer once the click on it
    // is released (at once when no button is held). It stays until the pointer leaves that
    // point or the next click.
    void showPointValue(int position, const QString &text);

signals:
    void pointClicked(int position);
    void rightClicked(const QPoint &globalPosition);
    void titleActivated();
    void footnoteActivated();
    void valueAxisActivated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int pointUnder(const QPoint &viewPosition) const;

    ChartRenderer m_renderer;
    // The point whose value is shown (0: none), and whether it waits for the button's release.
    int m_valuePoint = 0;
    QString m_valueText;
    bool m_valueWaitsForRelease = false;
};

} // namespace zerith
