#pragma once

#include <QColor>
#include <QtGlobal>

namespace zerith {

// Colour values as the program keeps them: 24 bits with red in the low byte (0x00BBGGRR).
inline QColor fromColourValue(quint32 value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

inline quint32 toColourValue(const QColor &colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

} // namespace zerith
