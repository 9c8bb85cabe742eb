/*
 * Recolours labels through their palettes and turns on pointer watching for the windows whose
 * labels light up.
 */
#include "frame/LabelColours.h"

#include <QLabel>

namespace zerith {

namespace {

void setColour(QLabel *label, QPalette::ColorRole role, quint32 value)
{
    const QColor colour = fromColourValue(value);
    QPalette palette = label->palette();
    // Skipping an unchanged colour avoids a palette change, and its repaint, on every pointer
    // movement.
    if (palette.color(role) == colour)
        return;
    palette.setColor(role, colour);
    label->setPalette(palette);
}

} // namespace

void setTextColour(QLabel *label, quint32 value)
{
    setColour(label, QPalette::WindowText, value);
}

void setBackColour(QLabel *label, quint32 value)
{
    setColour(label, QPalette::Window, value);
}

void watchPointer(QWidget *window, QObject *filter)
{
    // Tracking lets moves with no button held arrive; children made after this call are neither
    // tracked nor filtered.
    window->setMouseTracking(true);
    for (QWidget *child : window->findChildren<QWidget *>()) {
        child->setMouseTracking(true);
        child->installEventFilter(filter);
    }
}

} // namespace zerith
