#include "chart/ChartWindow.h"
#include "chart/ChartPicture.h"
#include "chart/ProbeLife.h"
#include "datafile/ProbeDataSet.h"

#include "base/ProductInfo.h"
#include "chart/ChartSetupDialog.h"
#include "chart/ChartView.h"
#include "files/TextFile.h"
#include "frame/ChartDefaults.h"
#include "frame/HelpMenu.h"
#include "frame/WindowNames.h"
#include "platform/ClipboardService.h"
#include "platform/ColorDialogService.h"
#include "platform/FileDialogService.h"
#include "platform/InputBoxService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/PrintService.h"
#include "platform/Services.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowKeys.h"
#include "text/ShortDate.h"

#include <QAction>
#include <QChart>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zerith {

namespace {

constexpr quint32 Blue = 0xff0000; // red in the low byte

// Each statistic appears in a read-only field with a minimum width, named for tests and for screen
// readers.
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

// The colour dialog opens on m_dialogColour, which starts at Blue and then follows the last colour
// chosen.
ChartWindow::ChartWindow(AppContext &context, ChartDefaults &defaults, const QString &windowName, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_document(defaults, *context.services.messageBox)
    , m_dialogColour(Blue)
{
    setObjectName(windowName);
    setWindowTitle(QStringLiteral("Data Chart"));

    auto *central = new QWidget(this);
    setCentralWidget(central);
    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Chart and statistics"));

    auto *chartPage = new QWidget;
    auto *chartFrame = new QVBoxLayout(chartPage);
    chartFrame->setContentsMargins(twips(this, 300), twips(this, 180), twips(this, 300), twips(this, 180));
    m_plot = new ChartView(chartPage);
    m_plot->setObjectName(QStringLiteral("plot"));
    m_plot->setAccessibleName(QStringLiteral("Chart"));
    m_plot->setFrameShape(QFrame::Box);
    chartFrame->addWidget(m_plot);
    // The tab's text starts empty; refresh sets it to the drawing pass's value title.
    m_tabs->addTab(chartPage, QString());

    auto *statisticsPage = new QWidget;
    auto *statisticsLayout = new QGridLayout(statisticsPage);
    m_statisticsPanel = buildStatisticsPanel();
    // Rows and columns 0 and 2 stretch around cell (1,1), which keeps the panel in the middle of
    // the page.
    statisticsLayout->addWidget(m_statisticsPanel, 1, 1);
    statisticsLayout->setRowStretch(0, 1);
    statisticsLayout->setRowStretch(2, 1);
    statisticsLayout->setColumnStretch(0, 1);
    statisticsLayout->setColumnStretch(2, 1);
    m_tabs->addTab(statisticsPage, QStringLiteral("STATISTICAL DATA"));

    m_copyrightLabel = new QLabel(ProductInfo::NoticeLine, central);
    m_copyrightLabel->setObjectName(QStringLiteral("copyrightLabel"));
    m_copyrightLabel->setAlignment(Qt::AlignCenter);

    // The Exit button lies below the visible area; Escape presses it.
    m_exitButton = new QPushButton(QStringLiteral("Exit"), central);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));
    m_exitButton->setAccessibleName(QStringLiteral("Exit"));
    // The button never takes focus, so Tab cannot land on a control the user cannot see.
    m_exitButton->setFocusPolicy(Qt::NoFocus);
    connect(m_exitButton, &QPushButton::clicked, this, &ChartWindow::exitChart);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape goes through the button's click, so it runs exitChart, which cancels a pick mode
    // before it closes the window.
    connect(escape, &QShortcut::activated, m_exitButton, &QPushButton::click);

    buildMenus();
    // The menu shortcuts work from the statistics fields too.
    giveMenuShortcutsPriority(this);

