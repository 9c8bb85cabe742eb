#include "platform/qt/SoundModule.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zerith;

// The program's player comes from its module, found from the program's own folder (the
// tests run from the folder the program is built into): device or not, playing through it
// neither fails nor holds the program up, and events go on.
TEST(SoundModule, ThePlayerComesFromItsModuleBesideTheProgram)
{
    SoundModule sound;
    ASSERT_TRUE(sound.loaded()) << SoundModule::modulePath().toStdString();
    const QString ding = QDir(QStringLiteral(ZERITH_RESOURCES)).filePath(QStringLiteral("DING.WAV"));
    sound.prepare(ding);
    sound.play(ding);
    sound.play(QStringLiteral("no-such-file.wav"));
    QTest::qWait(50);
    sound.play(ding);
    EXPECT_TRUE(sound.loaded());
}
