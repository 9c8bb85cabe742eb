#pragma once

// What stands in the way of using a device as a serial port, found without opening it, and
// said in plain words for the user: the device is not there (an adapter unplugged, a link
// that points nowhere), the user may not use it (and which group would let them), another
// program has it open (which one), or it is no serial device at all.

#include "platform/SerialPortService.h"

#include <QList>
#include <QString>

namespace zerith::SerialDeviceCheck {

// A program that has a device open.
struct Holder
{
    qint64 pid = 0;
    QString program;
};

// The processes other than this one that have the device open, found in /proc (only those
// this user may look into). A pseudo-terminal's own master side (socat, a terminal window)
// holds its other side open too and does not count.
QList<Holder> holders(const QString &device);

struct Problem
{
    SerialOpenError error = SerialOpenError::None; // NoSuchPort when the device is not there
    QString cause; // in plain words; empty when none was found
};

// Why `device` (a path, or a link such as COM3 in the working folder) cannot be used as a
// serial port now.
Problem problem(const QString &device);

// The same words for a device that could not be opened for a reason the checks above do not
// see (Qt's own description of the failure is given).
QString otherCause(const QString &device, const QString &systemText);

} // namespace zerith::SerialDeviceCheck
