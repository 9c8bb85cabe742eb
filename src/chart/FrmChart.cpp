#include "chart/FrmChart.h"

#include "chart/ChartView.h"
#include "chart/frmChartNotes.h"
#include "platform/ClipboardService.h"
#include "platform/ColorDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/PrintService.h"
#include "platform/Services.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowKeys.h"
#include "shell/AppState.h"
#include "shell/HelpMenu.h"
#include "shell/ProductInfo.h"
#include "shell/ShortDate.h"
#include "shell/WindowNames.h"

#include <QAction>
#include <QChart>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zerith {

namespace {

constexpr quint32 Blue = 0xff0000; // red in the low byte

// Each statistic is shown in a read-only line edit. Its object name is the name tests look up, and
// the label text serves as its accessible name.
QLineEdit *statisticField(QWidget *parent, const QString &name, const QString &label)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setAccessibleName(label);
    field->setMinimumWidth(150);
    return field;
}

} // namespace

FrmChart::FrmChart(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_document(context.state, *context.services.messageBox)
    , m_dialogColour(Blue)
{
    setObjectName(WindowNames::Chart);
    setWindowTitle(QStringLiteral("Data Chart"));

    auto *central = new QWidget(this);
    setCentralWidget(central);
    SSTab1 = new QTabWidget(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setAccessibleName(QStringLiteral("Chart and statistics"));

    auto *chartPage = new QWidget;
    auto *chartFrame = new QVBoxLayout(chartPage);
    // The chart keeps a margin of 300 twips at its sides and 180 twips above and below inside its
    // tab page.
    chartFrame->setContentsMargins(twips(this, 300), twips(this, 180), twips(this, 300), twips(this, 180));
    MSChart1 = new ChartView(chartPage);
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    MSChart1->setAccessibleName(QStringLiteral("Chart"));
    MSChart1->setFrameShape(QFrame::Box);
    chartFrame->addWidget(MSChart1);
    // The chart tab starts without a caption. refresh() sets it to the value axis title.
    SSTab1->addTab(chartPage, QString());

    auto *statisticsPage = new QWidget;
    auto *statisticsLayout = new QGridLayout(statisticsPage);
    m_statisticsPanel = buildStatisticsPanel();
    statisticsLayout->addWidget(m_statisticsPanel, 1, 1);
    // Stretching the outer rows and columns (0 and 2) of this 3x3 grid keeps the panel at its
    // natural size in the centre cell at any window size.
    statisticsLayout->setRowStretch(0, 1);
    statisticsLayout->setRowStretch(2, 1);
    statisticsLayout->setColumnStretch(0, 1);
    statisticsLayout->setColumnStretch(2, 1);
    SSTab1->addTab(statisticsPage, QStringLiteral("STATISTICAL DATA"));

    lblCopyright = new QLabel(ProductInfo::NoticeLine, central);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setAlignment(Qt::AlignCenter);

    // The Exit button lies below the visible area; Escape presses it.
    cmdExit = new QPushButton(QStringLiteral("Exit"), central);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAccessibleName(QStringLiteral("Exit"));
    cmdExit->setFocusPolicy(Qt::NoFocus);
    connect(cmdExit, &QPushButton::clicked, this, &FrmChart::exitButton);
    // The shortcut belongs to the window, so Escape works whatever has focus. It clicks the
    // button, so Escape and a click take the same path through exitButton.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdExit, &QPushButton::click);

    buildMenus();
    // The menu shortcuts work from the statistics fields too.
    giveMenuShortcutsPriority(this);

    connect(SSTab1, &QTabWidget::currentChanged, this, &FrmChart::tabChanged);
    connect(MSChart1, &ChartView::pointClicked, this, &FrmChart::pointSelected);
    // A right click on the chart opens the Tools menu at the clicked point, giving the same
    // commands as the menu bar.
    connect(MSChart1, &ChartView::rightClicked, this, [this](const QPoint &at) { mnuTools->popup(at); });
    connect(MSChart1, &ChartView::titleActivated, this, [this] { openSetup(0); });
    connect(MSChart1, &ChartView::footnoteActivated, this, [this] { openSetup(0); });
    // Activating the title or footnote opens Chart Setup on tab 0. Activating the value axis opens
    // it on tab 1.
    connect(MSChart1, &ChartView::valueAxisActivated, this, [this] { openSetup(1); });

    // Sizes are given in twips (1/1440 inch), so the window keeps its physical size at any screen
    // density.
    setMinimumSize(twips(this, 8625), twips(this, 7110));
    resize(twips(this, 12000), twips(this, 8400));
}

FrmChart::~FrmChart() = default;

QWidget *FrmChart::buildStatisticsPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("fraStatistics"));
    panel->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setVerticalSpacing(10);
    auto *heading = new QLabel(QStringLiteral("STATISTICAL DATA"), panel);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt;"));
    grid->addWidget(heading, 0, 0, 1, 2);
    Lbltesttype = new QLabel(panel);
    Lbltesttype->setObjectName(QStringLiteral("Lbltesttype"));
    Lbltesttype->setAlignment(Qt::AlignCenter);
    grid->addWidget(Lbltesttype, 1, 0, 1, 2);

    // The leading spaces and arrow line the date labels up under their value labels. trimmed()
    // below drops only the leading spaces, which is why both date fields get their accessible
    // names set again after the loop.
    const QString onDate = QStringLiteral("       ---------->       on Date");
    const struct
    {
        const char *name;
        QString label;
        QLineEdit **field;
    } rows[] = {
        {"txtMax", QStringLiteral("Maximum"), &txtMax},
        {"txtIndexMax", onDate, &txtIndexMax},
        {"TxtMin", QStringLiteral("Minimum"), &TxtMin},
        {"txtIndexMin", onDate, &txtIndexMin},
        {"TxtMean", QStringLiteral("Mean"), &TxtMean},
        {"txtVariance", QStringLiteral("Variance"), &txtVariance},
        {"txtStdDev", QStringLiteral("Standard Deviation"), &txtStdDev},
    };
    // Rows 0 and 1 hold the heading and the probe label, so the statistics start at row 2, one row
    // each in table order.
    int row = 2;
    for (const auto &r : rows) {
        auto *label = new QLabel(r.label, panel);
        *r.field = statisticField(panel, QString::fromLatin1(r.name), r.label.trimmed());
        // The buddy lets each label's text stand for its field for keyboard and accessibility use.
        label->setBuddy(*r.field);
        grid->addWidget(label, row, 0);
        grid->addWidget(*r.field, row, 1);
        ++row;
    }
    txtIndexMax->setAccessibleName(QStringLiteral("Maximum on Date"));
    txtIndexMin->setAccessibleName(QStringLiteral("Minimum on Date"));
    return panel;
}

