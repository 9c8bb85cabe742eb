#pragma once

#include <QFile>
#include <QString>
#include <QTimer>

namespace zerith {

// Keeps a copy of a running capture on disk as it arrives ("LastCapture.txt" in the working
// folder), so that a capture closed without saving, or cut short by a crash or a power cut,
// can still be opened as a data file. The file is emptied when a new capture receives its
// first bytes (not when it starts, so that a start that receives nothing leaves the previous
// capture in place); every chunk is written through at once and synced to the disk within a
// second of its arrival (a timer, so that the last bytes before the line goes quiet are synced
// too), and again when the capture ends. A failing disk never disturbs the capture itself:
// the copy just ends there. Syncing needs the event loop of the thread it lives in.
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
    // Whether bytes written are still waiting for the next sync.
    bool syncPending() const { return m_syncTimer.isActive(); }

private:
    QString m_fileName;
    QFile m_file;
    bool m_startNew = true;
    bool m_failed = false;
    QTimer m_syncTimer;
};

} // namespace zerith
