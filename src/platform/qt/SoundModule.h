#pragma once

#include "platform/SoundService.h"

#include <memory>

namespace zerith {

// The program's sound service: wave playback (QtSoundService) lives in a module of its own,
// loaded from beside the program (lib/zerith/zerith-sound.so, reached from the program's
// folder) when the first sound is wanted. A module that is missing or cannot be loaded plays
// nothing, as a missing wave file does.
class SoundModule final : public SoundService
{
public:
    SoundModule();
    ~SoundModule() override;

    void prepare(const QString &waveFile) override;
    void play(const QString &waveFile) override;
    void beep() override;

    // Whether the module was found and gave its service (loads it when not tried yet).
    bool loaded();

    // Where the module is looked for: beside the running program.
    static QString modulePath();

private:
    SoundService *service();

    bool m_tried = false;
    std::unique_ptr<SoundService> m_service;
};

} // namespace zerith
