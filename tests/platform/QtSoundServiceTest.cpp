#include "platform/qt/QtSoundService.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zerith;

// Whatever the machine has (an audio device or none), playing never fails or complains to
// the user: a missing file is silent, and the program's own chime is accepted.
TEST(QtSoundService, PlaysWhatItCanAndIsSilentOtherwise)
{
    QtSoundService sound;
    sound.prepare(QStringLiteral("no-such-file.wav"));
    sound.play(QStringLiteral("no-such-file.wav"));
    sound.play(QString());
    const QString ding = QDir(QStringLiteral(ZERITH_RESOURCES)).filePath(QStringLiteral("DING.WAV"));
    sound.prepare(ding);
    sound.play(ding);
    sound.play(ding);
    SUCCEED();
}
