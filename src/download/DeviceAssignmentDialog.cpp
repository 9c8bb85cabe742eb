/*
 * Builds the device list and the path field. The list is re-read every second without disturbing a
 * pick, and picking a row copies its path into the field. OK is enabled only while the field holds
 * non-blank text. OK or a double-click accepts with Choice::Assign, "Remove assignment" accepts
 * with Choice::Remove, and Cancel rejects.
 */
#include "download/DeviceAssignmentDialog.h"

#include "platform/SerialPortNames.h"
#include "platform/SerialPortService.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zerith {

namespace {

constexpr int RefreshMs = 1000;

// "/dev/serial/by-id/usb-FTDI_… (/dev/ttyUSB0): FT232R USB UART, FTDI, serial A12345"
QString deviceText(const SerialDeviceInfo &device)
{
    QString text = device.path;
    // The system location is added only when it differs from the path, as with a by-id link that
    // leads to /dev/ttyUSB0.
    if (!device.systemLocation.isEmpty() && device.systemLocation != device.path)
        text += QStringLiteral(" (") + device.systemLocation + u')';
    QStringList about;
    if (!device.description.isEmpty())
        about << device.description;
    // The manufacturer is skipped when it merely repeats the description.
    if (!device.manufacturer.isEmpty() && device.manufacturer != device.description)
        about << device.manufacturer;
    if (!device.serialNumber.isEmpty())
        about << QStringLiteral("serial ") + device.serialNumber;
    if (!about.isEmpty())
        text += QStringLiteral(": ") + about.join(QStringLiteral(", "));
    return text;
}

} // namespace

DeviceAssignmentDialog::DeviceAssignmentDialog(SerialPortService &ports, int portNumber, const QString &assigned,
                                               QWidget *parent)
    : QDialog(parent)
    , m_ports(ports)
{
    const QString port = SerialPortNames::portName(portNumber);
    setObjectName(QStringLiteral("DeviceAssignmentDialog"));
    setWindowTitle(QStringLiteral("Assign Device to ") + port);

    auto *listCaption = new QLabel(QStringLiteral("Serial devices of this computer:"), this);
    m_deviceList = new QListWidget(this);
    m_deviceList->setObjectName(QStringLiteral("deviceList"));
    m_deviceList->setAccessibleName(QStringLiteral("Serial devices"));
    listCaption->setBuddy(m_deviceList);
    auto *pathCaption = new QLabel(QStringLiteral("&Device for %1:").arg(port), this);
    m_devicePath = new QLineEdit(assigned, this);
    m_devicePath->setObjectName(QStringLiteral("devicePath"));
    m_devicePath->setAccessibleName(QStringLiteral("Device for ") + port);
    m_devicePath->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    pathCaption->setBuddy(m_devicePath);
    // The standard device counts from zero: COM1 is /dev/ttyS0 and COM4 is /dev/ttyS3.
    auto *standard = new QLabel(QStringLiteral("Without an assignment %1 is the standard device %2.")
                                    .arg(port, QStringLiteral("/dev/ttyS") + QString::number(portNumber - 1)),
                                this);
    standard->setWordWrap(true);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    m_removeButton = m_buttons->addButton(QStringLiteral("&Remove assignment"), QDialogButtonBox::ResetRole);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    // The remove button is enabled only when the port already has an assignment.
    m_removeButton->setEnabled(!assigned.isEmpty());
    for (QAbstractButton *button : m_buttons->buttons())
        button->setAccessibleName(button->text().remove(u'&'));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listCaption);
    layout->addWidget(m_deviceList, 1);
    layout->addWidget(pathCaption);
    layout->addWidget(m_devicePath);
    layout->addWidget(standard);
    layout->addWidget(m_buttons);
    resize(560, 360);

    // Only a device the user picks fills the field: the list's first row becoming current as
    // the list takes the focus picks nothing, so OK at once never assigns a device unasked.
    connect(m_deviceList, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> picked = m_deviceList->selectedItems();
        if (!picked.isEmpty())
            m_devicePath->setText(picked.first()->data(Qt::UserRole).toString());
    });
    connect(m_deviceList, &QListWidget::itemDoubleClicked, this,
            [this] { m_buttons->button(QDialogButtonBox::Ok)->click(); });
    // The text is trimmed, so a field holding only blanks keeps OK disabled.
    const auto updateOk = [this] { m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!device().isEmpty()); };
    connect(m_devicePath, &QLineEdit::textChanged, this, updateOk);
    updateOk();
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        m_choice = Choice::Assign;
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
        // Remove also accepts the dialog, so choice() is what tells it apart from OK. A rejected
        // dialog leaves m_choice as Assign, so the dialog's result has to be checked first.
        m_choice = Choice::Remove;
        accept();
    });

    // The list is filled once at once, then again every RefreshMs by the timer.
    refreshDevices();
    // The field (empty, or the port's device now) is where the choice is made or typed.
    m_devicePath->setFocus();
    m_refresh.setInterval(RefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &DeviceAssignmentDialog::refreshDevices);
    m_refresh.start();
}

QString DeviceAssignmentDialog::device() const
{
    return m_devicePath->text().trimmed();
}

void DeviceAssignmentDialog::refreshDevices()
{
    // The current row's path is remembered, so it can be made current again once the list is
    // rebuilt.
    const QString picked
        = m_deviceList->currentItem() ? m_deviceList->currentItem()->data(Qt::UserRole).toString() : QString();
    const QList<SerialDeviceInfo> devices = m_ports.availableDevices();
    // Left as it is while nothing changed, so that a pick is not disturbed.
    QStringList now;
    for (const SerialDeviceInfo &device : devices)
        now << deviceText(device);
    QStringList shown;
    for (int row = 0; row < m_deviceList->count(); ++row)
        shown << m_deviceList->item(row)->text();
    // The list is compared by its displayed texts, so a device whose description changes also
    // triggers a rebuild.
    if (now == shown)
        return;
    // Signals stay blocked while the list is cleared and refilled. Otherwise restoring the current
    // item would fire itemSelectionChanged and overwrite a path the user has typed.
    const QSignalBlocker quiet(m_deviceList);
    m_deviceList->clear();
    for (const SerialDeviceInfo &device : devices) {
        auto *item = new QListWidgetItem(deviceText(device), m_deviceList);
        item->setData(Qt::UserRole, device.path);
        if (!picked.isEmpty() && device.path == picked)
            m_deviceList->setCurrentItem(item);
    }
}

} // namespace zerith
