/*
 * Shows modal message boxes over the active window. show and showFailure both go through present,
 * which maps the program's icon and button sets onto Qt's and shows the text as plain text. It
 * adds the optional details behind a click, sets which button Escape picks, and maps the button
 * clicked back to an answer.
 */
#include "platform/qt/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>

namespace zerith {

namespace {

// Each listed icon has its Qt counterpart; None falls out of the switch to no icon.
QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MessageButtons buttons)
{
    // Ok breaks out of the switch to the single Ok button.
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

MessageAnswer QtMessageBoxService::show(const QString &text, const QString &title, MessageIcon icon,
                                        MessageButtons buttons)
{
    return present(text, title, icon, buttons, QString());
}

void QtMessageBoxService::showFailure(const QString &text, const QString &title, MessageIcon icon, const QString &cause)
{
    // Only an Ok button is offered, so the answer is not needed.
    present(text, title, icon, MessageButtons::Ok, cause);
}

MessageAnswer QtMessageBoxService::present(const QString &text, const QString &title, MessageIcon icon,
                                           MessageButtons buttons, const QString &details)
{
    // Message texts join their lines with CR LF; the dialog wants plain line feeds.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(toQtIcon(icon), title, shown, toQtButtons(buttons), QApplication::activeWindow());
    // Plain text keeps characters that look like markup shown exactly as written.
    box.setTextFormat(Qt::PlainText);
    // The message stays as the program words it; what the system said is one click away.
    if (!details.isEmpty())
        box.setDetailedText(details);
    // Escape picks No for Yes/No, which has no Cancel; Ok for a lone Ok; Cancel for OkCancel and
    // YesNoCancel.
    box.setEscapeButton(buttons == MessageButtons::YesNo ? QMessageBox::No
                        : buttons == MessageButtons::Ok  ? QMessageBox::Ok
                                                         : QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    // The Ok button, and any other result exec returns, answer Ok.
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace zerith
