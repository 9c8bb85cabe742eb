#include "platform/qt/SoundModule.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>

namespace zerith {

namespace {

// The module's one entry: a new wave player (see SoundModuleEntry.cpp).
using MakeSoundService = SoundService *(*)();

} // namespace

SoundModule::SoundModule() = default;

SoundModule::~SoundModule() = default;

QString SoundModule::modulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(ZERITH_SOUND_MODULE));
}

SoundService *SoundModule::service()
{
    if (!m_tried) {
        m_tried = true;
        // Never unloaded: the player's objects live until the program ends.
        QLibrary module(modulePath());
        if (const auto make = reinterpret_cast<MakeSoundService>(module.resolve("zerithMakeSoundService")))
            m_service.reset(make());
    }
    return m_service.get();
}

bool SoundModule::loaded()
{
    return service() != nullptr;
}

void SoundModule::prepare(const QString &waveFile)
{
    if (SoundService *player = service())
        player->prepare(waveFile);
}

void SoundModule::play(const QString &waveFile)
{
    if (SoundService *player = service())
        player->play(waveFile);
}

void SoundModule::beep()
{
    QApplication::beep();
}

} // namespace zerith