    connect(m_tabs, &QTabWidget::currentChanged, this, &ChartWindow::tabChanged);
    connect(m_plot, &ChartView::pointClicked, this, &ChartWindow::pointSelected);
    // A right click on the chart opens the Tools menu at the pointer's screen position.
    connect(m_plot, &ChartView::rightClicked, this, [this](const QPoint &at) { m_toolsMenu->popup(at); });
    // A double click on the title or the footnote opens the setup dialog's first tab; one on the
    // value axis opens the second.
    connect(m_plot, &ChartView::titleActivated, this, [this] { openSetup(0); });
    connect(m_plot, &ChartView::footnoteActivated, this, [this] { openSetup(0); });
    connect(m_plot, &ChartView::valueAxisActivated, this, [this] { openSetup(1); });

    setMinimumSize(twips(this, 8625), twips(this, 7110));
    resize(twips(this, 12000), twips(this, 8400));
}

ChartWindow::~ChartWindow() = default;

QWidget *ChartWindow::buildStatisticsPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("statisticsPanel"));
    panel->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setVerticalSpacing(10);
    auto *heading = new QLabel(QStringLiteral("STATISTICAL DATA"), panel);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt;"));
    grid->addWidget(heading, 0, 0, 1, 2);
    m_probeLabel = new QLabel(panel);
    m_probeLabel->setObjectName(QStringLiteral("probeLabel"));
    m_probeLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_probeLabel, 1, 0, 1, 2);

    const QString onDate = QStringLiteral("       ---------->       on Date");
    const struct
    {
        const char *name;
        QString label;
        QLineEdit **field;
    } rows[] = {
        {"maximumField", QStringLiteral("Maximum"), &m_maximumField},
        {"maximumDateField", onDate, &m_maximumDateField},
        {"minimumField", QStringLiteral("Minimum"), &m_minimumField},
        {"minimumDateField", onDate, &m_minimumDateField},
        {"meanField", QStringLiteral("Mean"), &m_meanField},
        {"varianceField", QStringLiteral("Variance"), &m_varianceField},
        {"standardDeviationField", QStringLiteral("Standard Deviation"), &m_standardDeviationField},
    };
    // Row 0 holds the heading and row 1 the probe label, so the statistic rows start at 2. The
    // life label takes the row after the last statistic.
    int row = 2;
    for (const auto &r : rows) {
        auto *label = new QLabel(r.label, panel);
        *r.field = statisticField(panel, QString::fromLatin1(r.name), r.label.trimmed());
        label->setBuddy(*r.field);
        grid->addWidget(label, row, 0);
        grid->addWidget(*r.field, row, 1);
        ++row;
    }
    // A metal-loss probe's remaining life, under the statistics (hidden for other data).
    m_lifeLabel = new QLabel(panel);
    m_lifeLabel->setObjectName(QStringLiteral("lifeLabel"));
    m_lifeLabel->setAccessibleName(QStringLiteral("Probe life"));
    m_lifeLabel->setWordWrap(true);
    m_lifeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lifeLabel->setToolTip(QStringLiteral("Life used is the last charted reading over the probe life. The end of life "
                                           "follows the least-squares trend of the readings against their dates."));
    // Hidden until refresh finds a probe-life estimate.
    m_lifeLabel->hide();
    grid->addWidget(m_lifeLabel, row, 0, 1, 2);
    m_maximumDateField->setAccessibleName(QStringLiteral("Maximum on Date"));
    m_minimumDateField->setAccessibleName(QStringLiteral("Minimum on Date"));
    return panel;
}

