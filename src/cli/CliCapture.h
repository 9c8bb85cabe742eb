#pragma once

#include <QString>

#include <iosfwd>

namespace zerith {

// zerith-cli ports: one line for each of COM1 to COM30 that reaches a device here: the port,
// the device, its description (empty when not known) and "ok" or why it cannot be used now;
// with `all` also a line for each serial device no COM port reaches ("-" for the port). With
// `json`, a JSON array of the same, an object for each line.
int listSerialPorts(std::ostream &out, bool all, bool json);

struct CaptureRequest
{
    QString port; // "COMn" or a device path
    int baudRate = 9600;
    int idleMilliseconds = 5000;
    QString outFile; // empty: standard output
};

// zerith-cli capture: receives as the download center does until the line has been idle
// for a while after the first byte, the far end hangs up, or SIGINT/SIGTERM arrives; then
// writes the capture as Save writes it.
int captureFromPort(const CaptureRequest &request, std::ostream &out, std::ostream &err);

} // namespace zerith
