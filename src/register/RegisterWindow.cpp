/*
 * The probe register's main window: a filter field over a sortable table of probes, a label naming
 * the open register, and menus to open a register file, make a new one, open a team server's
 * register and add data files. Every open goes through openRegister, which asks once for a
 * password the server needs, and only on success closes the old register's history windows and
 * takes the new one before refresh reloads the list. Imports, by menu or by dropping local files,
 * go through importFiles, which reports each file and reloads the list and every open history.
 * History windows are kept by probe ID, so opening one again brings the same window forward.
 */
#include "register/RegisterWindow.h"

#include "frame/HelpMenu.h"
#include "frame/WindowNames.h"
#include "platform/ClockService.h"
#include "platform/FileDialogService.h"
#include "platform/InputBoxService.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/Twips.h"
#include "register/ProbeColumns.h"
#include "register/ProbeHistoryWindow.h"
#include "register/ProbeListModel.h"
#include "register/ProbeRegister.h"
#include "register/RegisterProblem.h"
#include "register/SessionPassword.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>
#include <QVBoxLayout>

namespace zerith {

namespace {

// The window's title before the register's name, and the caption of every message box it shows.
const QString Title = QStringLiteral("Probe Register");
// The help topic the register is described in: Data Analysis.
constexpr qint16 RegisterHelpTopic = 9;

// Keeps only local files' paths; a null mime, or one without URLs, gives an empty list, which both
// drag handlers read as nothing to take.
QStringList localFiles(const QMimeData *mime)
{
    QStringList paths;
    if (mime && mime->hasUrls())
        for (const QUrl &url : mime->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}

// The filter is written as description|pattern pairs, and only a new register asks before a file
// is overwritten.
FileDialogOptions registerFileOptions(bool makeNew)
{
    FileDialogOptions options;
    options.title = makeNew ? QStringLiteral("New Register") : QStringLiteral("Open Register");
    options.filter = QStringLiteral("Probe Register (*.sqlite)|*.sqlite|All Files (*.*)|*.*");
    options.defaultExt = QStringLiteral("sqlite");
    options.flags = FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir
                    | (makeNew ? FileDialogFlags::OverwritePrompt : 0);
    return options;
}

} // namespace

// Builds the widgets and menus but opens no register: runLoadStep opens the first location.
RegisterWindow::RegisterWindow(AppContext &context, RegisterLocation location, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_firstLocation(std::move(location))
{
    setObjectName(WindowNames::ProbeRegister);
    setWindowTitle(Title);
    setAcceptDrops(true);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *filterCaption = new QLabel(QStringLiteral("&Filter:"), central);
    m_filterField = new QLineEdit(central);
    m_filterField->setObjectName(QStringLiteral("filterField"));
    m_filterField->setAccessibleName(QStringLiteral("Filter"));
    m_filterField->setPlaceholderText(QStringLiteral("probe ID, type, location or severity"));
    m_filterField->setClearButtonEnabled(true);
    filterCaption->setBuddy(m_filterField);

    // The view shows m_filtered, which sorts and filters m_probes, so a row the view gives must be
    // mapped back to m_probes before it names a probe.
    m_probes = new ProbeListModel(this);
    m_filtered = new ProbeFilterModel(this);
    m_filtered->setSourceModel(m_probes);
    m_filtered->setDynamicSortFilter(true);
    m_probeTable = new QTableView(central);
    m_probeTable->setObjectName(QStringLiteral("probeTable"));
    m_probeTable->setAccessibleName(QStringLiteral("Probes"));
    m_probeTable->setToolTip(QStringLiteral("Double-click a probe to open its history."));
    m_probeTable->setModel(m_filtered);
    m_probeTable->setSortingEnabled(true);
    // Sorted by probe ID, ascending, until the user clicks another header.
    m_probeTable->sortByColumn(int(ProbeColumn::ProbeId), Qt::AscendingOrder);
    m_probeTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_probeTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_probeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_probeTable->verticalHeader()->hide();
    // The font's height plus 8 pixels, so rows keep their spacing at any font size.
    m_probeTable->verticalHeader()->setDefaultSectionSize(m_probeTable->fontMetrics().height() + 8);
    m_probeTable->horizontalHeader()->setStretchLastSection(true);
    m_registerLabel = new QLabel(central);
    m_registerLabel->setObjectName(QStringLiteral("registerLabel"));
    m_registerLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_registerLabel->setWordWrap(true);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(filterCaption);
    filterRow->addWidget(m_filterField, 1);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(filterRow);
    layout->addWidget(m_probeTable, 1);
    layout->addWidget(m_registerLabel);

    // Filters as the user types, with no button to press.
    connect(m_filterField, &QLineEdit::textChanged, m_filtered, &ProbeFilterModel::setFilterText);
    // A double-click or Enter on a probe opens its history (opening it twice brings it to the front).
    const auto openRow = [this](const QModelIndex &index) {
        // Maps the view's row to the model's; a row that maps to nothing opens nothing.
        const QModelIndex row = m_filtered->mapToSource(index);
        if (row.isValid())
            openHistory(m_probes->probes().at(row.row()).probeId);
    };
    connect(m_probeTable, &QTableView::doubleClicked, this, openRow);
    connect(m_probeTable, &QTableView::activated, this, openRow);
    buildMenus();
    // Wide enough for every column at the default font.
    resize(twips(this, 17000), twips(this, 7500));
}

// The history windows are this window's children and go with it.
RegisterWindow::~RegisterWindow() = default;

// Add Files is kept in m_addFilesAction, since showRegisterName enables it only for a writable
// register. Each action gets an object name of its own.
void RegisterWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    m_openAction = file->addAction(QStringLiteral("&Open Register..."), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                                   [this] { chooseRegister(false); });
    m_openAction->setObjectName(QStringLiteral("openAction"));
    m_newAction = file->addAction(QStringLiteral("&New Register..."), this, [this] { chooseRegister(true); });
    m_newAction->setObjectName(QStringLiteral("newAction"));
    m_openTeamAction
        = file->addAction(QStringLiteral("Open &Team Register..."), this, &RegisterWindow::chooseTeamRegister);
    m_openTeamAction->setObjectName(QStringLiteral("openTeamAction"));
    file->addSeparator();
    m_addFilesAction = file->addAction(QStringLiteral("&Add Files..."), QKeySequence(Qt::CTRL | Qt::Key_A), this,
                                       &RegisterWindow::chooseFiles);
    m_addFilesAction->setObjectName(QStringLiteral("addFilesAction"));
    file->addSeparator();
    m_closeAction
        = file->addAction(QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this, &QWidget::close);
    m_closeAction->setObjectName(QStringLiteral("closeAction"));
    addHelpMenu(menuBar(), m_context, RegisterHelpTopic);
}

// Does nothing while a register is open, so a second call never reopens or replaces it.
void RegisterWindow::runLoadStep()
{
    if (!m_register)
        openRegister(m_firstLocation);
}

// Gives true only when the new register is open. On any failure the register that was open stays,
// with its history windows.
bool RegisterWindow::openRegister(const RegisterLocation &location)
{
    Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(location);
    // A server that asks for a password libpq found nowhere: the user types it, and the
    // register holds it while it is open, then overwrites it (Cancel leaves the register that
    // was open).
    if (!opened && opened.failure().cause == RegisterProblem::PasswordNeeded) {
        RegisterLocation withPassword = location;
        QString typed = m_context.services.inputBox->askSecret(
            QStringLiteral("The password of %1 (kept while the register is open, never written):")
                .arg(location.displayName()),
            QStringLiteral("Open Team Register"));
        // When take gives no password (as on Cancel), nothing more is tried and no failure is
        // shown; otherwise the open is tried once more, with the password.
        withPassword.password = SessionPassword::take(typed);
        if (!withPassword.password)
            return false;
        opened = ProbeRegister::open(withPassword);
    }
    if (!opened) {
        m_context.services.messageBox->showFailure(
            QStringLiteral("The register %1 could not be opened.").arg(location.displayName()), Title,
            MessageIcon::Exclamation, causeLine(opened.failure()));
        // Shows the register still open, or none, in the title and label again after the failure.
        showRegisterName();
        return false;
    }
    // The histories open show the register closed: they go with it.
    for (const QPointer<ProbeHistoryWindow> &history : std::as_const(m_histories))
        delete history.data();
    m_histories.clear();
    m_register = std::move(opened).value();
    // Shown before the list loads, so the user reads it before the probes appear.
    if (const QString warning = m_register->warning(); !warning.isEmpty())
        m_context.services.messageBox->show(warning, Title, MessageIcon::Exclamation);
    showRegisterName();
    refresh();
    return true;
}

// With no register, or a read-only one, Add Files is disabled; dragEnterEvent refuses files by the
// same test.
void RegisterWindow::showRegisterName()
{
    setWindowTitle(m_register ? Title + QStringLiteral(" - ") + m_register->location().displayName() : Title);
    if (!m_register) {
        m_registerLabel->setText(QStringLiteral("No register is open."));
        m_addFilesAction->setEnabled(false);
        return;
    }
    QString text = QStringLiteral("Register: ") + m_register->location().displayName();
    if (m_register->readOnly())
        text += QStringLiteral(" (read only: %1)").arg(m_register->readOnlyReason());
    m_registerLabel->setText(text);
    m_addFilesAction->setEnabled(!m_register->readOnly());
}

// Passes the clock's date to the register's probes(); on a read failure the message is shown and
// the list keeps what it showed before.
void RegisterWindow::refresh()
{
    if (!m_register) {
        m_probes->setProbes({});
        return;
    }
    const Result<QList<ProbeSummary>> probes = m_register->probes(m_context.services.clock->today());
    if (!probes) {
        m_context.services.messageBox->showFailure(QStringLiteral("The register could not be read."), Title,
                                                   MessageIcon::Exclamation, causeLine(probes.failure()));
        return;
    }
    m_probes->setProbes(*probes);
    // Fitted to each new list, so a longer probe ID widens its column.
    m_probeTable->resizeColumnsToContents();
}

// The dialog starts in the folder of the register file that is open; a server register gives it no
// starting folder.
void RegisterWindow::chooseRegister(bool makeNew)
{
    FileDialogOptions options = registerFileOptions(makeNew);
    if (m_register && m_register->location().kind == RegisterLocation::Kind::SqliteFile)
        options.initialDir = QFileInfo(m_register->location().path).absolutePath();
    const FileDialogResult chosen = makeNew ? m_context.services.fileDialogs->saveFile(options)
                                            : m_context.services.fileDialogs->openFile(options);
    // A cancelled dialog ends quietly; any other failure is reported.
    if (!chosen.accepted()) {
        if (!chosen.cancelled())
            m_context.services.messageBox->showFailure(QStringLiteral("No register was chosen."), Title,
                                                       MessageIcon::Exclamation, causeLine(chosen.failure()));
        return;
    }
    // A new register is never made over a file that is there: that one is opened as it is,
    // if it is a register, and refused otherwise, never replaced.
    const Result<RegisterLocation> location = parseRegisterLocation(chosen.path);
    if (!location) {
        m_context.services.messageBox->showFailure(
            QStringLiteral("The register %1 could not be opened.").arg(chosen.path), Title, MessageIcon::Exclamation,
            causeLine(location.failure()));
        return;
    }
    // Open refuses a path that is not there before trying it, while New gives openRegister the
    // chosen path whether a file is there or not.
    if (!makeNew && !QFileInfo::exists(chosen.path)) {
        m_context.services.messageBox->show(QStringLiteral("There is no register %1.").arg(chosen.path), Title,
                                            MessageIcon::Exclamation);
        return;
    }
    openRegister(*location);
}

// The field starts with the last address taken, and the text is trimmed, so a blank answer or
// Cancel (an empty text) does nothing.
void RegisterWindow::chooseTeamRegister()
{
    // The address as libpq takes it; a password is never part of it (libpq's ~/.pgpass or
    // the service file gives it).
    QString address = m_context.services.inputBox
                          ->ask(QStringLiteral("The team register's address: postgresql://USER@HOST/DATABASE "
                                               "(with ?sslmode=... and other settings) or service=NAME."),
                                QStringLiteral("Open Team Register"), m_lastTeamAddress)
                          .trimmed();
    if (address.isEmpty())
        return;
    m_lastTeamAddress = address;
    const Result<RegisterLocation> location = parseRegisterLocation(address);
    if (!location) {
        // An address refused for the password written in it is neither shown nor offered
        // again, and its text is overwritten.
        const bool givesPassword = location.failure().detail.contains(QLatin1String("password"));
        m_context.services.messageBox->showFailure(
            givesPassword ? QStringLiteral("The team register's address was not taken.")
                          : QStringLiteral("The register %1 could not be opened.").arg(address),
            Title, MessageIcon::Exclamation, causeLine(location.failure()));
        if (givesPassword) {
            // Overwrites the local copy of the address, and forgets it, so the next prompt does
            // not offer it again.
            wipeText(address);
            m_lastTeamAddress.clear();
        }
        return;
    }
    // An address that parses as a file path is no server's, and is refused here rather than opened
    // as a file.
    if (location->kind != RegisterLocation::Kind::Postgres) {
        m_context.services.messageBox->show(QStringLiteral("%1 is not a server's address: a register file is opened "
                                                           "with File > Open Register.")
                                                .arg(address),
                                            Title, MessageIcon::Exclamation);
        return;
    }
    openRegister(*location);
}

// Takes one file per dialog; dropping files adds several at once.
void RegisterWindow::chooseFiles()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Add Files To Register");
    options.filter = QStringLiteral("Data Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*");
    options.flags = FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    const FileDialogResult chosen = m_context.services.fileDialogs->openFile(options);
    if (chosen.accepted())
        importFiles({chosen.path});
    else if (!chosen.cancelled())
        m_context.services.messageBox->showFailure(QStringLiteral("No file was chosen."), Title,
                                                   MessageIcon::Exclamation, causeLine(chosen.failure()));
}

// Imports the files in turn, and one file's failure does not stop the next. The list and open
// histories are reloaded once, after the last file. The icon is Information only when every file
// was added with no probe refused; two files, the second failing, give the first one's summary and
// refused probes, then "b.csv: not added. ..." under an exclamation.
void RegisterWindow::importFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (!m_register) {
        m_context.services.messageBox->show(QStringLiteral("No register is open: open one with File > Open Register."),
                                            Title, MessageIcon::Exclamation);
        return;
    }
    QStringList lines;
    bool everyFileIn = true;
    for (const QString &path : paths) {
        const Result<ImportReport> report = m_register->importFile(path);
        if (!report) {
            everyFileIn = false;
            lines << QStringLiteral("%1: not added. %2").arg(QFileInfo(path).fileName(), report.failure().causeText());
            continue;
        }
        lines << report->summary();
        lines << report->refusedProbes;
        if (!report->refusedProbes.isEmpty())
            everyFileIn = false;
    }
    refresh();
    for (const QPointer<ProbeHistoryWindow> &history : std::as_const(m_histories))
        if (history)
            history->reload();
    m_context.services.messageBox->show(lines.join(QStringLiteral("\r\n")), Title,
                                        everyFileIn ? MessageIcon::Information : MessageIcon::Exclamation);
}