void FrmChart::buildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuCopy = addMenuAction(mnuFile, "mnuCopy", QStringLiteral("&Copy Chart"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                            &FrmChart::copyChart);
    mnuPrintChart = addMenuAction(mnuFile, "mnuPrintChart", QStringLiteral("&Print Chart"),
                                  QKeySequence(Qt::CTRL | Qt::Key_P), this, &FrmChart::printChart);
    mnuFile->addSeparator();
    mnuPrintStats = addMenuAction(mnuFile, "mnuPrintStats", QStringLiteral("Print &Statistical Data"),
                                  QKeySequence(Qt::CTRL | Qt::Key_S), this, &FrmChart::printStatistics);
    mnuFile->addSeparator();
    // Print Setup and Show Markup Layer have no-op handlers and are hidden and disabled, so their
    // shortcuts (Ctrl+N, Ctrl+K) do nothing.
    mnuPrintSetup = addMenuAction(mnuFile, "mnuPrintSetup", QStringLiteral("Pri&nt Setup"),
                                  QKeySequence(Qt::CTRL | Qt::Key_N), this, [] {});
    mnuPrintSetup->setVisible(false);
    mnuPrintSetup->setEnabled(false);
    mnuFile->addSeparator();
    mnuExit = addMenuAction(mnuFile, "mnuExit", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                            &QWidget::close);

    mnuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    // Markers, mean, trend, zoom in and rate start without text. refresh() takes their captions
    // from the document, because the captions change with the toggle state or tool mode.
    mnuMarkers = addMenuAction(mnuTools, "mnuMarkers", QString(), QKeySequence(Qt::CTRL | Qt::Key_D), this, [this] {
        m_document.toggleMarkers();
        refresh();
    });
    mnuMean = addMenuAction(mnuTools, "mnuMean", QString(), QKeySequence(Qt::CTRL | Qt::Key_M), this, [this] {
        m_document.toggleMeanLine();
        refresh();
    });
    mnuTrend = addMenuAction(mnuTools, "mnuTrend", QString(), QKeySequence(Qt::CTRL | Qt::Key_T), this, [this] {
        m_document.toggleTrendLine();
        refresh();
    });
    mnuMarkup = addMenuAction(mnuTools, "mnuMarkup", QStringLiteral("Show Mar&kup Layer"),
                              QKeySequence(Qt::CTRL | Qt::Key_K), this, [] {});
    mnuMarkup->setVisible(false);
    mnuMarkup->setEnabled(false);
    mnuTools->addSeparator();
    mnuTitle = addMenuAction(mnuTools, "mnuTitle", QStringLiteral("Title/&Footnote Setup"),
                             QKeySequence(Qt::CTRL | Qt::Key_F), this, [this] { openSetup(0); });
    mnuPlot = addMenuAction(mnuTools, "mnuPlot", QStringLiteral("Pl&ot Setup"), QKeySequence(Qt::CTRL | Qt::Key_O),
                            this, [this] { openSetup(1); });
    mnuColor = addMenuAction(mnuTools, "mnuColor", QStringLiteral("Data Series Co&lor"),
                             QKeySequence(Qt::CTRL | Qt::Key_L), this, &FrmChart::chooseColour);
    mnuTools->addSeparator();
    mnuZoomIn = addMenuAction(mnuTools, "mnuZoomIn", QString(), QKeySequence(Qt::Key_F5), this, [this] {
        m_document.zoomInCommand();
        refresh();
    });
    mnuZoomOut
        = addMenuAction(mnuTools, "mnuZoomOut", QStringLiteral("Zoom &Out"), QKeySequence(Qt::Key_F6), this, [this] {
              m_document.zoomOutCommand();
              refresh();
          });
    mnuTools->addSeparator();
    mnuRate = addMenuAction(mnuTools, "mnuRate", QString(), QKeySequence(Qt::Key_F7), this, [this] {
        m_document.rateCommand();
        refresh();
    });

    // The help menu comes from a shared helper. Only the two actions this window keeps are copied
    // out of it.
    const HelpMenu help = addHelpMenu(menuBar(), m_context, 14);
    mnuHelp = help.mnuHelp;
    mnuAbout = help.mnuAbout;
}

