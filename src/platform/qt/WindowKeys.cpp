#include "platform/qt/WindowKeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <optional>

namespace zerith {

namespace {

class ClosedListWheel final : public QObject
{
public:
    explicit ClosedListWheel(QComboBox *list)
        : QObject(list)
        , m_list(list)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || m_list->view()->isVisible())
            return false;
        event->ignore();
        return true;
    }

private:
    QComboBox *m_list;
};

// What a text field with the focus is like: whether it can be edited and whether part of its
// text is selected.
struct TextFieldState
{
    bool editable = false;
    bool hasSelection = false;
};

std::optional<TextFieldState> textFieldState(QObject *control)
{
    if (auto *list = qobject_cast<QComboBox *>(control); list && list->isEditable())
        control = list->lineEdit();
    if (const auto *line = qobject_cast<QLineEdit *>(control))
        return TextFieldState {!line->isReadOnly(), line->hasSelectedText()};
    if (const auto *text = qobject_cast<QTextEdit *>(control))
        return TextFieldState {!text->isReadOnly(), text->textCursor().hasSelection()};
    if (const auto *text = qobject_cast<QPlainTextEdit *>(control))
        return TextFieldState {!text->isReadOnly(), text->textCursor().hasSelection()};
    return std::nullopt;
}

// Whether the user plainly means the field's own editing by these keys: copy or cut a
// selection, paste, undo, redo or select all in a field that can be edited (copy also from a
// read-only field, which loses nothing).
bool fieldTakes(const TextFieldState &field, const QKeyEvent *key)
{
    if (key->matches(QKeySequence::Copy))
        return field.hasSelection;
    if (key->matches(QKeySequence::Cut))
        return field.editable && field.hasSelection;
    return field.editable
           && (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
               || key->matches(QKeySequence::SelectAll));
}

class MenuShortcutsFirst final : public QObject
{
public:
    explicit MenuShortcutsFirst(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        // Every key of the program passes here: only this window's controls are looked at.
        auto *control = qobject_cast<QWidget *>(watched);
        if (!control || control->window() != m_window)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Editing wins where it is meant: the field handles the keys as every desktop field
        // does (and Ctrl+X with a selection never closes the window with the user's entries).
        if (const std::optional<TextFieldState> field = textFieldState(watched); field && fieldTakes(*field, key))
            return false;
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *action : m_window->findChildren<QAction *>()) {
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                // Not taken by the field (nor by the controls around it): the shortcut runs.
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QWidget *m_window;
};

class EnterPressesButton final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (button && button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

void ignoreWheelWhileClosed(QComboBox *list)
{
    list->installEventFilter(new ClosedListWheel(list));
}

void giveMenuShortcutsPriority(QWidget *window)
{
    // Watched for the whole program rather than control by control, so that a control made
    // or replaced later (a list's own text field, a field added to the window) is covered too.
    QCoreApplication::instance()->installEventFilter(new MenuShortcutsFirst(window));
}

void pressButtonsWithEnter(QWidget *window)
{
    auto *filter = new EnterPressesButton(window);
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->installEventFilter(filter);
    for (QToolButton *button : window->findChildren<QToolButton *>())
        button->installEventFilter(filter);
}

} // namespace zerith
