#pragma once

#include "frame/AppContext.h"
#include "frame/ChartDefaults.h"
#include "platform/qt/WindowRegistry.h"
#include "support/FakeServices.h"

#include <QMouseEvent>

namespace zerith::test {

// Everything a window test needs: fake services, the charts' defaults, and a window registry
// whose quit is only recorded. Windows still loaded at the end are deleted.
struct WindowTestKit
{
    WindowTestKit();
    ~WindowTestKit();

    // Once the windows are registered: the help topics asked for and the files handed to the
    // data-analysis road are recorded as they pass (and passed on), so that a test sees what
    // a window asked for even where a stand-in takes the place of the window asked.
    void recordRoads();
    qint16 lastHelpTopic() const { return helpTopics.isEmpty() ? qint16(0) : helpTopics.last(); }

    FakeServices fakes;
    ChartDefaults chartDefaults;
    WindowRegistry windows;
    AppContext context {fakes.services, windows};
    int quitCount = 0;
    QList<qint16> helpTopics;
    QStringList dataFiles;
};

// Sends a pointer movement (no button held) to a widget, as the window system would.
void movePointer(QWidget *widget, QPoint pos = QPoint(5, 5));

// Makes a window the active one, so that its shortcuts take key presses.
void activate(QWidget *window);

// Checks that every control of the window a user reaches (focusable controls, labels with a
// caption) has a name a screen reader can announce.
void expectAccessibleNames(QWidget *window);

// Lets posted events (deferred deletes among them) run.
void processEvents();

// Turns the mouse wheel over a widget by whole notches (up is positive), as the window
// system delivers it.
void turnWheel(QWidget *widget, int notches);

// Presses keys in a field, as the keyboard delivers them to the control with the focus, and
// tells whether that loaded the named window; that window is unloaded again and the field's
// own window made active.
bool keysLoadWindow(WindowTestKit &kit, QWidget *field, QKeyCombination keys, const QString &window);

// Works a text field with the standard editing keys, as the keyboard delivers them to the
// field with the focus: Ctrl+A selects all, typing replaces it, Ctrl+C copies and Ctrl+X cuts
// the selection, Ctrl+V pastes, Ctrl+Z undoes. Gives what went otherwise (empty when each key
// did its editing): a menu command run, a window loaded or closed, a message shown.
QStringList editingKeyFailures(WindowTestKit &kit, QWidget *field);

} // namespace zerith::test
