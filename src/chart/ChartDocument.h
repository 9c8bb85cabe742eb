#pragma once

#include "chart/ChartPass.h"
#include "datafile/ChartData.h"

#include <QString>

#include <functional>
#include <optional>

namespace zerith {

struct ChartDefaults;
class MessageBoxService;

// Everything a chart window shows, and every command of the chart, without the widgets: the
// drawing pass over the rows of the data it was handed, the statistics, the title, footnote,
// type and scale of the chart, the range shown, the shown statistic lines and markers, and the
// tool modes (normal, zoom pick, corrosion-rate pick). Each chart has a document of its own;
// what all charts share (the series colour, the automatic scale) is the run's ChartDefaults.
// The window maps clicks and menu commands to these calls and draws what the document holds.
class ChartDocument final
{
public:
    enum class ToolMode { Normal, ZoomPick, RatePick };

    static inline const QString NormalToolTip = QStringLiteral("Click a data point to find its value");

    ChartDocument(ChartDefaults &defaults, MessageBoxService &messages);

    // What the chart draws from its next drawing on.
    void setData(ChartData data);
    const ChartData &data() const { return m_data; }

    // The chart window's load: markers on, statistic lines hidden, automatic scale, the
    // prepared title, normal mode.
    void load();
    // The chart window's unload: the next opening shows the whole table.
    void unload();

    // Draws rows first to last of the data table as a chart of `chartType`. The title follows
    // the one the data table prepared, unless the user changed it in Chart Setup since that
    // title came.
    void drawChart(ChartType chartType, int firstRow, int lastRow);
    // drawChart with the current type, then back to normal mode.
    void drawRange(int firstRow, int lastRow);
    // Draws the shown range again (after Chart Setup).
    void redrawChart();

    // Tool modes.
    void resetToolMode();
    void zoomInCommand();
    void zoomOutCommand();
    void rateCommand();
    // A click on point `position` (1-based), dispatched by mode.
    void pointSelected(int position);
    void calcPoint(int position);
    void calcRatePoint(int position);

    // Menu toggles, each deciding from the current state.
    void toggleMarkers();
    void toggleMeanLine();
    void toggleTrendLine();

    // Chart Setup: the dialog's fields as loaded from the chart, and OK.
    struct Setup
    {
        QString title;
        bool titleVisible = true;
        QString footnote;
        bool footnoteVisible = false;
        int typeIndex = 0; // 0 line, 1 bar, 2 area, -1 none
        bool autoScale = true;
        QString minimum;
        QString maximum;
    };
    Setup setupFields() const;
    // Applies the fields; false (after the message) when a fixed scale's minimum is not below
    // its maximum.
    bool applySetup(const Setup &setup);

    // Data Series Color: a 24-bit colour with red in the low byte.
    void setSeriesColour(quint32 colour);
    quint32 seriesColour() const;

    // The result of the last corrosion rate computed.
    struct RateResult
    {
        float rate = 0;
        QDate from;
        QDate to;
    };

    // What the window shows.
    const ChartPass &pass() const { return m_pass; }
    int revision() const { return m_revision; } // changes with every drawing pass
    ChartType chartType() const;
    const QString &title() const { return m_title; }
    // The title as the user sees and edits it: without the padding of blanks either side.
    QString titleWithoutPadding() const;
    bool titleVisible() const { return m_titleVisible; }
    const QString &footnote() const { return m_footnote; }
    bool footnoteVisible() const { return m_footnoteVisible; }
    bool autoScale() const { return m_autoScale; }
    // The value axis range: computed from the points when scaling automatically.
    double axisMinimum() const;
    double axisMaximum() const;
    bool markersVisible() const { return m_markers; }
    bool meanLineVisible() const { return m_meanLine; }
    bool trendLineVisible() const { return m_trendLine; }
    QString markersCaption() const;
    QString meanLineCaption() const;
    QString trendLineCaption() const;
    QString zoomInCaption() const;
    QString rateCaption() const;
    bool zoomInEnabled() const { return m_zoomInEnabled; }
    bool rateEnabled() const { return m_pass.valueTitle.rateEnabled; }
    ToolMode mode() const { return m_mode; }
    const QString &toolTip() const { return m_toolTip; }
    int zoomFirstRow() const { return m_zoomFirstRow; }
    int rateFirstPoint() const { return m_rateFirstPoint; }
    qint16 rateSecondPoint() const { return m_rateSecondPoint; }
    const std::optional<RateResult> &lastRate() const { return m_lastRate; }
    // The statistics of the last drawing pass, and the dates of its points.
    const ChartStatistics &statistics() const { return m_statistics; }
    const QVector<QDate> &pointDates() const { return m_pointDates; }
    // The rows shown: all of them, or those a zoom chose.
    int zoomStart() const { return m_zoomStart; }
    int zoomEnd() const { return m_zoomEnd; }
    // Whether the chart shows part of the included readings only.
    bool showsPart() const;

    // How dates are written in messages and tool tips (the system's short date form unless
    // told otherwise).
    std::function<QString(const QDate &)> dateText;
    // Whether the drawing pass writes each point's texts (see ChartPassInput): always, unless
    // only the statistics are wanted.
    bool pointTexts = true;

private:
    ChartDefaults &m_defaults;
    MessageBoxService &m_messages;
    ChartData m_data;
    ChartType m_chartType = ChartType::Line;
    int m_zoomStart = 1;
    int m_zoomEnd = 0;
    ChartStatistics m_statistics;
    QVector<QDate> m_pointDates;
    ChartPass m_pass;
    int m_revision = 0;
    int m_firstRow = 1;
    int m_lastRow = 0;
    // The rows of the data table the chart shows: its whole range.
    int fullRange() const;

    QString m_title;
    // The title the data table prepared that the shown title stems from.
    QString m_preparedTitle;
    bool m_titleVisible = true;
    QString m_footnote;
    bool m_footnoteVisible = false;
    bool m_autoScale = true;
    double m_fixedMin = 0;
    double m_fixedMax = 0;
    bool m_markers = false;
    bool m_meanLine = false;
    bool m_trendLine = false;
    bool m_zoomInEnabled = false;

    ToolMode m_mode = ToolMode::Normal;
    QString m_toolTip = NormalToolTip;
    int m_zoomFirstRow = 0;
    int m_rateFirstPoint = 0;
    qint16 m_rateSecondPoint = 0;
    std::optional<RateResult> m_lastRate;
};

// A tidy automatic range for the value axis that holds every value: steps of 1, 2 or 5 times
// a power of ten, about five of them.
std::pair<double, double> automaticRange(const QVector<ChartPoint> &points);

} // namespace zerith
