/*
 * Builds the data table window and keeps its grid, buttons and menu in step with a shared probe
 * data set, which also serves as the grid's model. Its load step takes the loaded file and the
 * chosen probe from the data-analysis road. It fills the data set with that probe's rows, widens
 * the window to fit, unloads the loader and sorts the included readings first. Each change of
 * exclusion goes through the data set's sort and then afterSort, which clears the selection and
 * checks again whether charting is allowed. Chart, export and print all read the same data set,
 * and the chart receives the shared pointer itself.
 */
#include "datafile/DataTableWindow.h"

#include "datafile/DataFileRoad.h"
#include "datafile/ProbeDataSet.h"
#include "datafile/TableReports.h"
#include "frame/HelpMenu.h"
#include "frame/WindowNames.h"
#include "platform/FileDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/SoundService.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowKeys.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace zerith {

namespace {

// Sizes are kept in twips and passed through twips(this, ...) each time they are used, so the
// pixel values follow this widget.
constexpr int MinimumWidthTwips = 9630;
constexpr int MinimumHeightTwips = 5670;
constexpr int ColumnWidthTwips = 1500;
constexpr int GridMarginTwips = 120;

} // namespace

DataTableWindow::DataTableWindow(AppContext &context, const DataFileRoad &road, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_road(road)
    , m_data(std::make_shared<ProbeDataSet>())
{
    setObjectName(WindowNames::DataTable);
    setWindowTitle(QStringLiteral("Data Table"));

    auto *central = new QWidget(this);
    setCentralWidget(central);

    m_table = new QTableView(central);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setAccessibleName(QStringLiteral("Data Table"));
    m_table->setToolTip(QStringLiteral("Double-click to include/exclude a data point."));
    m_table->setModel(m_data.get());
    // Whole rows are selected in one unbroken block, because toggleExclusion works on the span
    // from the first to the last selected row.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The grid never edits cells: readings change only by exclusion, and a double click toggles
    // the selected rows instead.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Rows are the font's height plus 8 pixels. The row-number header is hidden, so rows are known
    // by their READING # column.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->horizontalHeader()->setDefaultSectionSize(twips(this, ColumnWidthTwips));
    // Header sections ignore clicks, so the headings stay plain labels and the row order comes
    // only from the data set's sort.
    m_table->horizontalHeader()->setSectionsClickable(false);
    // The filter lets the "." key toggle exclusion while the grid has focus; see eventFilter.
    m_table->installEventFilter(this);
    connect(m_table, &QTableView::doubleClicked, this, [this] { toggleExclusion(); });

    // The three buttons are not in a layout; layoutControls places them by hand on every resize.
    m_chartButton = commandButton(central, QStringLiteral("chartButton"), QStringLiteral("Chart Data"),
                                  QStringLiteral("Creates a chart of the selected data."));
    m_exportButton = commandButton(central, QStringLiteral("exportButton"), QStringLiteral("Export"), QString());
    m_exitButton = commandButton(central, QStringLiteral("exitButton"), QStringLiteral("EXIT"), QStringLiteral("Exit"));
    connect(m_chartButton, &QPushButton::clicked, this, &DataTableWindow::showChart);
    connect(m_exportButton, &QPushButton::clicked, this, &DataTableWindow::exportTable);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);

    QMenu *options = menuBar()->addMenu(QStringLiteral("&Options"));
    m_chartAction = options->addAction(QStringLiteral("&Chart Data"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                                       &DataTableWindow::showChart);
    m_printAction = options->addAction(QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                                       &DataTableWindow::print);
    // Delete runs the same toggle as a double click and the "." key.
    m_excludeAction = options->addAction(QStringLiteral("&Exclude/Include"), QKeySequence(Qt::Key_Delete), this,
                                         &DataTableWindow::toggleExclusion);
    // The file the table came from, every probe of it, into the probe register.
    QAction *addToRegister = options->addAction(QStringLiteral("Add To &Register"), this, [this] {
        if (m_context.addToRegister && !m_road.fileName.isEmpty())
            m_context.addToRegister({m_road.fileName});
    });
    addToRegister->setObjectName(QStringLiteral("addToRegisterAction"));
    options->addSeparator();
    m_exitAction
        = options->addAction(QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &QWidget::close);
    // addHelpMenu builds the Help menu and hands back its Help and About actions, which are kept
    // beside the other controls.
    const HelpMenu help = addHelpMenu(menuBar(), m_context, 11);
    m_helpAction = help.helpAction;
    m_aboutAction = help.aboutAction;
    m_chartAction->setObjectName(QStringLiteral("chartAction"));
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_excludeAction->setObjectName(QStringLiteral("excludeAction"));
    m_exitAction->setObjectName(QStringLiteral("exitAction"));

    pressButtonsWithEnter(this);
    setMinimumSize(twips(this, MinimumWidthTwips), twips(this, MinimumHeightTwips));
    // The window opens six default columns plus 600 twips wide (9600 twips) and 7200 twips tall;
    // runLoadStep widens it further if the columns need more.
    resize(twips(this, ColumnWidthTwips * 6 + 600), twips(this, 7200));
}

DataTableWindow::~DataTableWindow() = default;

// Runs when the window is loaded, and again through showLoadedReadings. It reads m_road.loaded and
// m_road.probeId, which the loader wrote just before.
void DataTableWindow::runLoadStep()
{
    const DataFileContents &file = m_road.loaded;
    m_probeId = m_road.probeId;
    m_probeLife = file.probeLife;
    // m_span is the probe life from the chosen probe's own header block, while m_probeLife is the
    // file-level one. A probe missing from probeHeaders gets the probe life of a default header.
    m_span = file.probeHeaders.value(m_probeId).probeLife;
    m_instrumentType = file.instrumentType;
    // fill keeps only the rows whose PROBE ID matches the chosen probe, and it sets the value
    // column's heading from the probe and instrument types, e.g. CURRENT (uA) for a Galvanic
    // probe.
    m_data->fill(file.rows, int(file.rows.size()), m_probeId,
                 ProbeDataSet::valueHeading(file.probeType, m_instrumentType));
    // The probe type used for printing comes from the first data row when there is one, and from
    // the file header otherwise.
    m_probeType = m_data->dataRows() > 0 ? m_data->cell(1, ProbeDataSet::ProbeType) : file.probeType;
    // Columns are 1500 twips wide, or as wide as their heading where that is wider.
    const QFontMetrics headingMetrics(m_table->horizontalHeader()->font());
    // Example: if 1500 twips is 100 pixels and a heading measures 110 pixels, that column gets 126
    // pixels.
    for (int column = 0; column < ProbeDataSet::ColumnCount; ++column)
        m_table->setColumnWidth(column, qMax(twips(this, ColumnWidthTwips),
                                             headingMetrics.horizontalAdvance(m_data->cell(0, column)) + 16));
    // The window opens wide enough for all six columns beside the grid's scroll bar.
    int columns = 0;
    for (int column = 0; column < ProbeDataSet::ColumnCount; ++column)
        columns += m_table->columnWidth(column);
    // The needed width adds both frame edges and the scroll bar to the column total, then the same
    // 120-twip margin on each side that layoutControls leaves. Here the window only grows, never
    // shrinks.
    const int gridWidth = columns + 2 * m_table->frameWidth()
                          + m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    const int windowWidth = gridWidth + 2 * twips(this, GridMarginTwips);
    if (width() < windowWidth)
        resize(windowWidth, height());
    // The loader's work ends once the table holds its readings, so it is unloaded from here.
    m_context.windows.unload(WindowNames::Loader);
    // fill leaves every row included but the included count at zero; this sort sets the count and
    // puts the rows in reading-number order.
    m_data->sortIncludedFirst();
    afterSort();
}

void DataTableWindow::showLoadedReadings()
{
    runLoadStep();
    // The grid goes back to the top, since the old scroll position belonged to the earlier
    // readings.
    m_table->scrollToTop();
    if (m_context.windows.isLoaded(WindowNames::Chart)) {
        if (m_data->chartEnabled())
            showChart();
        else
            m_context.windows.unload(WindowNames::Chart);
    }
    // The window was already open, possibly behind others, so it is brought forward.
    raise();
    activateWindow();
}

void DataTableWindow::afterSort()
{
    // After a sort no reading is selected: a further Exclude/Include needs a new selection.
    m_table->clearSelection();
    // The current index is cleared as well as the selection, so no row keeps the focus mark after
    // the rows moved.
    m_table->setCurrentIndex({});
    m_table->viewport()->update();
    updateChartEnable();
}

void DataTableWindow::toggleExclusion()
{
    // Only the span from the lowest to the highest selected row counts. Rows are passed 1-based
    // because row 0 of the data set is the heading row, so view rows 2 to 4 become 3 to 5.
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    int first = INT_MAX;
    int last = -1;
    for (const QModelIndex &index : selected) {
        first = qMin(first, index.row());
        last = qMax(last, index.row());
    }
    // With nothing selected, last stays at -1 and nothing changes.
    if (last < 0)
        return;
    m_data->toggleExclusion(first + 1, last + 1);
    afterSort();
}

void DataTableWindow::updateChartEnable()
{
    // Example: with 5 readings, Chart Data stays enabled while up to 3 are excluded and is
    // disabled at 4, because the data set needs the excluded count below the readings less one.
    const bool enabled = m_data->chartEnabled();
    m_chartButton->setEnabled(enabled);
    m_chartAction->setEnabled(enabled);
}

ChartData DataTableWindow::chartData() const
{
    ChartData data;
    // The chart shares this data set, so it sees the same rows and marks as the grid.
    data.table = m_data;
    // Row 1 is the first row after the sort, which is an included reading whenever one exists, so
    // the chart's probe ID and type come from the readings themselves.
    data.probeId = m_data->cell(1, ProbeDataSet::ProbeId);
    data.probeType = m_data->cell(1, ProbeDataSet::ProbeType);
    data.probeLife = m_probeLife;
    data.span = m_span;
    data.instrumentType = m_instrumentType;
    data.title = ProbeDataSet::chartTitle(data.probeId, data.probeType, data.probeLife);
    return data;
}

void DataTableWindow::showChart()
{
    // The rule is checked here too, so every caller is held to it and not only the button and menu
    // entry.
    if (!m_data->chartEnabled())
        return;
    // drawChart may be unset in the context, and then nothing happens. Otherwise the chart is a
    // line chart of the included rows, whose count the data set keeps after each sort.
    if (m_context.drawChart)
        m_context.drawChart(chartData(), ChartType::Line, 1, m_data->includedRows());
}

void DataTableWindow::exportTable()
{
    // A cancelled dialog ends quietly. Any other failure (a dialog that did not accept, lines that
    // could not be built, a write error) is gathered by the lambda into one Result and reported
    // once.
    const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(dataFileSaveOptions());
    if (chosen.cancelled())
        return;

    const Result<void> exported = [&]() -> Result<void> {
        if (!chosen.accepted())
            return chosen.failure();
        const Result<QStringList> lines = tableExportLines(*m_data);
        if (!lines)
            return lines.failure();
        return writeTextFile(chosen.path, *lines);
    }();
    if (!exported)
        m_context.services.messageBox->showFailure(exportErrorMessage(exported.failure()),
                                                   QStringLiteral("File Error!"), MessageIcon::Exclamation,
                                                   causeLine(exported.failure()));
}

void DataTableWindow::print()
{
    // The print job is named after the probe, and the lines come from the data set together with
    // the probe ID and type set in runLoadStep.
    const PrintOutcome outcome = printLines(m_context.services, printJobName(QStringLiteral("Data Table ") + m_probeId),
                                            tablePrintLines(*m_data, m_probeId, m_probeType));
    // A cancelled or failed printout ends with a beep.
    if (outcome != PrintOutcome::Printed)
        m_context.services.sound->beep();
}

bool DataTableWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a key press on the grid whose text is "." is taken. It is consumed, so the view never
    // sees it, and every other event goes on to the base filter.
    if (watched == m_table && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")) {
        toggleExclusion();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void DataTableWindow::resizeEvent(QResizeEvent *event)
{
    // The controls are placed by hand, so each resize places them again after the base handling.
    QMainWindow::resizeEvent(event);
    layoutControls();
}

void DataTableWindow::layoutControls()
{
    // The grid fills the window down to 1305 twips above its bottom; the buttons stand
    // 1020 twips above it.
    const QWidget *central = centralWidget();
    const int inner = central->height();
    const int margin = twips(this, GridMarginTwips);
    // Example in twips: a central area 7000 high gives the grid 7000 − 1305 − 120 = 5575 below its
    // 120-twip top margin. qMax keeps the height at zero when the window is shorter.
    m_table->setGeometry(margin, margin, central->width() - 2 * margin, qMax(0, inner - twips(this, 1305) - margin));
    const int top = inner - twips(this, 1020);
    const int width = twips(this, 1500);
    const int height = twips(this, 495);
    const int gap = twips(this, 240);
    // Three 1500-twip buttons and two 240-twip gaps are centred: at 9630 twips wide the row starts
    // about (9630 − 4500 − 480) / 2 = 2325 in. From left to right they are Chart, Exit and Export.
    const int left = (central->width() - 3 * width - 2 * gap) / 2;
    m_chartButton->setGeometry(left, top, width, height);
    m_exitButton->setGeometry(left + width + gap, top, width, height);
    m_exportButton->setGeometry(left + 2 * (width + gap), top, width, height);
}

} // namespace zerith
