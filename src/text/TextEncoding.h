#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace zerith {

// The encoding of the program's text files: Windows-1252, what the spreadsheets that read
// these files expect on the desktops they come from. It holds the Latin-1 letters and the
// euro sign, curly quotes and dashes besides. A character it cannot hold is never replaced:
// the text is refused instead.
//
// The five bytes Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the
// control characters of the same number and are written back as those bytes, so that any
// file read and written again keeps its bytes.

// The bytes of `text`; nothing when one of its characters cannot be written.
std::optional<QByteArray> toWindows1252(QStringView text);
// The same, added to the end of `bytes`; false (and `bytes` as it was) when it cannot be.
bool appendWindows1252(QStringView text, QByteArray &bytes);
QString fromWindows1252(QByteArrayView bytes);
// The same into `text`, whose memory is used again where it is large enough: for reading
// many lines one after the other.
void fromWindows1252(QByteArrayView bytes, QString &text);

// The first character (a whole surrogate pair where there is one) that cannot be written.
std::optional<QString> firstUnwritableCharacter(QStringView text);
std::optional<QString> firstUnwritableCharacter(const QStringList &lines);

// The message that refuses such a character, naming it.
QString unwritableCharacterMessage(const QString &character);

// The text of a file that another program may have written: UTF-16 or UTF-8 when it starts
// with their byte order mark, Windows-1252 otherwise.
QString decodeTextFile(const QByteArray &bytes);

} // namespace zerith
