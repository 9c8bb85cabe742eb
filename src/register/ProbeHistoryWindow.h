#pragma once

// A probe's history in the register: every reading kept, with the file it came from, whether
// it is excluded and why; the probe's location, alloy and notes (each change kept in the
// register's audit log); its events; and the chart of its whole history. Readings are
// excluded and included with a reason, which the register keeps.

#include "frame/AppContext.h"
#include "register/ProbeRegister.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace zerith {

class HistoryModel;

class ProbeHistoryWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // `changed` is called after a change the register window's list shows.
    ProbeHistoryWindow(AppContext &context, std::shared_ptr<ProbeRegister> reg, const QString &probeId,
                       std::function<void()> changed, QWidget *parent = nullptr);
    ~ProbeHistoryWindow() override;

    const QString &probeId() const { return m_probeId; }
    // Reads the probe, its readings and events anew; false (said) when the register cannot.
    bool reload();

    // Excludes or includes the selected readings, with a reason asked for (none: nothing done).
    void excludeSelected();
    void includeSelected();
    // Keeps the location, alloy and notes typed, each change in the audit log.
    void saveDetails();
    // Asks for an event's date and text and keeps it.
    void addEvent();
    // The chart of the whole history, in a chart window of this probe's own.
    void showChart();

    // The window name of the probe's chart.
    static QString chartWindowName(const QString &probeId);

private:
    void changeExclusion(bool exclude);
    void showFailure(const QString &message, const Failure &failure);

    AppContext &m_context;
    std::shared_ptr<ProbeRegister> m_register;
    QString m_probeId;
    std::function<void()> m_changed;
    ProbeSummary m_probe;
    HistoryModel *m_readings = nullptr;

    QLabel *m_probeLabel = nullptr;
    QLineEdit *m_locationField = nullptr;
    QLineEdit *m_alloyField = nullptr;
    QLineEdit *m_notesField = nullptr;
    QPushButton *m_saveDetailsButton = nullptr;
    QTableView *m_readingTable = nullptr;
    QPushButton *m_excludeButton = nullptr;
    QPushButton *m_includeButton = nullptr;
    QPushButton *m_chartButton = nullptr;
    QTableWidget *m_eventTable = nullptr;
    QPushButton *m_addEventButton = nullptr;
};

} // namespace zerith
