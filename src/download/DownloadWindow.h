#pragma once

// The window "Instrument Download Center": the user picks the serial port and the
// instrument model, starts the capture and then the instrument's download; what arrives
// shows in the capture pane as it comes. The capture is then saved as a data file, printed,
// or handed to the loader for charting. The capture itself, the port and every command
// live in a DownloadCenter; this window shows its text and status and forwards the user's
// commands to it.

#include "download/DownloadCenter.h"
#include "frame/AppContext.h"
#include "platform/qt/WindowRegistry.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace zerith {

class DeviceAssignmentDialog;

class DownloadWindow final : public QMainWindow, public WindowLoadStep
{
    Q_OBJECT

public:
    explicit DownloadWindow(AppContext &context, QWidget *parent = nullptr);
    ~DownloadWindow() override;

    void runLoadStep() override;

    void updateStatusBar();
    // Shows everything received so far in the capture pane now (it is otherwise brought up
    // to date a few times a second while bytes arrive).
    void flushCapturePane();

    DownloadCenter &center() { return m_center; }

    // Settings > Serial Port > Assign Device…: the dialog for the chosen port; its choice
    // makes (or removes) the port's link, refreshes the list's tool tips and chooses the port.
    void assignDevice();
    DeviceAssignmentDialog *assignmentDialog() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void choosePort(int index);
    void chooseInstrument(qint16 baudRate);
    void showPortDescriptions();

    void applyAssignment(int portNumber);

    AppContext &m_context;
    DownloadCenter m_center;
    QPointer<DeviceAssignmentDialog> m_assignment;
    QByteArray m_pending; // received bytes not yet in the pane
    QTimer *m_paneUpdate = nullptr;

    // The window's controls; tests find each by its object name, the member's name without m_.
    QComboBox *m_portList = nullptr;
    QRadioButton *m_kt2200Option = nullptr;
    QRadioButton *m_kt4400Option = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QPlainTextEdit *m_capturePane = nullptr;
    QLabel *m_portPanel = nullptr;
    QLabel *m_statusPanel = nullptr;
    QLabel *m_settingsPanel = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_chartButton = nullptr;
    QPushButton *m_exitButton = nullptr;

    QAction *m_printAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_chartAction = nullptr;
    QAction *m_exitAction = nullptr;
    QList<QAction *> m_portActions; // "COM&1" to "COM&10"
    QAction *m_assignAction = nullptr; // "Assign Device…" for the chosen port
    QAction *m_kt2200Action = nullptr;
    QAction *m_kt4400Action = nullptr;
    QAction *m_startAction = nullptr;
    QAction *m_clearAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
};

} // namespace zerith
