/*
 * Makes text fields refuse characters the program's text files cannot hold, and names the refused
 * character in a message box. Line fields and editable lists get a validator that records what it
 * rejected, which the inputRejected handler shows once. Plain text fields are checked after each
 * insertion, and a deferred sweep removes every unwritable character, reporting the earliest one
 * in the text.
 */
#include "platform/qt/TextFileFields.h"

#include "platform/MessageBoxService.h"
#include "text/TextEncoding.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>

namespace zerith {

namespace {

// Accepts any text a file can hold, and remembers the character it last refused.
class WritableText final : public QValidator
{
public:
    using QValidator::QValidator;

    // Rejecting the input keeps the field's previous text; the character is kept for the
    // inputRejected handler.
    State validate(QString &input, int &) const override
    {
        if (std::optional<QString> character = firstUnwritableCharacter(input)) {
            refused = *character;
            return Invalid;
        }
        return Acceptable;
    }

    // Mutable because validate is const; the handler empties it after showing it.
    mutable QString refused;
};

void showRefusal(MessageBoxService &messages, const QString &character)
{
    messages.show(unwritableCharacterMessage(character), QStringLiteral("Error!"), MessageIcon::Critical);
}

void guard(QLineEdit *field, WritableText *validator, MessageBoxService &messages)
{
    QObject::connect(field, &QLineEdit::inputRejected, field, [validator, &messages] {
        // Nothing recorded means nothing to show, and the exchange empties the record so each
        // refusal is shown only once.
        if (validator->refused.isEmpty())
            return;
        showRefusal(messages, std::exchange(validator->refused, QString()));
    });
}

// Takes every character a file cannot hold out of the field, and names the first.
void removeUnwritableCharacters(QPlainTextEdit *field, MessageBoxService &messages)
{
    QString first;
    const QString text = field->toPlainText();
    QTextCursor cursor(field->document());
    // One edit block makes all removals a single undo step.
    cursor.beginEditBlock();
    // Walking from the end keeps the positions of earlier characters valid after each removal.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // A surrogate pair is checked and removed as one character: a pair at 4 and 5 gives start
        // 4, and the loop then goes on from 3.
        const qsizetype start = text[i].isLowSurrogate() && i > 0 ? i - 1 : i;
        if (const std::optional<QString> character
            = firstUnwritableCharacter(QStringView(text).mid(start, i - start + 1))) {
            first = *character;
            cursor.setPosition(int(start));
            cursor.setPosition(int(i + 1), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        i = start;
    }
    cursor.endEditBlock();
    // When the text has changed again before the sweep ran, it may find nothing, and then nothing
    // is shown.
    if (!first.isEmpty())
        showRefusal(messages, first);
}

} // namespace

void refuseUnwritableCharacters(QLineEdit *field, MessageBoxService &messages)
{
    auto *validator = new WritableText(field);
    field->setValidator(validator);
    guard(field, validator, messages);
}

void refuseUnwritableCharacters(QComboBox *editableList, MessageBoxService &messages)
{
    auto *validator = new WritableText(editableList);
    editableList->setValidator(validator);
    // Rejections are signalled by the list's line edit, which the validator works on.
    guard(editableList->lineEdit(), validator, messages);
}

void refuseUnwritableCharacters(QPlainTextEdit *field, MessageBoxService &messages)
{
    // A plain text field has no validator: what was typed or pasted is taken out again, once
    // the document has finished the change.
    auto changed = [field, &messages](int position, int, int added) {
        // Deletions add nothing to check.
        if (added <= 0)
            return;
        QTextCursor inserted(field->document());
        inserted.setPosition(position);
        inserted.setPosition(position + added, QTextCursor::KeepAnchor);
        // Paragraph separators in the selected text are turned back into newlines, so a line break
        // is checked as the newline the file holds.
        if (firstUnwritableCharacter(inserted.selectedText().replace(QChar::ParagraphSeparator, u'\n')))
            QTimer::singleShot(0, field, [field, &messages] { removeUnwritableCharacters(field, messages); });
    };
    QObject::connect(field->document(), &QTextDocument::contentsChange, field, changed);
}

} // namespace zerith
