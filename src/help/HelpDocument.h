#pragma once

// The help document "help.rtf": where it is looked up, how it is read, and the formatted
// text document built from it. The viewer and zerith-cli both read it through here, so
// they cut the same topics from the same text.

#include "help/RtfReader.h"
#include "shell/SharedFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextCursor;
class QTextDocument;

namespace zerith {

inline const QString HelpFileName = QStringLiteral("help.rtf");

struct HelpFile
{
    enum class Status { Loaded, Unreadable, NotRichText, TooLarge };

    Status status = Status::Unreadable;
    rtf::Document document;
    // The document's plain text: what topics are searched in and cut from. Its positions
    // are the positions of the text document that fillTextDocument builds.
    QString plainText;

    bool loaded() const { return status == Status::Loaded; }
};

// Reads a whole help document.
HelpFile readHelpFile(const QString &path);
// Reads a help document from its bytes (code pages other than Windows-1252 through the
// toolkit's converters).
HelpFile parseHelpDocument(const QByteArray &bytes);

// The help document to read: "help.rtf" in the working folder if there is one, otherwise the
// first one in `folders` (the program's data folders); empty when there is none.
QString locateHelpFile(const QStringList &folders = sharedDataFolders());

// Replaces the content of `target` with the formatted text of the document.
void fillTextDocument(const rtf::Document &document, QTextDocument &target);

// The notes whose marks stand in the text between `start` and `end`.
std::vector<const rtf::Note *> notesBetween(const std::vector<rtf::Note> &notes, qsizetype start, qsizetype end);

// Adds the notes after the text at the cursor: a blank line, then each note as a paragraph
// of smaller text, its number first.
void appendNotes(QTextCursor &cursor, const std::vector<const rtf::Note *> &notes);

// The plain text from `start` to `end` (a topic, or the whole document) followed by the
// notes referred to in it, each as its number, a blank and its text, after a blank line.
QString helpTextWithNotes(const HelpFile &help, qsizetype start, qsizetype end);

} // namespace zerith