void ChartWindow::buildMenus()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_copyAction = addMenuAction(m_fileMenu, "copyAction", QStringLiteral("&Copy Chart"),
                                 QKeySequence(Qt::CTRL | Qt::Key_C), this, &ChartWindow::copyChart);
    m_saveAsAction = addMenuAction(m_fileMenu, "saveAsAction", QStringLiteral("Save Chart &As..."),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, &ChartWindow::saveChartAs);
    m_printChartAction = addMenuAction(m_fileMenu, "printChartAction", QStringLiteral("&Print Chart"),
                                       QKeySequence(Qt::CTRL | Qt::Key_P), this, &ChartWindow::printChart);
    m_fileMenu->addSeparator();
    m_printStatisticsAction
        = addMenuAction(m_fileMenu, "printStatisticsAction", QStringLiteral("Print &Statistical Data"),
                        QKeySequence(Qt::CTRL | Qt::Key_S), this, &ChartWindow::printStatistics);
    m_fileMenu->addSeparator();
    m_printSetupAction = addMenuAction(m_fileMenu, "printSetupAction", QStringLiteral("Pri&nt Setup"),
                                       QKeySequence(Qt::CTRL | Qt::Key_N), this, [] {});
    m_printSetupAction->setVisible(false);
    m_printSetupAction->setEnabled(false);
    m_fileMenu->addSeparator();
    m_exitAction = addMenuAction(m_fileMenu, "exitAction", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X),
                                 this, &QWidget::close);

    m_toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    m_toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    // The markers, mean, trend, Zoom In and rate actions have no caption here; refresh sets their
    // text from the document so that it follows their current state.
    m_markersAction
        = addMenuAction(m_toolsMenu, "markersAction", QString(), QKeySequence(Qt::CTRL | Qt::Key_D), this, [this] {
              m_document.toggleMarkers();
              refresh();
          });
    m_meanAction
        = addMenuAction(m_toolsMenu, "meanAction", QString(), QKeySequence(Qt::CTRL | Qt::Key_M), this, [this] {
              m_document.toggleMeanLine();
              refresh();
          });
    m_trendAction
        = addMenuAction(m_toolsMenu, "trendAction", QString(), QKeySequence(Qt::CTRL | Qt::Key_T), this, [this] {
              m_document.toggleTrendLine();
              refresh();
          });
    m_markupAction = addMenuAction(m_toolsMenu, "markupAction", QStringLiteral("Show Mar&kup Layer"),
                                   QKeySequence(Qt::CTRL | Qt::Key_K), this, [] {});
    m_markupAction->setVisible(false);
    m_markupAction->setEnabled(false);
    m_toolsMenu->addSeparator();
    m_titleAction = addMenuAction(m_toolsMenu, "titleAction", QStringLiteral("Title/&Footnote Setup"),
                                  QKeySequence(Qt::CTRL | Qt::Key_F), this, [this] { openSetup(0); });
    m_plotSetupAction = addMenuAction(m_toolsMenu, "plotSetupAction", QStringLiteral("Pl&ot Setup"),
                                      QKeySequence(Qt::CTRL | Qt::Key_O), this, [this] { openSetup(1); });
    m_colourAction = addMenuAction(m_toolsMenu, "colourAction", QStringLiteral("Data Series Co&lor"),
                                   QKeySequence(Qt::CTRL | Qt::Key_L), this, &ChartWindow::chooseColour);
    m_toolsMenu->addSeparator();
    // refresh enables Zoom In when the document allows a zoom, and also while a zoom pick is under
    // way.
    m_zoomInAction = addMenuAction(m_toolsMenu, "zoomInAction", QString(), QKeySequence(Qt::Key_F5), this, [this] {
        m_document.zoomInCommand();
        refresh();
    });
    m_zoomOutAction = addMenuAction(m_toolsMenu, "zoomOutAction", QStringLiteral("Zoom &Out"), QKeySequence(Qt::Key_F6),
                                    this, [this] {
                                        m_document.zoomOutCommand();
                                        refresh();
                                    });
    m_toolsMenu->addSeparator();
    m_rateAction = addMenuAction(m_toolsMenu, "rateAction", QString(), QKeySequence(Qt::Key_F7), this, [this] {
        m_document.rateCommand();
        refresh();
    });

    // The Help menu's two actions are kept as members, like the other menu actions.
    const HelpMenu help = addHelpMenu(menuBar(), m_context, 14);
    m_helpAction = help.helpAction;
    m_aboutAction = help.aboutAction;
}

void ChartWindow::runLoadStep()
{
    // Printing the statistics is disabled and the Tools menu is enabled, the state tabChanged
    // gives when the chart tab is in front.
    m_printStatisticsAction->setEnabled(false);
    m_toolsMenu->setEnabled(true);
    // Each load resets the colour the colour dialog opens on.
    m_dialogColour = Blue;
    m_document.load();
    refresh();
}

