#pragma once

// The dialog of Settings > Serial Port > Assign Device…: which device a COM port leads to.
// It lists the serial devices the system knows (USB adapters by their stable names), looked
// at again every second while it is open so that an adapter plugged in meanwhile appears;
// any device path can be typed instead; "Remove assignment" gives the port back its standard
// device. The dialog only gathers the choice: the download center makes the link.

#include <QDialog>
#include <QTimer>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zerith {

class SerialPortService;

class DeviceAssignmentDialog final : public QDialog
{
    Q_OBJECT

public:
    enum class Choice { Assign, Remove };

    // For port COM`portNumber`, now assigned to `assigned` (empty: its standard device).
    DeviceAssignmentDialog(SerialPortService &ports, int portNumber, const QString &assigned,
                           QWidget *parent = nullptr);

    // What the user chose, once the dialog is accepted.
    Choice choice() const { return m_choice; }
    QString device() const;

    // Lists the system's serial devices as they are now, keeping the one picked.
    void refreshDevices();

private:
    SerialPortService &m_ports;
    QTimer m_refresh;
    Choice m_choice = Choice::Assign;

    // The window's controls; tests find each by its object name, the member's name without m_.
    QListWidget *m_deviceList = nullptr;
    QLineEdit *m_devicePath = nullptr;
    QPushButton *m_removeButton = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace zerith
