#include "support/WindowTestKit.h"

#include <QApplication>
#include <QCoreApplication>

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

void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace zerith::test
