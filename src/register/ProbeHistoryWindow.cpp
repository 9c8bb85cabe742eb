/*
 * Shows one probe's place in the register in its own window: a label and editable details, a table
 * of its readings through HistoryModel, and a table of dated events. The constructor only builds
 * and wires the controls; reload() reads the probe, its history and its events from the shared
 * ProbeRegister and fills every view and m_probe, which saveDetails and showChart then rely on.
 * Each edit (exclude or include readings, save details, add an event) writes through the register
 * and then calls reload(); exclusion and detail changes also call the m_changed callback. When the
 * register is read-only, every control that writes is disabled or made read-only.
 */
#include "register/ProbeHistoryWindow.h"

#include "frame/HelpMenu.h"
#include "platform/ClockService.h"
#include "platform/InputBoxService.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Twips.h"
#include "register/RegisterChartData.h"

#include <QAbstractTableModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zerith {

namespace {

// Used as the title of the window and of every message box it shows.
const QString Title = QStringLiteral("Probe History");
constexpr qint16 RegisterHelpTopic = 9;

// Event dates, the default day offered in addEvent and the chart's day labels all use this form,
// so a day typed as offered parses back through Qt::ISODate.
QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

} // namespace

// A probe's readings as the history table shows them, oldest first.
class HistoryModel final : public QAbstractTableModel
{
public:
    // The order here must match the headings list in headerData, which is indexed by these values;
    // ColumnCount is the number of columns, not a column.
    enum Column { Moment, Reading, Value, Source, Status, Reason, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // A full reset rather than row inserts: the view drops its rows and selection, so no selected
    // row can point past the new list.
    void setReadings(QList<HistoryReading> readings)
    {
        beginResetModel();
        m_readings = std::move(readings);
        endResetModel();
    }
    // Views index this list directly by row, as no proxy model sits between; changeExclusion
    // depends on that.
    const QList<HistoryReading> &readings() const { return m_readings; }

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_readings.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Guards against a row past the list, which would otherwise index out of range.
        if (!index.isValid() || index.row() >= m_readings.size())
            return {};
        const HistoryReading &reading = m_readings[index.row()];
        // The reading number and value are right-aligned so their digits line up; every other
        // column is left-aligned.
        if (role == Qt::TextAlignmentRole)
            return index.column() == Value || index.column() == Reading ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        // Only the display role gives text; any other role gets an empty QVariant and the view's
        // default.
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Moment:
            return registerTimeText(reading.takenAt, reading.timeKnown);
        case Reading:
            return reading.readingNumber;
        case Value:
            return reading.valueText;
        case Source:
            return reading.sourceFile;
        case Status:
            // Only excluded readings show a status; an included reading leaves the cell empty.
            return reading.excluded ? QStringLiteral("Excluded") : QString();
        case Reason:
            return reading.reason;
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Built once on first call; its order follows the Column enum.
        static const QStringList headings {QStringLiteral("Date and Time"), QStringLiteral("Reading#"),
                                           QStringLiteral("Value"),         QStringLiteral("Source File"),
                                           QStringLiteral("Status"),        QStringLiteral("Reason")};
        // Vertical headers (hidden in this window) and other roles fall back to the base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
            return headings[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QList<HistoryReading> m_readings;
};

// The context is held by reference and must outlive the window; the shared pointer keeps the
// register alive for as long as the window is.
ProbeHistoryWindow::ProbeHistoryWindow(AppContext &context, std::shared_ptr<ProbeRegister> reg, const QString &probeId,
                                       std::function<void()> changed, QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_context(context)
    , m_register(std::move(reg))
    , m_probeId(probeId)
    , m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("ProbeHistoryWindow"));
    setWindowTitle(Title + QStringLiteral(" - ") + probeId);
    // The window frees itself when closed, so a caller must not use a pointer to it after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    m_probeLabel = new QLabel(central);
    m_probeLabel->setObjectName(QStringLiteral("probeLabel"));
    m_probeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const auto detailField = [central](const char *name, const QString &caption) {
        auto *field = new QLineEdit(central);
        field->setObjectName(QLatin1String(name));
        field->setAccessibleName(caption);
        return field;
    };
    m_locationField = detailField("locationField", QStringLiteral("Location"));
    m_alloyField = detailField("alloyField", QStringLiteral("Alloy"));
    m_notesField = detailField("notesField", QStringLiteral("Notes"));
    m_saveDetailsButton = commandButton(central, QStringLiteral("saveDetailsButton"), QStringLiteral("Save Details"),
                                        QStringLiteral("Keeps the location, alloy and notes in the register."));
    auto *details = new QFormLayout;
    details->addRow(QStringLiteral("&Location:"), m_locationField);
    details->addRow(QStringLiteral("&Alloy:"), m_alloyField);
    details->addRow(QStringLiteral("&Notes:"), m_notesField);

