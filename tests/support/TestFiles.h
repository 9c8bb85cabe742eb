#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zerith::test {

// The bytes of a file (empty when it cannot be read).
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Bytes sent by an instrument as a capture holds them: carriage returns dropped, every line
// feed made CR LF.
inline QByteArray capturedForm(const QByteArray &sent)
{
    QByteArray text = sent;
    text.replace("\r", "");
    text.replace("\n", "\r\n");
    return text;
}

} // namespace zerith::test
