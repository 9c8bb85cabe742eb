// The entry of the sound module (zerith-sound.so) that SoundModule loads.

#include "platform/qt/QtSoundService.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT zerith::SoundService *zerithMakeSoundService()
{
    return new zerith::QtSoundService;
}
