/*
 * Holds a chart's state and commands apart from its widgets. drawChart runs the drawing pass over
 * a row range of the data table and stores its points, statistics and point dates. It also bumps a
 * revision, so the window knows the drawing changed. The tool modes form a small state machine: a
 * zoom or rate command enters a pick mode, and the first click stores a pick. The second click
 * then redraws the chosen range or computes a corrosion rate; drawRange and every toggle return to
 * normal mode. The automatic-scale flag and series colour live in the shared ChartDefaults, and
 * drawChart copies the scale flag from there each time.
 */
#include "chart/ChartDocument.h"
#include "corrosion/CorrosionSeverity.h"

#include "datafile/ProbeDataSet.h"
#include "frame/ChartDefaults.h"
#include "platform/MessageBoxService.h"
#include "text/NumberText.h"
#include "text/ShortDate.h"
#include "text/TypedText.h"

#include <cmath>

namespace zerith {

namespace {

// The twenty blanks that applySetup puts on either side of the title and unpaddedTitle takes off
// again.
const QString TitlePadding(20, QLatin1Char(' '));

// The title as the user sees it: the stored title without the 20 blanks on either side.
// A title that does not carry that padding loses only the blanks it has there.
QString unpaddedTitle(const QString &stored)
{
    // A fully padded title loses exactly 20 characters at each end. Any other title loses at most
    // 20 leading and 20 trailing blanks, and the two never cross: "   Probe A " becomes "Probe A".
    if (stored.size() >= 40 && stored.startsWith(TitlePadding) && stored.endsWith(TitlePadding))
        return stored.mid(20, stored.size() - 40);
    qsizetype begin = 0;
    while (begin < qMin<qsizetype>(20, stored.size()) && stored[begin] == QLatin1Char(' '))
        ++begin;
    qsizetype end = stored.size();
    while (end > begin && stored.size() - end < 20 && stored[end - 1] == QLatin1Char(' '))
        --end;
    return stored.mid(begin, end - begin);
}

// Rounds a positive step up to 1, 2, 5 or 10 times its power of ten: 0.37 has power 0.1 and
// fraction 3.7, so it becomes 0.5.
double niceStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    const double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    return nice * power;
}

} // namespace

