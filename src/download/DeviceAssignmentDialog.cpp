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
    if (!device.systemLocation.isEmpty() && device.systemLocation != device.path)
        text += QStringLiteral(" (") + device.systemLocation + u')';
    QStringList about;
    if (!device.description.isEmpty())
        about << device.description;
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
    deviceList = new QListWidget(this);
    deviceList->setObjectName(QStringLiteral("deviceList"));
    deviceList->setAccessibleName(QStringLiteral("Serial devices"));
    listCaption->setBuddy(deviceList);
    auto *pathCaption = new QLabel(QStringLiteral("&Device for %1:").arg(port), this);
    devicePath = new QLineEdit(assigned, this);
    devicePath->setObjectName(QStringLiteral("devicePath"));
    devicePath->setAccessibleName(QStringLiteral("Device for ") + port);
    devicePath->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    pathCaption->setBuddy(devicePath);
    auto *standard = new QLabel(
        QStringLiteral("Without an assignment %1 is the standard device %2.")
            .arg(port, QStringLiteral("/dev/ttyS") + QString::number(portNumber - 1)),
        this);
    standard->setWordWrap(true);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    removeButton = buttons->addButton(QStringLiteral("&Remove assignment"), QDialogButtonBox::ResetRole);
    removeButton->setObjectName(QStringLiteral("removeButton"));
    removeButton->setEnabled(!assigned.isEmpty());
    for (QAbstractButton *button : buttons->buttons())
        button->setAccessibleName(button->text().remove(u'&'));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listCaption);
    layout->addWidget(deviceList, 1);
    layout->addWidget(pathCaption);
    layout->addWidget(devicePath);
    layout->addWidget(standard);
    layout->addWidget(buttons);
    resize(560, 360);

    // Only a device the user picks fills the field: the list's first row becoming current as
    // the list takes the focus picks nothing, so OK at once never assigns a device unasked.
    connect(deviceList, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> picked = deviceList->selectedItems();
        if (!picked.isEmpty())
            devicePath->setText(picked.first()->data(Qt::UserRole).toString());
    });
    connect(deviceList, &QListWidget::itemDoubleClicked, this, [this] { buttons->button(QDialogButtonBox::Ok)->click(); });
    const auto updateOk = [this] { buttons->button(QDialogButtonBox::Ok)->setEnabled(!device().isEmpty()); };
    connect(devicePath, &QLineEdit::textChanged, this, updateOk);
    updateOk();
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_choice = Choice::Assign;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(removeButton, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Remove;
        accept();
    });

    refreshDevices();
    // The field (empty, or the port's device now) is where the choice is made or typed.
    devicePath->setFocus();
    m_refresh.setInterval(RefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &DeviceAssignmentDialog::refreshDevices);
    m_refresh.start();
}

QString DeviceAssignmentDialog::device() const
{
    return devicePath->text().trimmed();
}

void DeviceAssignmentDialog::refreshDevices()
{
    const QString picked = deviceList->currentItem() ? deviceList->currentItem()->data(Qt::UserRole).toString() : QString();
    const QList<SerialDeviceInfo> devices = m_ports.availableDevices();
    // Left as it is while nothing changed, so that a pick is not disturbed.
    QStringList now;
    for (const SerialDeviceInfo &device : devices)
        now << deviceText(device);
    QStringList shown;
    for (int row = 0; row < deviceList->count(); ++row)
        shown << deviceList->item(row)->text();
    if (now == shown)
        return;
    const QSignalBlocker quiet(deviceList);
    deviceList->clear();
    for (const SerialDeviceInfo &device : devices) {
        auto *item = new QListWidgetItem(deviceText(device), deviceList);
        item->setData(Qt::UserRole, device.path);
        if (!picked.isEmpty() && device.path == picked)
            deviceList->setCurrentItem(item);
    }
}

} // namespace zerith
