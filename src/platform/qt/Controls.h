#pragma once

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

} // namespace zerith
