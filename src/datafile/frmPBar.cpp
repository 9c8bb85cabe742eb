/*
 * Shows the progress of opening a data file and lets the user pick the probe to chart. runLoadStep
 * reads the file through DataFileLoader and reports progress and the header as they arrive. It
 * then copies the contents into AppState, fills the probe list and starts a single-shot timer.
 * Continue runs when that timer fires or CONTINUE is pressed. It records the chosen probe and
 * opens or refreshes the data table. Opening or using the probe list stops the timer, so a user
 * who is choosing is never carried on automatically.
 */
#include "datafile/frmPBar.h"

#include "datafile/DataFileLoader.h"
#include "datafile/frmGrid.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/WindowKeys.h"
#include "shell/AppState.h"
#include "shell/WindowNames.h"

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

// Each value label has a bold look, a minimum width, and an accessible name equal to its form
// caption, since the caption is a separate form label.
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

// Only the window is built here; runLoadStep does the loading and fills the labels and the list.
frmPBar::frmPBar(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(WindowNames::Loader);
    setWindowTitle(QStringLiteral("Opening Data File"));

    PBar = new QProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setAccessibleName(QStringLiteral("Progress:"));
    PBar->setTextVisible(false);
    LblInstType = valueLabel(this, QStringLiteral("LblInstType"), QStringLiteral("Instrument Type:"));
    LblProbeType = valueLabel(this, QStringLiteral("LblProbeType"), QStringLiteral("Probe Type:"));
    lblProbeID = valueLabel(this, QStringLiteral("lblProbeID"), QStringLiteral("Probe ID:"));
    CboProbeID = new QComboBox(this);
    CboProbeID->setObjectName(QStringLiteral("CboProbeID"));
    CboProbeID->setToolTip(QStringLiteral("Click on down arrow to view entire selection."));
    CboProbeID->setAccessibleName(QStringLiteral("Select a Probe ID for Charting:"));
    CboProbeID->setMinimumWidth(180);

    CmdContinue = new QPushButton(QStringLiteral("CONTINUE"), this);
    CmdContinue->setObjectName(QStringLiteral("CmdContinue"));
    CmdContinue->setToolTip(QStringLiteral("Click to view the data table."));
    CmdContinue->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("CANCEL"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    connect(CmdContinue, &QPushButton::clicked, this, &frmPBar::Continue);
    connect(CmdCancel, &QPushButton::clicked, this, &QWidget::close);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot: the timer leads to at most one automatic Continue for each start.
    Timer1->setInterval(WaitMilliseconds);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmPBar::Continue);
    // A user choosing a probe is not hurried: opening the list or picking from it (mouse,
    // keys or wheel) stops the timer.
    connect(CboProbeID, &QComboBox::activated, Timer1, &QTimer::stop);
    // activated fires only on a pick. Opening the popup is caught instead by eventFilter, which
    // watches the list's view for its Show event.
    CboProbeID->view()->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Progress:"), PBar);
    form->addRow(QStringLiteral("Instrument Type:"), LblInstType);
    form->addRow(QStringLiteral("Probe Type:"), LblProbeType);
    form->addRow(QStringLiteral("Probe ID:"), lblProbeID);
    form->addRow(QStringLiteral("Select a Probe ID for Charting:"), CboProbeID);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdContinue);
    buttons->addWidget(CmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    pressButtonsWithEnter(this);
}

void frmPBar::runLoadStep()
{
    // Progress is shown as the file is read; the window takes no commands meanwhile, so it
    // is repainted rather than letting events run.
    qint64 shown = 0;
    // The lambdas capture `shown` by reference; they are only called during loader.load below,
    // while this frame is alive.
    DataFileLoader::Observer observer;
    observer.started = [this](qint64 maximum) {
        // QProgressBar ranges are int, so a file larger than INT_MAX bytes is shown against a
        // clamped maximum.
        PBar->setRange(0, int(qMin<qint64>(maximum, INT_MAX)));
        PBar->setValue(0);
    };
    observer.progress = [this, &shown](qint64 read) {
        const qint64 value = qMin<qint64>(read, PBar->maximum());
        // A repaint happens only when progress has advanced by at least 1/50 of the maximum.
        // Example: a maximum of 1,000,000 updates every 20,000 bytes, about 50 repaints. A zero
        // maximum updates every time.
        if (PBar->maximum() > 0 && (value - shown) * 50 < PBar->maximum())
            return;
        shown = value;
        PBar->setValue(int(value));
        PBar->repaint();
    };
    observer.header = [this](const QString &instrumentType, const QString &probeType) {
        LblInstType->setText(instrumentType);
        LblProbeType->setText(probeType);
    };

    DataFileLoader loader;
    // On failure the error is shown and the window closes, leaving AppState as it was.
    if (!loader.load(m_context.state.DataFileName, observer)) {
        m_context.services.messageBox->show(QStringLiteral("Error in File Handling!"), QStringLiteral("Error"),
                                            MessageIcon::Critical);
        close();
        return;
    }

    const DataFileContents &file = loader.contents();
    AppState &state = m_context.state;
    // TotalRows is set from the number of rows read.
    state.ReadingTable = file.rows;
    state.TotalRows = int(file.rows.size());
    state.InstrumentType = file.instrumentType;
    state.CurrentProbeType = file.probeType;
    state.CurrentProbeLife = file.probeLife;
    state.CurrentProbeID = file.probeId;

    LblInstType->setText(file.instrumentType);
    LblProbeType->setText(file.probeType);
    CboProbeID->addItems(file.probeIds);
    // The first probe ID is preselected and copied into the Probe ID label.
    CboProbeID->setCurrentIndex(0);
    lblProbeID->setText(CboProbeID->currentText());
    // The bar is forced to full because the 1/50 throttle can leave it short of the end.
    PBar->setValue(PBar->maximum());
    // Counting down from here, an untouched window continues after WaitMilliseconds.
    Timer1->start();
}

bool frmPBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CboProbeID->view() && event->type() == QEvent::Show)
        Timer1->stop();
    return QWidget::eventFilter(watched, event);
}

void frmPBar::Continue()
{
    // Stopping the timer first means a CONTINUE press just before the timeout cannot cause a
    // second Continue.
    Timer1->stop();
    // The list's current text becomes the probe ID, whichever way Continue was reached.
    m_context.state.CurrentProbeID = CboProbeID->currentText();
    // An open data table shows what was just loaded, not the readings it held before.
    if (auto *table = m_context.windows.find<frmGrid>(WindowNames::DataTable))
        table->showLoadedReadings();
    else
        m_context.windows.load(WindowNames::DataTable);
    close();
}

} // namespace zerith