void ChartWindow::drawChart(const ChartData &data, ChartType chartType, int firstRow, int lastRow)
{
    // The chart tab comes to the front first; if it was not current, currentChanged makes
    // tabChanged enable the chart commands.
    m_tabs->setCurrentIndex(0);
    m_document.setData(data);
    // The data is set before the drawing, and refresh follows, so the view and the fields show the
    // new pass before the window is shown.
    m_document.drawChart(chartType, firstRow, lastRow);
    refresh();
    show();
    raise();
}

void ChartWindow::redrawChart()
{
    m_document.redrawChart();
    refresh();
}

void ChartWindow::pointSelected(int position)
{
    // The value appears beside the pointer only in Normal mode; a click in ZoomPick or RatePick
    // mode shows nothing.
    m_document.pointSelected(position);
    refresh();
    if (m_document.mode() == ChartDocument::ToolMode::Normal)
        m_plot->showPointValue(position, m_document.toolTip());
}

void ChartWindow::calcPoint(int DataPoint)
{
    m_document.calcPoint(DataPoint);
    refresh();
}

void ChartWindow::refresh()
{
    const ChartDocument &d = m_document;
    // Rendering comes first, so the tab text and captions below describe the chart as now drawn.
    m_plot->renderer().render(d);
    m_tabs->setTabText(0, d.pass().valueTitle.title);

    m_markersAction->setText(d.markersCaption());
    m_meanAction->setText(d.meanLineCaption());
    m_trendAction->setText(d.trendLineCaption());
    m_zoomInAction->setText(d.zoomInCaption());
    // Zoom In also stays enabled while the document is in ZoomPick mode.
    m_zoomInAction->setEnabled(d.zoomInEnabled() || d.mode() == ChartDocument::ToolMode::ZoomPick);
    m_rateAction->setText(d.rateCaption());
    m_rateAction->setEnabled(d.rateEnabled());

    // The cursor shows the tool mode: an arrow normally, a cross while picking a zoom, the
    // what's-this cursor while picking a rate.
    switch (d.mode()) {
    case ChartDocument::ToolMode::Normal:
        m_plot->setCursor(Qt::ArrowCursor);
        break;
    case ChartDocument::ToolMode::ZoomPick:
        m_plot->setCursor(Qt::CrossCursor);
        break;
    case ChartDocument::ToolMode::RatePick:
        m_plot->setCursor(Qt::WhatsThisCursor);
        break;
    }
    m_plot->setToolTip(d.toolTip());

    const ChartData &data = d.data();
    // Statistics and their dates are formatted with the system's short date format.
    const StatisticsTexts texts = statisticsTexts(d.statistics(), &systemShortDate);
    m_maximumField->setText(texts.maximum);
    m_maximumDateField->setText(texts.maximumDate);
    m_minimumField->setText(texts.minimum);
    m_minimumDateField->setText(texts.minimumDate);
    m_meanField->setText(texts.mean);
    m_varianceField->setText(texts.variance);
    m_standardDeviationField->setText(texts.standardDeviation);
    // Without an estimate, no life lines are built and the label is hidden below.
    const std::optional<ProbeLifeEstimate> life = estimateProbeLife(d.pass(), data.span);
    QStringList lifeLines = life ? probeLifeLines(*life, &systemShortDate) : QStringList();
    // A zoom's estimate says which readings it stands on.
    if (life && d.showsPart())
        lifeLines.prepend(chartedRangeLine(d.pass(), data.table ? data.table->includedRows() : 0, &systemShortDate));
    const QString lifeText = lifeLines.join(u'\n');
    // The text is compared first, so an unchanged estimate neither resets the label nor sets its
    // accessible description again.
    if (m_lifeLabel->text() != lifeText) {
        m_lifeLabel->setText(lifeText);
        // A screen reader hears the lines themselves, not only the label's name.
        m_lifeLabel->setAccessibleDescription(lifeText);
    }
    // isVisibleTo(this) gives the label's own shown state even while the statistics tab is behind
    // the chart tab, where isVisible would be false. The panel is re-fitted only when that state
    // flips.
    if (m_lifeLabel->isVisibleTo(this) != life.has_value()) {
        m_lifeLabel->setVisible(life.has_value());
        fitStatisticsPanel();
    }
    // The probe line is rebuilt on every refresh from the data's probe type and ID.
    m_probeLabel->setText(QStringLiteral("Probe Type: ") + data.probeType + QStringLiteral("   Probe ID: ")
                          + data.probeId);
}

