#include "text/TextEncoding.h"

#include <QStringDecoder>

#include <array>

namespace zerith {

namespace {

// The characters of bytes 0x80 to 0x9F; the unassigned ones stand for themselves.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, or -1 when Windows-1252 has none for it.
int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] == c)
            return int(0x80 + i);
    return -1;
}

} // namespace

std::optional<QByteArray> toWindows1252(QStringView text)
{
    QByteArray bytes;
    if (!appendWindows1252(text, bytes))
        return std::nullopt;
    return bytes;
}

bool appendWindows1252(QStringView text, QByteArray &bytes)
{
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    char *out = bytes.data() + start;
    // Every character below 0x80 as its byte (which the compiler does many at a time); only
    // where another comes is each looked up.
    char16_t others = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        out[i] = char(c);
        others |= c;
    }
    if (others < 0x80)
        return true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = byteOf(text[i].unicode());
        if (byte < 0) {
            bytes.truncate(start);
            return false;
        }
        out[i] = char(byte);
    }
    return true;
}

namespace {

// The characters of `count` bytes written to `out`.
void widenWindows1252(const char *bytes, qsizetype count, char16_t *out)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes);
    // Every byte as the character of its number (which the compiler does many at a time),
    // then, only where a byte had its high bit, the 0x80 to 0x9F ones put right.
    unsigned char highBits = 0;
    for (qsizetype i = 0; i < count; ++i) {
        out[i] = in[i];
        highBits |= in[i];
    }
    if (highBits & 0x80) {
        for (qsizetype i = 0; i < count; ++i)
            if (in[i] >= 0x80 && in[i] < 0xA0)
                out[i] = HighControls[in[i] - 0x80];
    }
}

} // namespace

void fromWindows1252(QByteArrayView bytes, QString &text)
{
    text.resize(bytes.size());
    widenWindows1252(bytes.data(), bytes.size(), reinterpret_cast<char16_t *>(text.data()));
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    widenWindows1252(bytes.data(), bytes.size(), reinterpret_cast<char16_t *>(text.data()));
    return text;
}

std::optional<QString> firstUnwritableCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteOf(text[i].unicode()) >= 0)
            continue;
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1).toString();
    }
    return std::nullopt;
}

std::optional<QString> firstUnwritableCharacter(const QStringList &lines)
{
    for (const QString &line : lines)
        if (std::optional<QString> character = firstUnwritableCharacter(line))
            return character;
    return std::nullopt;
}

QString unwritableCharacterMessage(const QString &character)
{
    const char32_t code
        = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : char32_t(character[0].unicode());
    return QStringLiteral("The character \"%1\" (U+%2) cannot be written to a text file.\r\n"
                          "Please type another character in its place.")
        .arg(character, QStringLiteral("%1").arg(quint32(code), 4, 16, QLatin1Char('0')).toUpper());
}

QString decodeTextFile(const QByteArray &bytes)
{
    if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes)) {
        if (*encoding != QStringConverter::Latin1 && *encoding != QStringConverter::System) {
            QStringDecoder decoder(*encoding);
            return decoder(bytes);
        }
    }
    return fromWindows1252(bytes);
}

} // namespace zerith
