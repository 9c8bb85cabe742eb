#pragma once

#include <QWidget>
#include <QtMath>

namespace zerith {

// Window and control sizes are given in twips, 1440 to the logical inch.
inline int twips(const QWidget *widget, int value)
{
    return qRound(value * widget->logicalDpiY() / 1440.0);
}

} // namespace zerith