void ChartWindow::tabChanged(int index)
{
    // Copy, save, print chart and the Tools menu work only with the chart tab (index 0) in front;
    // printing the statistics works only with the statistics tab in front.
    const bool chartInFront = index == 0;
    m_copyAction->setEnabled(chartInFront);
    m_saveAsAction->setEnabled(chartInFront);
    m_printChartAction->setEnabled(chartInFront);
    m_toolsMenu->setEnabled(chartInFront);
    // The menu's own action is disabled too, so the Tools title is greyed out in the menu bar and
    // cannot be opened.
    m_toolsMenu->menuAction()->setEnabled(chartInFront);
    m_printStatisticsAction->setEnabled(!chartInFront);
    if (!chartInFront) {
        // Leaving the chart ends any zoom or rate pick, so the chart tab is back in Normal mode
        // when it returns.
        m_document.resetToolMode();
        refresh();
    }
}

void ChartWindow::exitChart()
{
    // In a pick mode, Exit or Escape only ends the pick and returns focus to the tabs; a second
    // press closes the window.
    if (m_document.mode() != ChartDocument::ToolMode::Normal) {
        m_document.resetToolMode();
        refresh();
        m_tabs->setFocus();
        return;
    }
    close();
}

void ChartWindow::openSetup(int tab)
{
    // The registry loads or brings up this chart's setup dialog; if it does not return a
    // ChartSetupDialog, qobject_cast gives null and no tab is chosen.
    if (auto *setup = qobject_cast<ChartSetupDialog *>(m_context.windows.load(chartSetupWindowName(objectName()))))
        setup->showTab(tab);
}

void ChartWindow::copyChart()
{
    // The clipboard gets the view's pixels as they are on screen, at screen size.
    m_context.services.clipboard->setImage(m_plot->grab().toImage());
}