std::pair<double, double> automaticRange(const QVector<ChartPoint> &points)
{
    if (points.isEmpty())
        return {0, 1};
    double low = points.first().value;
    double high = low;
    for (const ChartPoint &point : points) {
        low = qMin(low, double(point.value));
        high = qMax(high, double(point.value));
    }
    // Equal values would give a zero step, so the range is widened by 10 % of the value each way,
    // or by 1 around zero: 50 gives 45 to 55.
    if (low == high) {
        const double pad = low == 0 ? 1 : std::fabs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    // About five steps span the values, and the ends are pushed outward to whole steps: values 3
    // to 17 give a rough step of 2.8, a step of 5 and an axis of 0 to 20.
    const double step = niceStep((high - low) / 5);
    double axisLow = std::floor(low / step) * step;
    double axisHigh = std::ceil(high / step) * step;
    // A fallback so that the range always spans at least one step.
    if (axisHigh <= axisLow)
        axisHigh = axisLow + step;
    // Keep the ends free of binary noise (0.30000000000000004).
    return {roundHalfEven(axisLow, 10), roundHalfEven(axisHigh, 10)};
}

ChartDocument::ChartDocument(ChartDefaults &defaults, MessageBoxService &messages)
    : dateText(&systemShortDate)
    , m_defaults(defaults)
    , m_messages(messages)
{
}

void ChartDocument::setData(ChartData data)
{
    m_data = std::move(data);
}

bool ChartDocument::showsPart() const
{
    // The chart shows part of the readings when its zoom starts after row 1 or ends before the
    // last included row; without a table, included counts as zero.
    const int included = m_data.table ? m_data.table->includedRows() : 0;
    return m_zoomStart > 1 || m_zoomEnd < included;
}

void ChartDocument::load()
{
    // Resets the per-opening state. autoScale is set in the shared defaults as well, because the
    // next drawChart copies the flag from there.
    m_zoomFirstRow = 0;
    m_rateFirstPoint = 0;
    m_meanLine = false;
    m_trendLine = false;
    m_footnote.clear();
    m_footnoteVisible = true;
    m_defaults.autoScale = true;
    m_autoScale = true;
    m_title = m_data.title;
    m_preparedTitle = m_data.title;
    m_titleVisible = true;
    // Markers are cleared and then toggled, which turns them on and, through resetToolMode, also
    // leaves any pick mode.
    m_markers = false;
    toggleMarkers();
}

void ChartDocument::unload()
{
    // The next opening's zoom covers every data row of the table, or no rows when there is no
    // table.
    m_zoomStart = 1;
    m_zoomEnd = fullRange();
}

int ChartDocument::fullRange() const
{
    return m_data.table ? m_data.table->dataRows() : 0;
}

ChartType ChartDocument::chartType() const
{
    return m_chartType;
}

void ChartDocument::drawChart(ChartType chartType, int firstRow, int lastRow)
{
    m_chartType = chartType;
    // The scale follows the shared default at each drawing, so a Zoom Out or Chart Setup in any
    // chart reaches this one when it is next drawn.
    m_autoScale = m_defaults.autoScale;
    // A table of another probe prepares another title; the user's own title from Chart
    // Setup stays only while the same probe is drawn.
    if (m_data.title != m_preparedTitle) {
        m_preparedTitle = m_data.title;
        m_title = m_preparedTitle;
    }
    ChartPassInput input;
    input.table = m_data.table.get();
    input.firstRow = firstRow;
    input.lastRow = lastRow;
    input.probeType = m_data.probeType;
    input.instrumentType = m_data.instrumentType;
    input.pointTexts = pointTexts;
    // Without a table the pass is empty but still carries the value title, and the statistics are
    // those of no points, so the window can draw an empty chart.
    if (input.table) {
        m_pass = BuildChartSeries(input, m_statistics, m_messages);
    } else {
        m_pass = ChartPass {};
        m_pass.valueTitle = chartValueTitle(input.probeType, input.instrumentType);
        computeStatistics({}, m_statistics);
    }
    // Each pass bumps the revision, and both the remembered range and the zoom become the rows
    // just drawn.
    ++m_revision;
    m_firstRow = firstRow;
    m_lastRow = lastRow;
    m_zoomStart = firstRow;
    m_zoomEnd = lastRow;
    m_pointDates.clear();
    m_pointDates.reserve(m_pass.points.size());
    for (const ChartPoint &point : std::as_const(m_pass.points))
        m_pointDates.append(point.date);
    // Zoom In is offered only when the pass has three or more points.
    m_zoomInEnabled = m_pass.count() > 2;
}

void ChartDocument::drawRange(int firstRow, int lastRow)
{
    drawChart(m_chartType, firstRow, lastRow);
    resetToolMode();
}

void ChartDocument::redrawChart()
{
    drawRange(m_firstRow, m_lastRow);
}

void ChartDocument::resetToolMode()
{
    m_mode = ToolMode::Normal;
    m_toolTip = NormalToolTip;
    m_zoomFirstRow = 0;
    m_rateFirstPoint = 0;
}

void ChartDocument::zoomInCommand()
{
    // Zoom In works as a toggle: while a zoom pick is in progress it cancels it; otherwise it
    // drops any rate pick and starts a zoom pick.
    const bool wasZooming = m_mode == ToolMode::ZoomPick;
    resetToolMode();
    if (wasZooming)
        return;
    m_mode = ToolMode::ZoomPick;
    m_toolTip = QStringLiteral("Click the first data point, or right-click to exit zoom mode.");
}

void ChartDocument::zoomOutCommand()
{
    const int rows = fullRange();
    // The drawing takes the automatic scale from autoScale and ends in normal mode.
    m_defaults.autoScale = true;
    drawRange(1, rows);
}

void ChartDocument::rateCommand()
{
    // Ignored when the pass's value title does not allow rates; otherwise it toggles the same way
    // as Zoom In.
    if (!rateEnabled())
        return;
    const bool wasPicking = m_mode == ToolMode::RatePick;
    resetToolMode();
    if (wasPicking)
        return;
    m_mode = ToolMode::RatePick;
    m_toolTip = QStringLiteral("Click the first data point, or right-click to cancel.");
}

void ChartDocument::pointSelected(int position)
{
    if (position < 1 || position > m_pass.count())
        return;
    switch (m_mode) {
    case ToolMode::ZoomPick:
        calcPoint(position);
        break;
    case ToolMode::RatePick:
        calcRatePoint(position);
        break;
    case ToolMode::Normal: {
        const ChartPoint &point = m_pass.points[position - 1];
        // In normal mode a click only sets the tool tip: the point's value text, " on " and its
        // date.
        m_toolTip = point.valueText() + QStringLiteral(" on ") + dateText(m_pointDates.value(position - 1));
        break;
    }
    }
}

void ChartDocument::calcPoint(int position)
{
    if (position < 1 || position > m_pass.count())
        return;
    // The table row of the point: the rows of the shown range that were plotted, in order.
    const int row = m_pass.points[position - 1].row;
    // The first pick is kept as a table row, with 0 meaning none yet, because drawRange takes
    // table rows, not point positions.
    if (m_zoomFirstRow == 0) {
        m_zoomFirstRow = row;
        m_toolTip = QStringLiteral("Click the second data point, or right-click to exit zoom mode.");
        return;
    }
    if (row == m_zoomFirstRow) {
        m_messages.show(QStringLiteral("Can't zoom on a single data point!"), QStringLiteral("Error!"),
                        MessageIcon::Exclamation);
        return;
    }
    // The two rows may have been clicked in either order; drawRange redraws between them and ends
    // the zoom pick.
    drawRange(qMin(row, m_zoomFirstRow), qMax(row, m_zoomFirstRow));
}

void ChartDocument::calcRatePoint(int position)
{
    if (position < 1 || position > m_pass.count())
        return;
    // Rate picks are kept as point positions, with 0 meaning no first pick yet.
    if (m_rateFirstPoint == 0) {
        m_rateFirstPoint = position;
        m_toolTip = QStringLiteral("Click the second data point, or right-click to cancel.");
        return;
    }
    if (position == m_rateFirstPoint) {
        m_messages.show(QStringLiteral("Can't calculate on a single data point!"), QStringLiteral("Error!"),
                        MessageIcon::Exclamation);
        return;
    }
    // Orders the two picks so that the first is the earlier position, whichever one was clicked
    // first.
    if (position > m_rateFirstPoint) {
        m_rateSecondPoint = qint16(position);
    } else {
        m_rateSecondPoint = qint16(m_rateFirstPoint);
        m_rateFirstPoint = position;
    }
    const QDate from = m_pointDates.value(m_rateFirstPoint - 1);
    const QDate to = m_pointDates.value(m_rateSecondPoint - 1);
    const qint64 days = from.daysTo(to);
    // Both values are read back from each point's value text, with commas converted to decimal
    // points.
    const double v1 = leadingNumber(commaToPoint(m_pass.points[m_rateFirstPoint - 1].valueText()));
    const double v2 = leadingNumber(commaToPoint(m_pass.points[m_rateSecondPoint - 1].valueText()));
    if (v2 < v1) {
        m_messages.show(QStringLiteral("Can not calculate!  The second value is less than the first value!"),
                        QStringLiteral("Error"), MessageIcon::Exclamation);
        return;
    }
    if (days <= 0) {
        m_messages.show(QStringLiteral("Can not calculate!  The second date is less than or equal to the first date!"),
                        QStringLiteral("Error"), MessageIcon::Exclamation);
        return;
    }
    // The gain per day times 365, rounded half-even to two decimals: 2.0 to 4.5 over 73 days gives
    // 2.5 / 73 * 365 = 12.5 mpy.
    const float rate = float(roundHalfEven((v2 - v1) / double(days) * 365.0, 2));
    // The narrowing to float can overflow to infinity, and such a rate is refused.
    if (!std::isfinite(rate)) {
        m_messages.show(QStringLiteral("Can not calculate!  The corrosion rate is too large to be shown."),
                        QStringLiteral("Error"), MessageIcon::Exclamation);
        return;
    }
    // The result is stored and the mode reset before the message box opens, so the chart is back
    // in normal mode while the rate is shown.
    m_lastRate = RateResult {rate, from, to};
    resetToolMode();
    // The rate's two lines, then its severity class as a paragraph of its own.
    QString message = QStringLiteral("Corrosion Rate = ") + singleText(rate) + QStringLiteral(" mpy\r\nfrom ")
                      + dateText(from) + QStringLiteral(" to ") + dateText(to);
    // The severity paragraph is added only when severityOfRate gives a class for this rate.
    if (const std::optional<CorrosionSeverity> severity = severityOfRate(rate, false))
        message += QStringLiteral("\r\n\r\nSeverity class: %1 (%2)").arg(severityText(*severity), SeveritySource);
    m_messages.show(message, QStringLiteral("Corrosion Rate"), MessageIcon::Information);
}

void ChartDocument::toggleMarkers()
{
    // Each toggle also ends any zoom or rate pick.
    resetToolMode();
    m_markers = !m_markers;
}

void ChartDocument::toggleMeanLine()
{
    resetToolMode();
    m_meanLine = !m_meanLine;
}

void ChartDocument::toggleTrendLine()
{
    resetToolMode();
    m_trendLine = !m_trendLine;
}

QString ChartDocument::markersCaption() const
{
    return m_markers ? QStringLiteral("Hide &Data Markers") : QStringLiteral("Show &Data Markers");
}

QString ChartDocument::meanLineCaption() const
{
    return m_meanLine ? QStringLiteral("Hide &Mean Value") : QStringLiteral("Show &Mean Value");
}

QString ChartDocument::trendLineCaption() const
{
    return m_trendLine ? QStringLiteral("Hide &Trend Line") : QStringLiteral("Show &Trend Line");
}

QString ChartDocument::zoomInCaption() const
{
    return m_mode == ToolMode::ZoomPick ? QStringLiteral("Cancel Zoom &In") : QStringLiteral("Zoom &In");
}

QString ChartDocument::rateCaption() const
{
    return m_mode == ToolMode::RatePick ? QStringLiteral("Cancel &Calculate")
                                        : QStringLiteral("&Calculate Corrosion Rate");
}

double ChartDocument::axisMinimum() const
{
    // Each call recomputes the automatic range from the current points; otherwise it gives the
    // fixed ends from the last accepted Chart Setup.
    return m_autoScale ? automaticRange(m_pass.points).first : m_fixedMin;
}

double ChartDocument::axisMaximum() const
{
    return m_autoScale ? automaticRange(m_pass.points).second : m_fixedMax;
}

QString ChartDocument::titleWithoutPadding() const
{
    return unpaddedTitle(m_title);
}

// The fields are loaded from the chart's own state: the title without its padding, and the axis
// ends as they would be drawn now.
ChartDocument::Setup ChartDocument::setupFields() const
{
    Setup setup;
    setup.footnote = m_footnote;
    setup.title = titleWithoutPadding();
    setup.footnoteVisible = m_footnoteVisible;
    setup.titleVisible = m_titleVisible;
    setup.autoScale = m_autoScale;
    setup.minimum = generalText(axisMinimum());
    setup.maximum = generalText(axisMaximum());
    // Any chart type other than line, bar or area loads as index -1.
    switch (chartType()) {
    case ChartType::Line:
        setup.typeIndex = 0;
        break;
    case ChartType::Bar:
        setup.typeIndex = 1;
        break;
    case ChartType::Area:
        setup.typeIndex = 2;
        break;
    default:
        setup.typeIndex = -1;
        break;
    }
    return setup;
}

bool ChartDocument::applySetup(const Setup &setup)
{
    // Both ends are read from text with commas as decimal points, then rounded half-even to the
    // two decimals that a fixed scale keeps.
    const double minimum = leadingNumber(commaToPoint(setup.minimum));
    const double maximum = leadingNumber(commaToPoint(setup.maximum));
    const double roundedMin = roundHalfEven(minimum, 2);
    const double roundedMax = roundHalfEven(maximum, 2);
    // A fixed scale needs room between its ends, also after rounding to two decimals.
    if (!setup.autoScale && !(minimum < maximum && roundedMin < roundedMax)) {
        // For example, 0.001 to 0.004 is refused, because both ends round to 0.00.
        m_messages.show(QStringLiteral("The maximum value must exceed the minimum value"), QStringLiteral("Error"),
                        MessageIcon::Exclamation);
        return false;
    }
    switch (setup.typeIndex) {
    case 0:
        m_chartType = ChartType::Line;
        break;
    case 1:
        m_chartType = ChartType::Bar;
        break;
    case 2:
        m_chartType = ChartType::Area;
        break;
    // Index -1, or any other unknown index, keeps the current type.
    default:
        break;
    }
    m_footnote = setup.footnote;
    m_footnoteVisible = setup.footnoteVisible;
    // The title is stored with 20 blanks on each side, and titleWithoutPadding strips them again
    // for the next Setup.
    m_title = TitlePadding + setup.title + TitlePadding;
    m_titleVisible = setup.titleVisible;
    m_autoScale = setup.autoScale;
    // The scale choice also goes to the shared defaults, where drawChart reads it back, so it
    // holds for the next drawing.
    m_defaults.autoScale = setup.autoScale;
    // With an automatic scale, the previous fixed ends are kept unchanged.
    if (!setup.autoScale) {
        m_fixedMin = roundedMin;
        m_fixedMax = roundedMax;
    }
    return true;
}

void ChartDocument::setSeriesColour(quint32 colour)
{
    // Only the low 24 bits are stored, so any high byte is dropped.
    m_defaults.seriesColour = colour & 0xFFFFFF;
}

quint32 ChartDocument::seriesColour() const
{
    return m_defaults.seriesColour;
}

} // namespace zerith
