#pragma once

// The loader window "Opening Data File". Its load step reads the file the data-analysis road
// names, showing its progress and the probe IDs found; then CONTINUE (or the timer) opens the
// data table of the chosen probe. A file that cannot be read, or is not a corrosion data file,
// is reported and the window unloads, leaving what was read before as it was.

#include "frame/AppContext.h"
#include "platform/qt/WindowRegistry.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zerith {

struct DataFileContents;
struct DataFileRoad;

class LoaderWindow final : public QWidget, public WindowLoadStep
{
    Q_OBJECT

public:
    LoaderWindow(AppContext &context, DataFileRoad &road, QWidget *parent = nullptr);

    void runLoadStep() override;
    // CONTINUE, also run by the timer: the data table of the chosen probe.
    void proceed();

    static constexpr int WaitMilliseconds = 3500;

    // What the last file read whole held.
    const DataFileContents &loadedFile() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_context;
    DataFileRoad &m_road;

    // The window's controls; tests find each by its object name, the member's name without m_.
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_instrumentLabel = nullptr;
    QLabel *m_probeTypeLabel = nullptr;
    QLabel *m_probeLabel = nullptr;
    QComboBox *m_probeList = nullptr;
    QPushButton *m_continueButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QTimer *m_continueTimer = nullptr;
};

} // namespace zerith
