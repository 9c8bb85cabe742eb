#pragma once

#include "platform/MessageBoxService.h"

class QWidget;

namespace zerith {

// Message boxes as modal QMessageBox dialogs over the active window.
class QtMessageBoxService final : public MessageBoxService
{
public:
    MessageAnswer show(const QString &text, const QString &title, MessageIcon icon,
                       MessageButtons buttons) override;
};

} // namespace zerith
