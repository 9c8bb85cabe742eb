#pragma once

#include "platform/ShellService.h"

namespace zerith {

// The shell through QDesktopServices (xdg-open on Linux desktops).
class QtShellService final : public ShellService
{
public:
    bool openAddress(const QString &address) override;
};

} // namespace zerith
