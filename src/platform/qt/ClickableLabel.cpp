/*
 * Makes a QLabel behave as a push button for the keyboard and for assistive technology. The
 * constructor gives the label strong focus and installs, once per process, an accessibility
 * factory that presents every ClickableLabel as a Button with one press action. Return, Enter,
 * Space and that accessible action all end in press(), which emits pressed(). paintEvent draws a
 * focus frame over the label's own painting while it has focus.
 */
#include "platform/qt/ClickableLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace zerith {

namespace {

class ClickableLabelAccessible final : public QAccessibleWidget
{
public:
    explicit ClickableLabelAccessible(ClickableLabel *label)
        : QAccessibleWidget(label, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text which) const override
    {
        // The visible text stands in only while no accessible name was set, so a label "EXIT" with
        // no name of its own is announced as "EXIT".
        if (which == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ClickableLabel *>(widget())->text();
        return QAccessibleWidget::text(which);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<ClickableLabel *>(widget())->press();
    }
};

QAccessibleInterface *clickableLabelAccessible(const QString &className, QObject *object)
{
    // The class name carries its namespace, as the meta-object reports it; for any other object
    // the factory returns null so Qt's own interfaces serve it.
    if (className == QLatin1String("zerith::ClickableLabel") && object && object->isWidgetType())
        return new ClickableLabelAccessible(static_cast<ClickableLabel *>(object));
    return nullptr;
}

} // namespace

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // A function-local static runs the lambda once, when the first ClickableLabel is built, so the
    // factory is installed once however many labels exist.
    static const bool installed = [] {
        QAccessible::installFactory(clickableLabelAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
}

void ClickableLabel::press()
{
    emit pressed();
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Only unmodified keys press the label; the keypad flag is masked off so keypad Enter
        // counts, while for example Ctrl+Space goes on to QLabel.
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            press();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void ClickableLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus is shown as on a button.
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // Inset 3 pixels on every side so the frame lies inside the label's text area.
    focus.rect = rect().adjusted(3, 3, -3, -3);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace zerith
