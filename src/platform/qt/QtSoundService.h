#pragma once

#include "platform/SoundService.h"

#include <QHash>

class QSoundEffect;

namespace zerith {

// Wave playback with QSoundEffect. Without an audio device, or with a missing or broken
// file, nothing is played and nothing is said.
class QtSoundService final : public SoundService
{
public:
    QtSoundService();
    ~QtSoundService() override;

    void prepare(const QString &waveFile) override;
    void play(const QString &waveFile) override;
    void beep() override;

private:
    QSoundEffect *effectFor(const QString &waveFile);

    bool m_outputChecked = false;
    bool m_haveOutput = false;
    QHash<QString, QSoundEffect *> m_effects;
};

} // namespace zerith
