#pragma once

#include "platform/ClipboardService.h"
#include "platform/ColorDialogService.h"
#include "platform/InputBoxService.h"

namespace zerith {

// The system clipboard through QClipboard.
class QtClipboardService final : public ClipboardService
{
public:
    void setImage(const QImage &image) override;
    void setText(const QString &text) override;
};

// The colour dialog as a QColorDialog over the active window.
class QtColorDialogService final : public ColorDialogService
{
public:
    std::optional<quint32> chooseColor(quint32 initial) override;
};

// The input box as a QInputDialog over the active window.
class QtInputBoxService final : public InputBoxService
{
public:
    QString ask(const QString &prompt, const QString &title, const QString &defaultAnswer) override;
    QString askSecret(const QString &prompt, const QString &title) override;
};

} // namespace zerith
