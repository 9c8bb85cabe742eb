#include "platform/qt/QtSoundService.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace zerith {

QtSoundService::QtSoundService() = default;

QtSoundService::~QtSoundService()
{
    qDeleteAll(m_effects);
}

QSoundEffect *QtSoundService::effectFor(const QString &waveFile)
{
    // The audio outputs are asked for when the first sound is wanted, not before.
    if (!m_outputChecked) {
        m_outputChecked = true;
        m_haveOutput = !QMediaDevices::audioOutputs().isEmpty();
    }
    if (!m_haveOutput)
        return nullptr;
    // Relative names resolve against the working folder at the time of the call.
    const QFileInfo info(waveFile);
    if (!info.isFile() || !info.isReadable())
        return nullptr;
    const QString key = info.absoluteFilePath();
    QSoundEffect *&effect = m_effects[key];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(key));
    }
    return effect;
}

void QtSoundService::prepare(const QString &waveFile)
{
    effectFor(waveFile);
}

void QtSoundService::play(const QString &waveFile)
{
    QSoundEffect *effect = effectFor(waveFile);
    if (!effect || effect->status() == QSoundEffect::Error)
        return;
    effect->stop();
    effect->play();
}

void QtSoundService::beep()
{
    QApplication::beep();
}

} // namespace zerith
