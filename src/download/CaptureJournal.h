#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>

namespace zerith {

// Keeps a copy of a running capture on disk as it arrives ("LastCapture.txt" in the working
// folder), so that a capture closed without saving, or cut short by a crash or a power cut,
// can still be opened as a data file. The file is emptied when a new capture receives its
// first bytes (not when it starts, so that a start that receives nothing leaves the previous
// capture in place); every chunk is written through at once and synced to the disk at most
// once a second. A failing disk never disturbs the capture itself: the copy just ends there.
class CaptureJournal
{
public:
    static inline const QString DefaultFileName = QStringLiteral("LastCapture.txt");

    explicit CaptureJournal(QString fileName = DefaultFileName);
    ~CaptureJournal();

    // The next bytes begin a new capture.
    void startNew();
    void append(const QByteArray &bytes);
    // Syncs and closes the file (the capture has ended).
    void finish();

private:
    QString m_fileName;
    QFile m_file;
    bool m_startNew = true;
    bool m_failed = false;
    QElapsedTimer m_sinceSync;
};

} // namespace zerith