void ChartWindow::saveChartAs()
{
    const Services &services = m_context.services;
    FileDialogOptions options;
    options.title = QStringLiteral("Save Chart As");
    // The filter's order sets the indexes used below: 1 is PNG, 2 SVG and 3 PDF.
    options.filter = QStringLiteral("PNG Picture (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf");
    options.defaultExt = QStringLiteral(".png");
    options.flags = FileDialogFlags::OverwritePrompt | FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir
                    | FileDialogFlags::LongNames;
    options.fileName = chartFileName(m_document.data().probeId);
    const FileDialogResult chosen = services.fileDialogs->saveFile(options);
    if (chosen.cancelled())
        return;
    MessageBoxService &messages = *services.messageBox;
    QString path = chosen.path;
    // A name that already ends in one of the three extensions decides the format, whichever filter
    // was chosen.
    std::optional<PictureFormat> format = pictureFormatOf(path);
    if (!format) {
        // A name without one of the three extensions gets the one of the type chosen.
        format = chosen.filterIndex == 2   ? PictureFormat::Svg
                 : chosen.filterIndex == 3 ? PictureFormat::Pdf
                                           : PictureFormat::Png;
        path += pictureExtension(*format);
    }
    // SVG and PDF are the chart as on screen; a PNG is drawn at the size asked for, twice the
    // screen's at first.
    QSize size = m_plot->chart()->size().toSize();
    // A chart smaller than 16 pixels either way, such as one never laid out at 0x0, uses
    // DefaultChartLayout instead.
    if (size.width() < 16 || size.height() < 16)
        size = DefaultChartLayout;
    // The on-screen width is kept because, for a PNG, size is replaced below by the size the user
    // asks for.
    const int onScreenWidth = size.width();
    if (*format == PictureFormat::Png) {
        // The first answer offered is twice the on-screen size; for example, 800x500 on screen
        // offers "1600x1000".
        QString answer = QStringLiteral("%1x%2").arg(size.width() * 2).arg(size.height() * 2);
        // The question is asked again, with the user's last answer, until it parses; an empty
        // answer, as from cancelling, ends the save without writing.
        for (;;) {
            answer = services.inputBox->ask(QStringLiteral("Size of the picture in pixels (width x height):"),
                                            QStringLiteral("Save Chart As"), answer);
            if (answer.isEmpty())
                return;
            if (const std::optional<QSize> asked = parsePictureSize(answer)) {
                size = *asked;
                break;
            }
            messages.show(QStringLiteral("Please enter the size as width x height in pixels, from 16 to %1 each way "
                                         "(for example 1600x1000).")
                              .arg(LargestPictureSide),
                          QStringLiteral("Invalid Entry!"), MessageIcon::Exclamation);
        }
    }
    PdfRefusal refusal = PdfRefusal::None;
    const QByteArray bytes
        = chosen.accepted() ? chartPictureBytes(m_document, *format, size, onScreenWidth, &refusal) : QByteArray();
    if (refusal != PdfRefusal::None) {
        // A PDF takes the proportions of the chart on screen.
        const QString remedy
            = refusal == PdfRefusal::Title
                  ? QStringLiteral(" Shorten it in Title/Footnote Setup, or save the chart as a PNG or SVG.")
                  : QStringLiteral(" Make the chart window %1, or save the chart as a PNG or SVG.")
                        .arg(size.width() * DefaultChartLayout.height() > size.height() * DefaultChartLayout.width()
                                 ? QStringLiteral("narrower or taller")
                                 : QStringLiteral("wider or less tall"));
        messages.show(pdfRefusalText(refusal, size) + remedy, QStringLiteral("Save Chart As"),
                      MessageIcon::Exclamation);
        return;
    }
    // When the dialog was neither cancelled nor accepted, its own failure is shown as the file
    // error.
    const Result<void> written = chosen.accepted() ? writeFileBytes(path, bytes) : chosen.failure();
    if (!written)
        messages.showFailure(fileWriteErrorMessage(path), QStringLiteral("File Error!"), MessageIcon::Exclamation,
                             causeLine(written.failure()));
}

bool ChartWindow::printWindowPicture(bool chart)
{
    PrintDialogOptions options;
    options.flags = PrintDialogFlags::HidePrintToFile | PrintDialogFlags::NoSelection;
    // Only the chart is offered in landscape; the statistics keep the dialog's default
    // orientation.
    if (chart)
        options.orientation = PageOrientation::Landscape;
    const PrintDialogResult chosen = m_context.services.printDialog->showPrintDialog(options);
    // Cancelling counts as success, so no print error is shown.
    if (chosen.cancelled())
        return true;
    PrinterService &printer = *m_context.services.printer;
    bool printed = false;
    if (chosen.accepted()) {
        // The copies and orientation the user chose are honoured for the statistics too.
        printer.setOrientation(chosen.orientation);
        printer.setCopies(chosen.copies);
        printer.setDocumentName(printJobName((chart ? QStringLiteral("Chart ") : QStringLiteral("Statistics "))
                                             + m_document.data().probeId));
        // The statistics print as the panel has them: the remaining life below it stays on screen.
        const bool lifeShown = m_lifeLabel->isVisible();
        // Hiding the label changes the panel's height, so the panel is fitted before recording and
        // again after the label is shown.
        if (lifeShown) {
            m_lifeLabel->hide();
            fitStatisticsPanel();
        }
        printer.printDrawing(windowDrawing());
        if (lifeShown) {
            m_lifeLabel->show();
            fitStatisticsPanel();
        }
        // The job counts as printed only if ending the document succeeds; any other outcome shows
        // the print error.
        printed = printer.endDoc();
    }
    if (!printed)
        showPrintError(*m_context.services.messageBox);
    return printed;
}

