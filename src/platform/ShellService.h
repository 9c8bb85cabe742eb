#pragma once

#include <QString>

namespace zerith {

// The desktop's shell: opens an address (a web page, or "mailto:" and a mail address) with
// the user's default program for it. Returns whether the shell took the address; nothing is
// shown when it did not.
class ShellService
{
public:
    virtual ~ShellService() = default;
    virtual bool openAddress(const QString &address) = 0;
};

} // namespace zerith
