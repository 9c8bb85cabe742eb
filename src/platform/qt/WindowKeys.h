#pragma once

// How the mouse wheel and the keyboard reach the commands of a window, whatever control has
// the focus.

class QComboBox;
class QWidget;

namespace zerith {

// A closed drop-down list ignores the mouse wheel, so that turning it over the list changes
// nothing the user did not choose. The open list, the keys and typing choose as before.
void ignoreWheelWhileClosed(QComboBox *list);

// The window's menu shortcuts work wherever the focus is, but for the editing keys a text
// field is plainly meant to take: in a field that can be edited, Ctrl+X and Ctrl+C with a
// selection cut and copy, Ctrl+V pastes, Ctrl+Z undoes and Ctrl+A selects the field's text
// (Ctrl+C with a selection copies from a read-only field too). Without a selection, or with
// the focus elsewhere, the menu's Ctrl+X, Ctrl+C, Ctrl+A ... run. Covers every control of the
// window, also one made after this call.
void giveMenuShortcutsPriority(QWidget *window);

// Enter (or Return) on a push button or a picture button that has the focus presses it.
// Covers the window's buttons as they are now.
void pressButtonsWithEnter(QWidget *window);

} // namespace zerith
