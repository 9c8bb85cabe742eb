#pragma once

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

namespace zerith {

// A command button under the object name the program and its tests know it by, announced by
// its caption.
inline QPushButton *commandButton(QWidget *parent, const QString &name, const QString &caption,
                                  const QString &toolTip = {})
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setToolTip(toolTip);
    return button;
}

// Puts a text the program worked out into a field: read from its first character (a long
// number is not scrolled to its end); a read-only field shows the whole text as its tool tip
// when the text is wider than the field. Nothing changes when the field holds the text already.
inline void showFilledText(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    field->setText(text);
    field->setCursorPosition(0);
    if (field->isReadOnly()) {
        const int room = field->contentsRect().width() - 8;
        field->setToolTip(field->fontMetrics().horizontalAdvance(text) > room ? text : QString());
    }
}

} // namespace zerith
