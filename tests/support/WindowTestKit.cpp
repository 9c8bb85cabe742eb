#include "support/WindowTestKit.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>

namespace zerith::test {

WindowTestKit::WindowTestKit()
{
    windows.setQuitHandler([this] { ++quitCount; });
}

WindowTestKit::~WindowTestKit()
{
    processEvents();
}

void movePointer(QWidget *widget, QPoint pos)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void activate(QWidget *window)
{
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the window could not be made active";
}

void expectAccessibleNames(QWidget *window)
{
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(widget);
        if (!widget->isVisibleTo(window) || widget->focusPolicy() == Qt::NoFocus)
            if (!(label && !label->text().isEmpty()))
                continue;
        // Scroll bars and viewports of item views are the view's own parts.
        if (qobject_cast<QAbstractScrollArea *>(widget->parentWidget()) || widget->inherits("QScrollBar"))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << window->objectName().toStdString() << ": " << widget->metaObject()->className() << " "
            << widget->objectName().toStdString();
    }
}

void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void turnWheel(QWidget *widget, int notches)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

bool keysLoadWindow(WindowTestKit &kit, QWidget *field, QKeyCombination keys, const QString &window)
{
    field->setFocus();
    QTest::keyClick(field, keys.key(), keys.keyboardModifiers());
    const bool loaded = kit.windows.isLoaded(window);
    kit.windows.unload(window);
    activate(field->window());
    return loaded;
}

} // namespace zerith::test
