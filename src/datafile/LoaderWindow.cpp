/*
 * Reads the data file named on the data-analysis road during the window's load step, showing
 * progress and header fields as the loader's observer callbacks arrive. A successful read is
 * copied whole into the road, the probe list is filled and a single-shot timer starts. CONTINUE or
 * the timer's end then calls proceed, which records the chosen probe and hands over to the data
 * table. A failed read leaves the road's earlier contents untouched and closes the window. Opening
 * or picking from the probe list stops the timer.
 */
#include "datafile/LoaderWindow.h"

#include "datafile/DataFileLoader.h"
#include "datafile/DataFileRoad.h"
#include "datafile/DataTableWindow.h"
#include "frame/WindowNames.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/WindowKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zerith {

namespace {

// Builds a bold read-only value field whose accessible name repeats its form label.
QLabel *valueLabel(QWidget *parent, const QString &name, const QString &accessibleName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleName(accessibleName);
    label->setMinimumWidth(160);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

} // namespace

LoaderWindow::LoaderWindow(AppContext &context, DataFileRoad &road, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_road(road)
{
    setObjectName(WindowNames::Loader);
    setWindowTitle(QStringLiteral("Opening Data File"));

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setAccessibleName(QStringLiteral("Progress:"));
    m_progressBar->setTextVisible(false);
    m_instrumentLabel = valueLabel(this, QStringLiteral("instrumentLabel"), QStringLiteral("Instrument Type:"));
    m_probeTypeLabel = valueLabel(this, QStringLiteral("probeTypeLabel"), QStringLiteral("Probe Type:"));
    m_probeLabel = valueLabel(this, QStringLiteral("probeLabel"), QStringLiteral("Probe ID:"));
    m_probeList = new QComboBox(this);
    m_probeList->setObjectName(QStringLiteral("probeList"));
    m_probeList->setToolTip(QStringLiteral("Click on down arrow to view entire selection."));
    m_probeList->setAccessibleName(QStringLiteral("Select a Probe ID for Charting:"));
    m_probeList->setMinimumWidth(180);

    m_continueButton = new QPushButton(QStringLiteral("CONTINUE"), this);
    m_continueButton->setObjectName(QStringLiteral("continueButton"));
    m_continueButton->setToolTip(QStringLiteral("Click to view the data table."));
    m_continueButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("CANCEL"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_continueButton, &QPushButton::clicked, this, &LoaderWindow::proceed);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);

    m_continueTimer = new QTimer(this);
    m_continueTimer->setObjectName(QStringLiteral("continueTimer"));
    // The timer is single-shot, so proceed runs at most once per start, 3.5 seconds after the list
    // is ready, unless it is stopped first.
    m_continueTimer->setInterval(WaitMilliseconds);
    m_continueTimer->setSingleShot(true);
    connect(m_continueTimer, &QTimer::timeout, this, &LoaderWindow::proceed);
    // A user choosing a probe is not hurried: opening the list or picking from it (mouse,
    // keys or wheel) stops the timer.
    connect(m_probeList, &QComboBox::activated, m_continueTimer, &QTimer::stop);
    // Watching the popup view catches the list being opened, which activated alone would miss
    // until a pick is made.
    m_probeList->view()->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Progress:"), m_progressBar);
    form->addRow(QStringLiteral("Instrument Type:"), m_instrumentLabel);
    form->addRow(QStringLiteral("Probe Type:"), m_probeTypeLabel);
    form->addRow(QStringLiteral("Probe ID:"), m_probeLabel);
    form->addRow(QStringLiteral("Select a Probe ID for Charting:"), m_probeList);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_continueButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    pressButtonsWithEnter(this);
}

void LoaderWindow::runLoadStep()
{
    // Progress is shown as the file is read; the window takes no commands meanwhile, so it
    // is repainted rather than letting events run.
    qint64 shown = 0;
    // shown holds the last value painted, so that progress paints only in steps of a fiftieth of
    // the maximum.
    DataFileLoader::Observer observer;
    observer.started = [this](qint64 maximum) {
        // The bar holds ints while file sizes are 64-bit, so the range is clamped to INT_MAX.
        m_progressBar->setRange(0, int(qMin<qint64>(maximum, INT_MAX)));
        m_progressBar->setValue(0);
    };
    observer.progress = [this, &shown](qint64 read) {
        const qint64 value = qMin<qint64>(read, m_progressBar->maximum());
        // Example: with a maximum of 1000 and 0 shown, a read of 15 is skipped (15 × 50 = 750 <
        // 1000) while 20 is painted. A zero maximum paints on every call.
        if (m_progressBar->maximum() > 0 && (value - shown) * 50 < m_progressBar->maximum())
            return;
        shown = value;
        m_progressBar->setValue(int(value));
        // repaint paints at once, since no events run during the read.
        m_progressBar->repaint();
    };
    observer.header = [this](const QString &instrumentType, const QString &probeType) {
        m_instrumentLabel->setText(instrumentType);
        m_probeTypeLabel->setText(probeType);
    };

    DataFileLoader loader;
    // On failure the road keeps the last file read whole, the user sees one general message, and
    // the window closes before its list or timer is touched.
    if (const Result<void> loaded = loader.load(m_road.fileName, observer); !loaded) {
        m_context.services.messageBox->show(QStringLiteral("Error in File Handling!"), QStringLiteral("Error"),
                                            MessageIcon::Critical);
        close();
        return;
    }

    // The contents are copied into the road. The probe defaults to the file's own probe ID until
    // proceed takes the list's choice.
    m_road.loaded = loader.contents();
    m_road.probeId = m_road.loaded.probeId;
    const DataFileContents &file = m_road.loaded;

    m_instrumentLabel->setText(file.instrumentType);
    m_probeTypeLabel->setText(file.probeType);
    m_probeList->addItems(file.probeIds);
    // The first probe is preselected, and the timer starts only once the list is full.
    m_probeList->setCurrentIndex(0);
    m_probeLabel->setText(m_probeList->currentText());
    m_progressBar->setValue(m_progressBar->maximum());
    m_continueTimer->start();
}

const DataFileContents &LoaderWindow::loadedFile() const
{
    return m_road.loaded;
}

bool LoaderWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The popup being shown means the user is choosing, so the automatic proceed is cancelled.
    if (watched == m_probeList->view() && event->type() == QEvent::Show)
        m_continueTimer->stop();
    return QWidget::eventFilter(watched, event);
}

void LoaderWindow::proceed()
{
    // Stopping the timer keeps a pending timeout from running proceed again after a CONTINUE
    // click.
    m_continueTimer->stop();
    m_road.probeId = m_probeList->currentText();
    // An open data table shows what was just loaded, not the readings it held before.
    if (auto *table = m_context.windows.find<DataTableWindow>(WindowNames::DataTable))
        table->showLoadedReadings();
    else
        m_context.windows.load(WindowNames::DataTable);
    // The loader closes itself last, after the table has taken the road's contents.
    close();
}

} // namespace zerith
