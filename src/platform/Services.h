#pragma once

namespace zerith {

class ClipboardService;
class ClockService;
class ColorDialogService;
class FileDialogService;
class InputBoxService;
class MessageBoxService;
class PrintDialogService;
class PrinterService;
class SerialPortService;
class ShellService;
class SoundService;

// The platform services one run of the program uses, chosen in one place: the Qt
// implementations in the program, scripted fakes in the tests.
struct Services
{
    MessageBoxService *messageBox = nullptr;
    FileDialogService *fileDialogs = nullptr;
    SoundService *sound = nullptr;
    ClockService *clock = nullptr;
    PrintDialogService *printDialog = nullptr;
    PrinterService *printer = nullptr;
    ClipboardService *clipboard = nullptr;
    ColorDialogService *colorDialog = nullptr;
    InputBoxService *inputBox = nullptr;
    SerialPortService *serialPorts = nullptr;
    ShellService *shell = nullptr;
};

} // namespace zerith
