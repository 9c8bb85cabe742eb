#include "datafile/LoaderWindow.h"

#include "datafile/DataFileLoader.h"
#include "datafile/DataTableWindow.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/WindowKeys.h"
#include "datafile/DataFileRoad.h"
#include "frame/WindowNames.h"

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

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setAccessibleName(QStringLiteral("Progress:"));
    progressBar->setTextVisible(false);
    instrumentLabel = valueLabel(this, QStringLiteral("instrumentLabel"), QStringLiteral("Instrument Type:"));
    probeTypeLabel = valueLabel(this, QStringLiteral("probeTypeLabel"), QStringLiteral("Probe Type:"));
    probeLabel = valueLabel(this, QStringLiteral("probeLabel"), QStringLiteral("Probe ID:"));
    probeList = new QComboBox(this);
    probeList->setObjectName(QStringLiteral("probeList"));
    probeList->setToolTip(QStringLiteral("Click on down arrow to view entire selection."));
    probeList->setAccessibleName(QStringLiteral("Select a Probe ID for Charting:"));
    probeList->setMinimumWidth(180);

    continueButton = new QPushButton(QStringLiteral("CONTINUE"), this);
    continueButton->setObjectName(QStringLiteral("continueButton"));
    continueButton->setToolTip(QStringLiteral("Click to view the data table."));
    continueButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("CANCEL"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(continueButton, &QPushButton::clicked, this, &LoaderWindow::proceed);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);

    continueTimer = new QTimer(this);
    continueTimer->setObjectName(QStringLiteral("continueTimer"));
    continueTimer->setInterval(WaitMilliseconds);
    continueTimer->setSingleShot(true);
    connect(continueTimer, &QTimer::timeout, this, &LoaderWindow::proceed);
    // A user choosing a probe is not hurried: opening the list or picking from it (mouse,
    // keys or wheel) stops the timer.
    connect(probeList, &QComboBox::activated, continueTimer, &QTimer::stop);
    probeList->view()->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Progress:"), progressBar);
    form->addRow(QStringLiteral("Instrument Type:"), instrumentLabel);
    form->addRow(QStringLiteral("Probe Type:"), probeTypeLabel);
    form->addRow(QStringLiteral("Probe ID:"), probeLabel);
    form->addRow(QStringLiteral("Select a Probe ID for Charting:"), probeList);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(continueButton);
    buttons->addWidget(cancelButton);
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
    DataFileLoader::Observer observer;
    observer.started = [this](qint64 maximum) {
        progressBar->setRange(0, int(qMin<qint64>(maximum, INT_MAX)));
        progressBar->setValue(0);
    };
    observer.progress = [this, &shown](qint64 read) {
        const qint64 value = qMin<qint64>(read, progressBar->maximum());
        if (progressBar->maximum() > 0 && (value - shown) * 50 < progressBar->maximum())
            return;
        shown = value;
        progressBar->setValue(int(value));
        progressBar->repaint();
    };
    observer.header = [this](const QString &instrumentType, const QString &probeType) {
        instrumentLabel->setText(instrumentType);
        probeTypeLabel->setText(probeType);
    };

    DataFileLoader loader;
    if (const Result<void> loaded = loader.load(m_road.fileName, observer); !loaded) {
        m_context.services.messageBox->show(QStringLiteral("Error in File Handling!"), QStringLiteral("Error"),
                                            MessageIcon::Critical);
        close();
        return;
    }

    m_road.loaded = loader.contents();
    m_road.probeId = m_road.loaded.probeId;
    const DataFileContents &file = m_road.loaded;

    instrumentLabel->setText(file.instrumentType);
    probeTypeLabel->setText(file.probeType);
    probeList->addItems(file.probeIds);
    probeList->setCurrentIndex(0);
    probeLabel->setText(probeList->currentText());
    progressBar->setValue(progressBar->maximum());
    continueTimer->start();
}

const DataFileContents &LoaderWindow::loadedFile() const
{
    return m_road.loaded;
}

bool LoaderWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == probeList->view() && event->type() == QEvent::Show)
        continueTimer->stop();
    return QWidget::eventFilter(watched, event);
}

void LoaderWindow::proceed()
{
    continueTimer->stop();
    m_road.probeId = probeList->currentText();
    // An open data table shows what was just loaded, not the readings it held before.
    if (auto *table = m_context.windows.find<DataTableWindow>(WindowNames::DataTable))
        table->showLoadedReadings();
    else
        m_context.windows.load(WindowNames::DataTable);
    close();
}

} // namespace zerith
