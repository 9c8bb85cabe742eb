#pragma once

// Helpers of the windows whose labels light up under the pointer (the main menu, the about
// box): colour values as the program keeps them, labels recoloured only when the colour
// changes, and pointer movement watched over a whole window.

#include "platform/qt/ColourValue.h"

#include <QtGlobal>

class QLabel;
class QObject;
class QWidget;

namespace zerith {

// Sets a label's text or background colour, touching it only when it differs.
void setTextColour(QLabel *label, quint32 value);
void setBackColour(QLabel *label, quint32 value);

// Pointer movement over the window and each of its present children reaches `filter`, with
// no button held as well.
void watchPointer(QWidget *window, QObject *filter);

} // namespace zerith