void FrmChart::runLoadStep()
{
    // The chart tab is in front after loading, so Print Statistical Data starts disabled and the
    // Tools menu enabled, matching what tabChanged(0) would set.
    mnuPrintStats->setEnabled(false);
    mnuTools->setEnabled(true);
    m_dialogColour = Blue;
    m_document.load();
    refresh();
}

void FrmChart::DrawChart(qint16 chartType, int firstRow, int lastRow)
{
    // The chart tab comes to the front first, so a new drawing is always visible. show() and
    // raise() bring a hidden or covered window forward.
    SSTab1->setCurrentIndex(0);
    m_document.DrawChart(chartType, firstRow, lastRow);
    refresh();
    show();
    raise();
}

void FrmChart::RedrawChart()
{
    m_document.RedrawChart();
    refresh();
}

void FrmChart::pointSelected(int position)
{
    m_document.pointSelected(position);
    refresh();
    // The value tip appears only after a click in normal mode. In a zoom or rate pick, the click
    // goes to the document's tool and refresh() shows its result.
    if (m_document.mode() == ChartDocument::ToolMode::Normal)
        MSChart1->showPointValue(position, m_document.toolTip());
}

void FrmChart::CalcPoint(qint16 DataPoint)
{
    m_document.CalcPoint(DataPoint);
    refresh();
}

void FrmChart::refresh()
{
    const ChartDocument &d = m_document;
    MSChart1->renderer().render(d);
    // The chart tab's caption follows the value axis title of the current pass.
    SSTab1->setTabText(0, d.pass().valueTitle.title);

    mnuMarkers->setText(d.markersCaption());
    mnuMean->setText(d.meanLineCaption());
    mnuTrend->setText(d.trendLineCaption());
    mnuZoomIn->setText(d.zoomInCaption());
    // Zoom In stays enabled during a zoom pick even when the document reports zoom-in as
    // unavailable, so the command can still be chosen while picking.
    mnuZoomIn->setEnabled(d.zoomInEnabled() || d.mode() == ChartDocument::ToolMode::ZoomPick);
    mnuRate->setText(d.rateCaption());
    mnuRate->setEnabled(d.rateEnabled());

    // The cursor shows the tool mode: an arrow when idle, a cross while picking a zoom area, and
    // the what's-this cursor while picking points for the rate.
    switch (d.mode()) {
    case ChartDocument::ToolMode::Normal:
        MSChart1->setCursor(Qt::ArrowCursor);
        break;
    case ChartDocument::ToolMode::ZoomPick:
        MSChart1->setCursor(Qt::CrossCursor);
        break;
    case ChartDocument::ToolMode::RatePick:
        MSChart1->setCursor(Qt::WhatsThisCursor);
        break;
    }
    MSChart1->setToolTip(d.toolTip());

    const AppState &state = m_context.state;
    // The statistics come from the shared AppState rather than the document. Dates are formatted
    // with the system short date format.
    const StatisticsTexts texts = statisticsTexts(state.Statistics, &systemShortDate);
    txtMax->setText(texts.maximum);
    txtIndexMax->setText(texts.maximumDate);
    TxtMin->setText(texts.minimum);
    txtIndexMin->setText(texts.minimumDate);
    TxtMean->setText(texts.mean);
    txtVariance->setText(texts.variance);
    txtStdDev->setText(texts.standardDeviation);
    Lbltesttype->setText(QStringLiteral("Probe Type: ") + state.CurrentProbeType + QStringLiteral("   Probe ID: ")
                         + state.CurrentProbeID);
}

