#pragma once

// The probe register's window: the probes of the register open (the user's own by default,
// another chosen with File > Open Register… or made with New Register…, or a team's register
// on a PostgreSQL server with Open Team Register…), one row each with
// its readings, dates, latest rate, life used and severity; sorted by any column and filtered
// as one types. Data files dropped on it, or chosen with File > Add Files…, are imported, each
// wholly or not at all, and what each added is reported. A double-click opens the probe's
// history.

#include "frame/AppContext.h"
#include "platform/qt/WindowRegistry.h"
#include "register/RegisterLocation.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QTableView;

namespace zerith {

class ProbeFilterModel;
class ProbeHistoryWindow;
class ProbeListModel;
class ProbeRegister;

class RegisterWindow final : public QMainWindow, public WindowLoadStep
{
    Q_OBJECT

public:
    // `location`: the register opened first (the user's own by default).
    RegisterWindow(AppContext &context, RegisterLocation location, QWidget *parent = nullptr);
    ~RegisterWindow() override;

    void runLoadStep() override;

    // Opens the register at `location` in place of the one open; on failure, says why and
    // keeps the one open.
    bool openRegister(const RegisterLocation &location);
    // Imports data files into the register open, one transaction each, and reports them.
    void importFiles(const QStringList &paths);
    // Reads the probes anew (after an import, or a change in a history window).
    void refresh();
    // The history window of a probe, opened (or brought to the front).
    ProbeHistoryWindow *openHistory(const QString &probeId);

    // The register open (none when none could be opened).
    ProbeRegister *probeRegister() const { return m_register.get(); }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildMenus();
    void chooseRegister(bool makeNew);
    void chooseFiles();
    void chooseTeamRegister();
    void showRegisterName();
    void historyChanged();

    AppContext &m_context;
    RegisterLocation m_firstLocation;
    std::shared_ptr<ProbeRegister> m_register;
    ProbeListModel *m_probes = nullptr;
    ProbeFilterModel *m_filtered = nullptr;
    QHash<QString, QPointer<ProbeHistoryWindow>> m_histories;

    QLineEdit *m_filterField = nullptr;
    QTableView *m_probeTable = nullptr;
    QLabel *m_registerLabel = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_openTeamAction = nullptr;
    QString m_lastTeamAddress;
    QAction *m_addFilesAction = nullptr;
    QAction *m_closeAction = nullptr;
};

} // namespace zerith
