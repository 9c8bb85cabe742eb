#include "support/WindowTestKit.h"

#include <QApplication>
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
    QTest::qWaitForWindowActive(window);
}

void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace zerith::test
