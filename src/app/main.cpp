// The windowed program, the composition root: the Qt platform services, the charts' shared
// defaults, the window registry and its catalogue are made here, then the splash is loaded.

#include "app/WindowCatalogue.h"
#include "frame/ChartDefaults.h"
#include "frame/MainMenuWindow.h"
#include "frame/WindowNames.h"
#include "platform/Services.h"
#include "platform/SystemClock.h"
#include "platform/qt/QtDesktopServices.h"
#include "platform/qt/QtFileDialogService.h"
#include "platform/qt/QtMessageBoxService.h"
#include "platform/qt/QtPrintService.h"
#include "platform/qt/QtShellService.h"
#include "platform/qt/SoundModule.h"
#include "platform/qt/WindowRegistry.h"
#include "platform/serial/QtSerialPortService.h"

#include <QApplication>

#include <functional>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zerith"));
    QApplication::setOrganizationName(QStringLiteral("Veldrin"));
    // The main menu's Exit ends the program; closing other windows never does.
    QApplication::setQuitOnLastWindowClosed(false);

    zerith::QtMessageBoxService messageBox;
    zerith::QtFileDialogService fileDialogs;
    zerith::SoundModule sound;
    zerith::SystemClock clock;
    zerith::SharedPrinter printer;
    zerith::QtPrintDialogService printDialog(std::ref(printer));
    zerith::QtPrinterService printerService(std::ref(printer));
    zerith::QtClipboardService clipboard;
    zerith::QtColorDialogService colorDialog;
    zerith::QtInputBoxService inputBox;
    zerith::QtSerialPortService serialPorts;
    zerith::QtShellService shell;
    zerith::Services services;
    services.messageBox = &messageBox;
    services.fileDialogs = &fileDialogs;
    services.sound = &sound;
    services.clock = &clock;
    services.printDialog = &printDialog;
    services.printer = &printerService;
    services.clipboard = &clipboard;
    services.colorDialog = &colorDialog;
    services.inputBox = &inputBox;
    services.serialPorts = &serialPorts;
    services.shell = &shell;

    // What the splash sets and every chart of the run draws with: the one piece of state the
    // windows share, owned here.
    zerith::ChartDefaults chartDefaults;
    zerith::WindowRegistry windows;
    zerith::AppContext context {services, windows};
    zerith::registerWindows(context, chartDefaults);

    QWidget *splash = windows.load(zerith::WindowNames::Splash);
    // The main menu's chime is got ready while the splash is up, once it has been painted:
    // the first pointer over a menu item then plays it at once.
    zerith::runAfterFirstPaint(splash, [&sound] { sound.prepare(zerith::MainMenuWindow::soundPath()); });
    return QApplication::exec();
}
