#pragma once

#include <QLabel>

namespace zerith {

// A label that acts as a button (the main menu's EXIT): the mouse clicks it as before, Tab
// reaches it, Enter and Space press it, and assistive technology sees a push button with a
// press action under its accessible name.
class ClickableLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(const QString &text, QWidget *parent = nullptr);

    // What Enter, Space and the accessible press action do (the mouse goes through the
    // window's own handling, which lights the label first).
    void press();

signals:
    void pressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zerith
