#pragma once

#include <QByteArray>

namespace zerith {

// The text of a capture, kept as the bytes the instrument sent (the instrument sends 8-bit
// text: a byte is a character). Received bytes are taken a chunk at a time: a carriage
// return is dropped, a line feed becomes CR LF, every other byte is kept as it is, so that
// CR LF and LF line ends give the same text.
class CaptureText
{
public:
    // Adds a received chunk; returns the bytes it added to the text.
    QByteArray receive(const QByteArray &chunk);
    void clear() { m_text.clear(); }

    const QByteArray &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // What a saved capture file holds: the text followed by CR LF.
    QByteArray fileBytes() const { return m_text + "\r\n"; }

    // The receive rule on its own.
    static QByteArray converted(const QByteArray &chunk);

private:
    QByteArray m_text;
};

} // namespace zerith
