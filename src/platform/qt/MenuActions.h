#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace zerith {

// Adds a menu command under the object name the program and its tests know it by.
template <class Receiver, class Slot>
QAction *addMenuAction(QMenu *menu, const char *name, const QString &text, const QKeySequence &keys, Receiver *receiver,
                       Slot slot)
{
    QAction *action = menu->addAction(text, keys, receiver, slot);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace zerith
