#include "support/WindowTestKit.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLabel>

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

} // namespace zerith::test
