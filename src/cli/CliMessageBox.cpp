/*
 * Keeps each message text, with \r\n made \n, instead of showing it. A box with only Ok answers
 * Ok, and any other gets the preset answer. A failure's cause follows its text on a new line.
 */
#include "cli/CliMessageBox.h"

namespace zerith {

MessageAnswer CliMessageBox::show(const QString &text, const QString &, MessageIcon, MessageButtons buttons)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_messages << lines;
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : answer;
}

void CliMessageBox::showFailure(const QString &text, const QString &title, MessageIcon icon, const QString &cause)
{
    show(cause.isEmpty() ? text : text + QStringLiteral("\n") + cause, title, icon, MessageButtons::Ok);
}

} // namespace zerith
