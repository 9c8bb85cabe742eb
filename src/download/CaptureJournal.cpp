#include "download/CaptureJournal.h"

#include <unistd.h>

namespace zerith {

namespace {

constexpr qint64 SyncIntervalMs = 1000;

void syncToDisk(QFile &file)
{
    if (file.isOpen())
        ::fdatasync(file.handle());
}

} // namespace

CaptureJournal::CaptureJournal(QString fileName)
    : m_fileName(std::move(fileName))
{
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
        m_file.setFileName(m_fileName);
        const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered
            | (m_startNew ? QIODevice::Truncate : QIODevice::Append);
        if (!m_file.open(mode)) {
            m_failed = true;
            return;
        }
        m_startNew = false;
        m_sinceSync.start();
    }
    if (m_file.write(bytes) != bytes.size()) {
        // A full or failing disk: the copy stops here rather than go on with a gap in it;
        // the capture itself goes on in memory.
        m_file.close();
        m_failed = true;
        return;
    }
    if (m_sinceSync.elapsed() >= SyncIntervalMs) {
        syncToDisk(m_file);
        m_sinceSync.start();
    }
}

void CaptureJournal::finish()
{
    syncToDisk(m_file);
    m_file.close();
}

} // namespace zerith
