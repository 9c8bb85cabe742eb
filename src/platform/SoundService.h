#pragma once

#include <QString>

namespace zerith {

// Plays a short wave file. A file that is missing or cannot be played stays silent: no
// message, no delay.
class SoundService
{
public:
    virtual ~SoundService() = default;
    // Gets a file ready so that the first play starts without a delay.
    virtual void prepare(const QString &waveFile) { (void)waveFile; }
    // Starts the file from its beginning; returns at once.
    virtual void play(const QString &waveFile) = 0;
    // The system's short warning sound.
    virtual void beep() = 0;
};

} // namespace zerith
