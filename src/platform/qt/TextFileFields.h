#pragma once

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zerith {

class MessageBoxService;

// Fields whose texts go into the program's text files refuse, as they are typed or pasted,
// the characters those files cannot hold (see TextEncoding.h), and say which one.
void refuseUnwritableCharacters(QLineEdit *field, MessageBoxService &messages);
void refuseUnwritableCharacters(QComboBox *editableList, MessageBoxService &messages);
void refuseUnwritableCharacters(QPlainTextEdit *field, MessageBoxService &messages);

} // namespace zerith
