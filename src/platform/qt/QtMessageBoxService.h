#pragma once

#include "platform/MessageBoxService.h"

class QWidget;

namespace zerith {

// Message boxes as modal QMessageBox dialogs over the active window.
class QtMessageBoxService final : public MessageBoxService
{
public:
    MessageAnswer show(const QString &text, const QString &title, MessageIcon icon, MessageButtons buttons) override;
    void showFailure(const QString &text, const QString &title, MessageIcon icon, const QString &cause) override;

private:
    MessageAnswer present(const QString &text, const QString &title, MessageIcon icon, MessageButtons buttons,
                          const QString &details);
};

} // namespace zerith
