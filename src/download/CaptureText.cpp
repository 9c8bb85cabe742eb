/*
 * Each byte is handled on its own, so a CR LF split across two chunks converts the same way.
 * Example: "A\r\nB\n" adds "A\r\nB\r\n".
 */
#include "download/CaptureText.h"

namespace zerith {

QByteArray CaptureText::converted(const QByteArray &chunk)
{
    QByteArray added;
    added.reserve(chunk.size() + chunk.size() / 16 + 2);
    for (const char c : chunk) {
        if (c == '\r')
            continue;
        if (c == '\n')
            added += "\r\n";
        else
            added += c;
    }
    return added;
}

QByteArray CaptureText::receive(const QByteArray &chunk)
{
    QByteArray added = converted(chunk);
    m_text += added;
    return added;
}

} // namespace zerith