void FrmChart::tabChanged(int index)
{
    // Copy, Print Chart and Tools act on the chart, so they work only while tab 0 is in front.
    // Print Statistical Data works only on tab 1.
    const bool chartInFront = index == 0;
    mnuCopy->setEnabled(chartInFront);
    mnuPrintChart->setEnabled(chartInFront);
    mnuTools->setEnabled(chartInFront);
    // The menu's bar entry is disabled as well, so the Tools menu cannot be opened from the menu
    // bar.
    mnuTools->menuAction()->setEnabled(chartInFront);
    mnuPrintStats->setEnabled(!chartInFront);
    if (!chartInFront) {
        // Leaving the chart tab ends any unfinished zoom or rate pick, so it does not carry over
        // when the chart tab returns.
        m_document.ResetToolMode();
        refresh();
    }
}

void FrmChart::exitButton()
{
    // Exit, and so Escape, first cancels a running pick and gives focus back to the tabs. Only a
    // press in normal mode closes the window.
    if (m_document.mode() != ChartDocument::ToolMode::Normal) {
        m_document.ResetToolMode();
        refresh();
        SSTab1->setFocus();
        return;
    }
    close();
}

void FrmChart::openSetup(int tab)
{
    // The setup dialog is loaded through the registry, which creates it if needed, and then
    // switched to the requested tab.
    if (auto *setup = qobject_cast<frmChartNotes *>(m_context.windows.load(WindowNames::ChartSetup)))
        setup->SSTab1->setCurrentIndex(tab);
}

void FrmChart::copyChart()
{
    // Only the chart view is copied, as a pixel image of what is on screen.
    m_context.services.clipboard->setImage(MSChart1->grab().toImage());
}

bool FrmChart::printWindowPicture(bool chart)
{
    PrintDialogOptions options;
    // Print to file and the selection option are hidden in the dialog. The chart starts out in
    // landscape, while the statistics keep the dialog's default orientation.
    options.flags = PrintDialogFlags::HidePrintToFile | PrintDialogFlags::NoSelection;
    if (chart)
        options.orientation = PageOrientation::Landscape;
    const PrintDialogResult chosen = m_context.services.printDialog->showPrintDialog(options);
    // Cancelling counts as success: the function returns true and no error is shown.
    if (chosen.cancelled())
        return true;
    PrinterService &printer = *m_context.services.printer;
    bool printed = false;
    if (chosen.accepted()) {
        // The copies and orientation the user chose are honoured for the statistics too.
        printer.setOrientation(chosen.orientation);
        printer.setCopies(chosen.copies);
        printer.setDocumentName(
            printJobName((chart ? QStringLiteral("Chart ") : QStringLiteral("Statistics ")) + m_context.state.CurrentProbeID));
        printer.printPicture(centralWidget()->grab(SSTab1->geometry().united(lblCopyright->geometry())).toImage());
        printed = printer.endDoc();
    }
    // A result that is neither cancelled nor accepted, or an endDoc() that fails, shows the print
    // error and returns false.
    if (!printed)
        showPrintError(*m_context.services.messageBox);
    return printed;
}

void FrmChart::printChart()
{
    printWindowPicture(true);
}

void FrmChart::printStatistics()
{
    printWindowPicture(false);
}

void FrmChart::chooseColour()
{
    // The dialog opens on the last chosen colour. A cancelled dialog returns no value and nothing
    // changes.
    const std::optional<quint32> chosen = m_context.services.colorDialog->chooseColor(m_dialogColour);
    if (!chosen)
        return;
    m_dialogColour = *chosen;
    m_document.setSeriesColour(*chosen);
    refresh();
}

void FrmChart::closeEvent(QCloseEvent *event)
{
    // Closing the chart unloads its document and the setup dialog, so the dialog does not stay
    // open without its chart.
    m_document.unload();
    m_context.windows.unload(WindowNames::ChartSetup);
    QMainWindow::closeEvent(event);
}

void FrmChart::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutControls();
}

void FrmChart::layoutControls()
{
    const QWidget *central = centralWidget();
    const int margin = twips(this, 105);
    const int tabWidth = central->width() - twips(this, 210);
    const int tabHeight = central->height() - twips(this, 405);
    // The tab widget's height is clamped at 0. The label below is still placed from the unclamped
    // height, so in a very short window it can move up past the top margin.
    SSTab1->setGeometry(margin, margin, tabWidth, qMax(0, tabHeight));
    lblCopyright->setGeometry(0, margin + tabHeight, central->width(), twips(this, 405) - margin);
    // The button sits 1000 twips below the window's bottom edge, so it is never seen but can still
    // be clicked through Escape.
    cmdExit->setGeometry(margin, height() + twips(this, 1000), twips(this, 1200), twips(this, 400));
}

} // namespace zerith