    // Parented to the window, which owns and frees it.
    m_readings = new HistoryModel(this);
    m_readingTable = new QTableView(central);
    m_readingTable->setObjectName(QStringLiteral("readingTable"));
    m_readingTable->setAccessibleName(QStringLiteral("Readings"));
    m_readingTable->setModel(m_readings);
    // Whole rows are selected and several may be chosen at once, as exclude and include act on
    // every selected row.
    m_readingTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_readingTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_readingTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_readingTable->verticalHeader()->hide();
    // Each row is the font's height plus 8 pixels.
    m_readingTable->verticalHeader()->setDefaultSectionSize(m_readingTable->fontMetrics().height() + 8);
    m_readingTable->horizontalHeader()->setStretchLastSection(true);

    m_excludeButton = commandButton(central, QStringLiteral("excludeButton"), QStringLiteral("Exclude..."),
                                    QStringLiteral("Excludes the selected readings, with a reason."));
    m_includeButton = commandButton(central, QStringLiteral("includeButton"), QStringLiteral("Include..."),
                                    QStringLiteral("Includes the selected readings again, with a reason."));
    m_chartButton = commandButton(central, QStringLiteral("chartButton"), QStringLiteral("Chart History"),
                                  QStringLiteral("Charts every reading of the probe's history."));

    // Starts with no rows; reload sets the row count from the events read.
    m_eventTable = new QTableWidget(0, 3, central);
    m_eventTable->setObjectName(QStringLiteral("eventTable"));
    m_eventTable->setAccessibleName(QStringLiteral("Events"));
    m_eventTable->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Event"), QStringLiteral("Entered By")});
    m_eventTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_eventTable->verticalHeader()->hide();
    // The event text column takes the spare width.
    m_eventTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_addEventButton = commandButton(central, QStringLiteral("addEventButton"), QStringLiteral("Add Event..."),
                                     QStringLiteral("Notes what happened to the probe on a day."));

    auto *readingButtons = new QHBoxLayout;
    readingButtons->addWidget(m_excludeButton);
    readingButtons->addWidget(m_includeButton);
    readingButtons->addStretch(1);
    readingButtons->addWidget(m_chartButton);
    auto *readingPane = new QWidget(central);
    auto *readingLayout = new QVBoxLayout(readingPane);
    readingLayout->setContentsMargins(0, 0, 0, 0);
    readingLayout->addWidget(m_readingTable, 1);
    readingLayout->addLayout(readingButtons);
    auto *eventPane = new QWidget(central);
    auto *eventLayout = new QVBoxLayout(eventPane);
    eventLayout->setContentsMargins(0, 0, 0, 0);
    eventLayout->addWidget(new QLabel(QStringLiteral("Events"), eventPane));
    eventLayout->addWidget(m_eventTable, 1);
    eventLayout->addWidget(m_addEventButton, 0, Qt::AlignLeft);
    // Readings and events share the height three to one, and the user can drag the split.
    auto *panes = new QSplitter(Qt::Vertical, central);
    panes->addWidget(readingPane);
    panes->addWidget(eventPane);
    panes->setStretchFactor(0, 3);
    panes->setStretchFactor(1, 1);

