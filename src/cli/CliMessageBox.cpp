#include "cli/CliMessageBox.h"

namespace zerith {

MessageAnswer CliMessageBox::show(const QString &text, const QString &, MessageIcon, MessageButtons buttons)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_messages << lines;
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : answer;
}

} // namespace zerith
