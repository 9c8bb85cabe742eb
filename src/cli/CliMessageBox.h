#pragma once

#include "platform/MessageBoxService.h"

#include <QStringList>

namespace zerith {

// Message boxes of a command-line run: nothing is shown; every message is kept so that the
// command can print it and end with a failure. Questions are answered with `answer`.
class CliMessageBox final : public MessageBoxService
{
public:
    MessageAnswer show(const QString &text, const QString &title, MessageIcon icon, MessageButtons buttons) override;
    void showFailure(const QString &text, const QString &title, MessageIcon icon, const QString &cause) override;

    // Texts of the messages shown so far, lines joined by "\n".
    const QStringList &messages() const { return m_messages; }
    MessageAnswer answer = MessageAnswer::Cancel;

private:
    QStringList m_messages;
};

} // namespace zerith
