#pragma once

// How the mouse wheel and the keyboard reach the commands of a window, whatever control has
// the focus.

class QComboBox;
class QWidget;

namespace zerith {

// A closed drop-down list ignores the mouse wheel, so that turning it over the list changes
// nothing the user did not choose. The open list, the keys and typing choose as before.
void ignoreWheelWhileClosed(QComboBox *list);

// The window's menu shortcuts work wherever the focus is: where a field would take the same
// keys for its own editing (Ctrl+C, Ctrl+X, Ctrl+A ...), the menu command wins, and the
// field keeps those commands on its context menu. Covers the controls the window has now.
void giveMenuShortcutsPriority(QWidget *window);

// Enter (or Return) on a push button that has the focus presses it. Covers the window's
// buttons as they are now.
void pressButtonsWithEnter(QWidget *window);

} // namespace zerith
