#include "platform/qt/WindowKeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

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

class MenuShortcutsFirst final : public QObject
{
public:
    explicit MenuShortcutsFirst(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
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
        auto *button = qobject_cast<QPushButton *>(watched);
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
    auto *filter = new MenuShortcutsFirst(window);
    for (QWidget *control : window->findChildren<QWidget *>())
        control->installEventFilter(filter);
}

void pressButtonsWithEnter(QWidget *window)
{
    auto *filter = new EnterPressesButton(window);
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->installEventFilter(filter);
}

} // namespace zerith
