#include "download/CaptureJournal.h"

#include "files/DurableFile.h"

#include <unistd.h>

namespace zerith {

namespace {

constexpr int SyncIntervalMs = 1000;

void syncToDisk(QFile &file)
{
    if (file.isOpen())
        ::fdatasync(file.handle());
}

} // namespace

CaptureJournal::CaptureJournal(QString fileName)
    : m_fileName(std::move(fileName))
{
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(SyncIntervalMs);
    QObject::connect(&m_syncTimer, &QTimer::timeout, [this] { syncToDisk(m_file); });
}

CaptureJournal::~CaptureJournal()
{
    finish();
}

void CaptureJournal::startNew()
{
    finish();
    m_startNew = true;
    m_failed = false;
}

void CaptureJournal::append(const QByteArray &bytes)
{
    if (bytes.isEmpty() || m_failed)
        return;
    if (!m_file.isOpen()) {
        // Opened where the working folder is now, unbuffered: each write reaches the system.
        // (A fifo in its place that nobody reads is a failed copy, not a window that hangs.)
        const int fd = durable::openForWriting(m_fileName, m_startNew).fd;
        if (fd < 0 || !m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            m_failed = true;
            return;
        }
        m_startNew = false;
    }
    if (m_file.write(bytes) != bytes.size()) {
        // A full or failing disk: the copy stops here rather than go on with a gap in it;
        // the capture itself goes on in memory.
        m_file.close();
        m_failed = true;
        return;
    }
    if (!m_syncTimer.isActive())
        m_syncTimer.start();
}

void CaptureJournal::finish()
{
    m_syncTimer.stop();
    syncToDisk(m_file);
    m_file.close();
}

} // namespace zerith