namespace {

// Records `widget` at `at` (in the drawing's units), then its children over it, each clipped
// to its own area within its parents' as on screen. (A drawing does not keep the clipping
// that painting a widget with its children relies on: without it a style may paint past a
// widget's edge, as a selected tab's foot does.)
void recordWidget(QPainter &painter, QWidget *widget, QPoint at, const QRect &visible, QWidget::RenderFlags flags)
{
    // The area is the widget's own rectangle cut to what its parents leave visible; an empty area
    // means neither the widget nor its children are recorded.
    const QRect area = visible.intersected(QRect(at, widget->size()));
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area);
    // The flags passed never include DrawChildren, so render paints only this widget; the loop
    // records the children, each with its own clip. Only the top call asks for the window
    // background.
    widget->render(&painter, at, QRegion(), flags);
    painter.restore();
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // Separate windows and widgets hidden in their own right, such as a tab page that is not
        // current, are skipped as on screen.
        if (child && !child->isWindow() && !child->isHidden())
            recordWidget(painter, child, at + child->pos(), area, {});
    }
}

} // namespace

QPicture ChartWindow::windowDrawing()
{
    // Laid out first, as the screen shows it: the chart lays out its axes and plot area (and
    // widgets their contents) on posted requests that a command run at once would overtake.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The tabs and the copyright line as they are on screen, recorded as the painting that
    // draws them rather than as pixels: the printer draws them again at its own resolution.
    const QRect shown = m_tabs->geometry().united(m_copyrightLabel->geometry());
    QPicture drawing;
    QPainter painter(&drawing);
    // Starting at -shown.topLeft() moves the drawing so that the shown area's corner lands at
    // (0,0); tabs at (7,7) draw the central widget from (-7,-7).
    recordWidget(painter, centralWidget(), -shown.topLeft(), QRect(QPoint(), shown.size()),
                 QWidget::DrawWindowBackground);
    painter.end();
    // The bounding rectangle is set explicitly, so the picture's size is the shown area whatever
    // the painting reached.
    drawing.setBoundingRect(QRect(QPoint(), shown.size()));
    return drawing;
}

void ChartWindow::fitStatisticsPanel()
{
    // Laid out at once: the page would otherwise keep the panel's old height (with the
    // remaining life's wrapped lines) and spread its rows over it.
    m_statisticsPanel->layout()->activate();
    // The page's grid is activated too, so it re-centres the panel at its new height.
    m_statisticsPanel->parentWidget()->layout()->activate();
}

void ChartWindow::printChart()
{
    printWindowPicture(true);
}

void ChartWindow::printStatistics()
{
    printWindowPicture(false);
}

void ChartWindow::chooseColour()
{
    const std::optional<quint32> chosen = m_context.services.colorDialog->chooseColor(m_dialogColour);
    // A cancelled dialog gives no colour and changes nothing.
    if (!chosen)
        return;
    m_dialogColour = *chosen;
    m_document.setSeriesColour(*chosen);
    refresh();
}

void ChartWindow::closeEvent(QCloseEvent *event)
{
    // The document and this chart's setup dialog are unloaded before the base class handles the
    // close.
    m_document.unload();
    m_context.windows.unload(chartSetupWindowName(objectName()));
    QMainWindow::closeEvent(event);
}

void ChartWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutControls();
}

void ChartWindow::layoutControls()
{
    const QWidget *central = centralWidget();
    const int margin = twips(this, 105);
    const int tabWidth = central->width() - twips(this, 210);
    const int tabHeight = central->height() - twips(this, 405);
    // The tab height is clamped at zero for a central widget too short to hold the tabs.
    m_tabs->setGeometry(margin, margin, tabWidth, qMax(0, tabHeight));
    m_copyrightLabel->setGeometry(0, margin + tabHeight, central->width(), twips(this, 405) - margin);
    // The button sits below the window's bottom edge, so it is never seen, but Escape can still
    // click it.
    m_exitButton->setGeometry(margin, height() + twips(this, 1000), twips(this, 1200), twips(this, 400));
}

} // namespace zerith
