#include "platform/qt/QtSoundService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace zerith;

namespace {

// How long a wave file plays, from its header: the size of its "data" chunk over its bytes
// per second.
qint64 playingMilliseconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF"))
        return 0;
    const quint32 byteRate = qFromLittleEndian<quint32>(bytes.constData() + 28);
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (bytes.mid(at, 4) == "data")
            return byteRate ? qint64(size) * 1000 / byteRate : 0;
        at += 8 + size + (size & 1);
    }
    return 0;
}

} // namespace

// What the user notices of the chime, device or not: the program never waits for it, a file
// that is missing or not a sound stays silent, and the program carries on (events handled,
// the chime played again) without failing.
TEST(QtSoundService, ThePlayerNeverHoldsTheProgramUp)
{
    const QString ding = QDir(QStringLiteral(ZERITH_RESOURCES)).filePath(QStringLiteral("DING.WAV"));
    const qint64 chime = playingMilliseconds(ding);
    ASSERT_GT(chime, 100) << "the program's chime lasts a moment";

    QtSoundService sound;
    sound.prepare(ding); // at start-up, so that playing starts without a delay
    QElapsedTimer clock;
    clock.start();
    sound.play(ding);
    sound.play(ding); // again at once: starts over rather than queueing
    sound.prepare(QStringLiteral("no-such-file.wav"));
    sound.play(QStringLiteral("no-such-file.wav"));
    sound.play(QString());
    sound.play(QStringLiteral(ZERITH_RESOURCES "/logo.svg")); // not a sound at all
    EXPECT_LT(clock.elapsed(), chime) << "playing must return before the chime could have ended";

    // Whatever the playback does in the background, events keep running and it plays again.
    QTest::qWait(int(chime) + 200);
    clock.restart();
    sound.play(ding);
    EXPECT_LT(clock.elapsed(), chime);
    QTest::qWait(50);
}
