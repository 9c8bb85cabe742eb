#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;
class QProcess;

namespace zerith::test {

// A linked pair of pseudo-terminals made by socat, standing in for a serial cable: the
// program opens one end as its port, the test plays an instrument into the other.
class PtyPair
{
public:
    // Makes the pair as the links `folder`/ttyA (the port end) and `folder`/ttyB.
    explicit PtyPair(const QString &folder);
    ~PtyPair();

    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // Both links are there (socat is installed and running).
    bool ready() const { return m_ready; }
    QString portEnd() const { return m_portEnd; }
    // Writes the bytes into the far end, which stays open until the hang-up.
    bool play(const QByteArray &bytes);
    // The cable is pulled: socat ends and both ends close.
    void hangUp();

private:
    QString m_portEnd;
    QString m_farEnd;
    std::unique_ptr<QProcess> m_socat;
    std::unique_ptr<QFile> m_far;
    bool m_ready = false;
};

} // namespace zerith::test