    auto *detailRow = new QHBoxLayout;
    detailRow->addLayout(details, 1);
    detailRow->addWidget(m_saveDetailsButton, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(m_probeLabel);
    layout->addLayout(detailRow);
    layout->addWidget(panes, 1);

    connect(m_saveDetailsButton, &QPushButton::clicked, this, &ProbeHistoryWindow::saveDetails);
    connect(m_excludeButton, &QPushButton::clicked, this, &ProbeHistoryWindow::excludeSelected);
    connect(m_includeButton, &QPushButton::clicked, this, &ProbeHistoryWindow::includeSelected);
    connect(m_chartButton, &QPushButton::clicked, this, &ProbeHistoryWindow::showChart);
    connect(m_addEventButton, &QPushButton::clicked, this, &ProbeHistoryWindow::addEvent);
    addHelpMenu(menuBar(), m_context, RegisterHelpTopic);
    // The size is given in twips and converted for this window by twips().
    resize(twips(this, 11000), twips(this, 8000));

    // Read once, when the window is made: a later change in the register's read-only state does
    // not reach these controls.
    const bool writable = !m_register->readOnly();
    for (QWidget *control : {static_cast<QWidget *>(m_saveDetailsButton), static_cast<QWidget *>(m_excludeButton),
                             static_cast<QWidget *>(m_includeButton), static_cast<QWidget *>(m_addEventButton)})
        control->setEnabled(writable);
    // Made read-only rather than disabled, so the text can still be read and selected.
    for (QLineEdit *field : {m_locationField, m_alloyField, m_notesField})
        field->setReadOnly(!writable);
}

ProbeHistoryWindow::~ProbeHistoryWindow() = default;

// One name per probe, for instance probe P-7 gives RegisterChart:P-7; showChart passes it to
// openChart with the chart.
QString ProbeHistoryWindow::chartWindowName(const QString &probeId)
{
    return QStringLiteral("RegisterChart:") + probeId;
}

// Adds a line with the failure's cause under the message, titled and with an exclamation icon like
// the window's other messages.
void ProbeHistoryWindow::showFailure(const QString &message, const Failure &failure)
{
    m_context.services.messageBox->showFailure(message, Title, MessageIcon::Exclamation, causeLine(failure));
}

// Each read runs only if the one before succeeded, otherwise it carries that failure forward, so
// the single check on events covers all three; on failure nothing shown changes, m_probe keeps its
// last value, and false is returned.
bool ProbeHistoryWindow::reload()
{
    const Result<ProbeSummary> probe = m_register->probe(m_probeId);
    const Result<QList<HistoryReading>> history
        = probe ? m_register->history(m_probeId) : Result<QList<HistoryReading>>(probe.failure());
    const Result<QList<RegisterEvent>> events
        = history ? m_register->events(m_probeId) : Result<QList<RegisterEvent>>(history.failure());
    if (!events) {
        showFailure(QStringLiteral("The history of %1 could not be read.").arg(m_probeId), events.failure());
        return false;
    }
    m_probe = *probe;
    // Fields are set apart by three spaces, and the probe life appears only when known: with id
    // P-7, type ER, instrument M1, no life and 12 readings the label reads "P-7   ER   M1   12
    // readings".
    QString label = QStringLiteral("%1   %2   %3").arg(m_probe.probeId, m_probe.probeType, m_probe.instrument);
    if (!m_probe.span.isEmpty())
        label += QStringLiteral("   Probe Life: ") + m_probe.span;
    label += QStringLiteral("   %1 readings").arg(m_probe.readings);
    m_probeLabel->setText(label);
    m_locationField->setText(m_probe.location);
    m_alloyField->setText(m_probe.alloy);
    m_notesField->setText(m_probe.notes);
    // The model reset clears the table's selection.
    m_readings->setReadings(*history);
    m_readingTable->resizeColumnsToContents();
    // A chart needs at least two readings; with none or one the button is disabled.
    m_chartButton->setEnabled(history->size() >= 2);
    // Setting the row count drops surplus rows, and each setItem replaces what the cell held; the
    // table owns the new items.
    m_eventTable->setRowCount(int(events->size()));
    for (int row = 0; row < events->size(); ++row) {
        const RegisterEvent &event = events->at(row);
        m_eventTable->setItem(row, 0, new QTableWidgetItem(isoDate(event.date)));
        m_eventTable->setItem(row, 1, new QTableWidgetItem(event.text));
        m_eventTable->setItem(row, 2, new QTableWidgetItem(event.enteredBy));
    }
    return true;
}

void ProbeHistoryWindow::excludeSelected()
{
    changeExclusion(true);
}

void ProbeHistoryWindow::includeSelected()
{
    changeExclusion(false);
}

// Keeps only the selected readings not already in the wanted state: with three rows selected, one
// of them already excluded, excluding chooses two and asks "Why exclude 2 readings?".
void ProbeHistoryWindow::changeExclusion(bool exclude)
{
    QList<HistoryReading> chosen;
    for (const QModelIndex &row : m_readingTable->selectionModel()->selectedRows()) {
        const HistoryReading &reading = m_readings->readings().at(row.row());
        if (reading.excluded != exclude)
            chosen << reading;
    }
    // Nothing left to change, so it explains what to select and writes nothing.
    if (chosen.isEmpty()) {
        m_context.services.messageBox->show(exclude ? QStringLiteral("Select the readings to exclude.")
                                                    : QStringLiteral("Select the excluded readings to include."),
                                            Title, MessageIcon::Information);
        return;
    }
    // The trimmed answer becomes the reason kept in the register; an empty or blank answer changes
    // nothing.
    const QString reason = m_context.services.inputBox
                               ->ask(QStringLiteral("Why %1 %2 reading%3? The register keeps the reason.")
                                         .arg(exclude ? QStringLiteral("exclude") : QStringLiteral("include"))
                                         .arg(chosen.size())
                                         .arg(chosen.size() == 1 ? QString() : QStringLiteral("s")),
                                     exclude ? QStringLiteral("Exclude Readings") : QStringLiteral("Include Readings"))
                               .trimmed();
    if (reason.isEmpty())
        return;
    // One register call per reading, keyed by probe and moment taken; the first failure stops the
    // rest, and readings already changed stay changed.
    for (const HistoryReading &reading : std::as_const(chosen)) {
        const Result<void> done = exclude ? m_register->exclude(m_probeId, reading.takenAt, reason)
                                          : m_register->include(m_probeId, reading.takenAt, reason);
        if (!done) {
            showFailure(QStringLiteral("The reading of %1 could not be %2.")
                            .arg(registerTimeText(reading.takenAt, reading.timeKnown),
                                 exclude ? QStringLiteral("excluded") : QStringLiteral("included")),
                        done.failure());
            break;
        }
    }
    // Runs even after a failure, so the table and the caller see the readings that did change.
    reload();
    if (m_changed)
        m_changed();
}

// Writes only the details whose trimmed text differs from m_probe as last reloaded: editing just
// the notes makes one setDetail call; the first failure stops the rest.
void ProbeHistoryWindow::saveDetails()
{
    const std::pair<ProbeDetail, QString> typed[] = {{ProbeDetail::Location, m_locationField->text().trimmed()},
                                                     {ProbeDetail::Alloy, m_alloyField->text().trimmed()},
                                                     {ProbeDetail::Notes, m_notesField->text().trimmed()}};
    // Must list the details in the same order as typed.
    const QString kept[] = {m_probe.location, m_probe.alloy, m_probe.notes};
    bool changed = false;
    // Three is the length of both arrays.
    for (int i = 0; i < 3; ++i) {
        if (typed[i].second == kept[i])
            continue;
        if (const Result<void> saved = m_register->setDetail(m_probeId, typed[i].first, typed[i].second); !saved) {
            showFailure(QStringLiteral("The details of %1 could not be kept.").arg(m_probeId), saved.failure());
            break;
        }
        changed = true;
    }
    // Nothing written (nothing differed, or the first write failed): no reload, so the fields keep
    // what was typed.
    if (!changed)
        return;
    reload();
    if (m_changed)
        m_changed();
}

void ProbeHistoryWindow::addEvent()
{
    // Offers today's date from the clock service as the default answer; an empty answer stops
    // without a message.
    const QString dateText = m_context.services.inputBox
                                 ->ask(QStringLiteral("The day of the event (yyyy-mm-dd):"),
                                       QStringLiteral("Add Event"), isoDate(m_context.services.clock->today()))
                                 .trimmed();
    if (dateText.isEmpty())
        return;
    const QDate date = QDate::fromString(dateText, Qt::ISODate);
    // A day that does not exist or any other form than yyyy-mm-dd is refused before the event text
    // is asked for.
    if (!date.isValid()) {
        m_context.services.messageBox->show(QStringLiteral("%1 is not a date: write it as yyyy-mm-dd.").arg(dateText),
                                            Title, MessageIcon::Exclamation);
        return;
    }
    const QString text = m_context.services.inputBox
                             ->ask(QStringLiteral("What happened (\"probe replaced\", \"inhibitor dose doubled\"):"),
                                   QStringLiteral("Add Event"))
                             .trimmed();
    if (text.isEmpty())
        return;
    // On success the window reloads to show the event; unlike the other edits, it does not call
    // m_changed.
    if (const Result<void> added = m_register->addEvent(m_probeId, date, text); !added) {
        showFailure(QStringLiteral("The event could not be kept."), added.failure());
        return;
    }
    reload();
}

// Reads the download count fresh from the register, but takes the probe and readings from the last
// reload.
void ProbeHistoryWindow::showChart()
{
    const Result<int> downloads = m_register->downloads(m_probeId);
    if (!downloads) {
        showFailure(QStringLiteral("The history of %1 could not be read.").arg(m_probeId), downloads.failure());
        return;
    }
    const RegisterChartData data = registerChartData(m_probe, m_readings->readings(), *downloads, &isoDate);
    // With no chart opener in the context, the button does nothing.
    if (m_context.openChart)
        m_context.openChart(chartWindowName(m_probeId), registerChart(data));
}

} // namespace zerith
