#pragma once

// How a window test reaches a window's controls: windows keep their widgets and actions
// private, and each has an object name equal to its member's name (without the m_), e.g.
// widget<QLineEdit>(window, "lengthField"). A control that is missing, of another type or
// found twice fails the test with its name, instead of crashing it.

#include <QList>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zerith::test {

// The window's one child (at any depth: widgets, menus and their actions) of type T with the
// object name. Fails the test and throws when there is none or more than one; the throw ends
// the test there, as gtest reports an exception from a test's body.
template <typename T> T *widget(const QObject &window, const QString &name)
{
    const QList<T *> found = window.findChildren<T *>(name);
    if (found.size() == 1)
        return found.first();
    const std::string problem = (found.isEmpty() ? std::string("no ") : std::to_string(found.size()) + " ")
                                + T::staticMetaObject.className() + " named \"" + name.toStdString() + "\" in "
                                + window.metaObject()->className() + " \"" + window.objectName().toStdString() + "\"";
    ADD_FAILURE() << problem;
    throw std::runtime_error(problem);
}

template <typename T> T *widget(const QObject &window, const char *name)
{
    return widget<T>(window, QString::fromLatin1(name));
}

} // namespace zerith::test
