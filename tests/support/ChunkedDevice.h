#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cstring>

namespace zerith::test {

// Bytes in memory read as a device that hands out at most `chunkBytes` at a time, as a slow
// disk or a pipe may: a reader's buffer is filled again at every chunk boundary, so that a
// line ending anywhere meets one. It can seek, as a file can.
class ChunkedDevice final : public QIODevice
{
public:
    ChunkedDevice(QByteArray bytes, qint64 chunkBytes)
        : m_bytes(std::move(bytes))
        , m_chunkBytes(qMax<qint64>(chunkBytes, 1))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(qMin(maxSize, m_chunkBytes), m_bytes.size() - pos());
        if (count <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_chunkBytes;
};

} // namespace zerith::test
