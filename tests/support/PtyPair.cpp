/*
 * Links two pseudo-terminals through a socat child process. The constructor starts socat and waits
 * for both links, play writes bytes into the far end, and hangUp, also run by the destructor,
 * closes that end and ends socat.
 */
#include "support/PtyPair.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace zerith::test {

PtyPair::PtyPair(const QString &folder)
    : m_portEnd(QDir(folder).filePath(QStringLiteral("ttyA")))
    , m_farEnd(QDir(folder).filePath(QStringLiteral("ttyB")))
    , m_socat(std::make_unique<QProcess>())
{
    m_socat->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // raw and echo=0 pass the bytes through unchanged and send nothing back.
    m_socat->start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + m_portEnd,
                                             QStringLiteral("pty,raw,echo=0,link=") + m_farEnd});
    if (!m_socat->waitForStarted(5000))
        return;
    // socat makes the links a moment after starting, so they are polled every 5 ms for up to 5
    // seconds; m_ready stays false if they never appear.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(m_portEnd) && QFileInfo::exists(m_farEnd)) {
            m_ready = true;
            return;
        }
        QThread::msleep(5);
    }
}

PtyPair::~PtyPair()
{
    hangUp();
}

bool PtyPair::play(const QByteArray &bytes)
{
    if (!m_ready)
        return false;
    if (!m_far) {
        m_far = std::make_unique<QFile>(m_farEnd);
        if (!m_far->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
    }
    return m_far->write(bytes) == bytes.size();
}

void PtyPair::hangUp()
{
    m_far.reset();
    if (m_socat->state() != QProcess::NotRunning) {
        m_socat->terminate();
        if (!m_socat->waitForFinished(5000))
            m_socat->kill();
        m_socat->waitForFinished(1000);
    }
    m_ready = false;
}

} // namespace zerith::test
