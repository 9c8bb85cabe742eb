#pragma once

#include <QString>

namespace zerith {

// A modal input box: a prompt (lines joined by CR LF), a title and a default answer. The
// answer as typed; Cancel gives the empty text, as an empty answer does.
class InputBoxService
{
public:
    virtual ~InputBoxService() = default;
    virtual QString ask(const QString &prompt, const QString &title, const QString &defaultAnswer = {}) = 0;
    // The same for a secret (a password): what is typed is not shown, and there is no default.
    virtual QString askSecret(const QString &prompt, const QString &title) = 0;
};

} // namespace zerith