// operator[] adds an empty entry for a new probe ID. A window whose first reload fails is deleted
// and its entry stays null, so the next call tries again. A window hidden but not destroyed is
// shown again in place, and only one not yet visible is moved 40 pixels right and down of this
// window's top-left corner.
ProbeHistoryWindow *RegisterWindow::openHistory(const QString &probeId)
{
    if (!m_register)
        return nullptr;
    QPointer<ProbeHistoryWindow> &history = m_histories[probeId];
    if (!history) {
        auto *window = new ProbeHistoryWindow(
            m_context, m_register, probeId, [this] { historyChanged(); }, this);
        if (!window->reload()) {
            delete window;
            return nullptr;
        }
        history = window;
    }
    if (!history->isVisible())
        history->move(geometry().topLeft() + QPoint(40, 40));
    history->show();
    history->raise();
    history->activateWindow();
    return history;
}

// A history window's change can change the probe's summary, so the whole list is read again.
void RegisterWindow::historyChanged()
{
    refresh();
}

// Accepts only local files, while a writable register is open; Qt gives a drop only to a window
// that accepted its drag.
void RegisterWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_register && !m_register->readOnly() && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Still checks for local files; importFiles checks again that a register is open.
void RegisterWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = localFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    importFiles(paths);
}

} // namespace zerith
