#pragma once

#include <QString>

namespace zerith {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// A modal message box: text (lines joined by CR LF), title, icon and buttons in, the
// button the user pressed out. Windows and logic report through this, never through a
// toolkit dialog of their own, so that tests can answer it.
class MessageBoxService
{
public:
    virtual ~MessageBoxService() = default;
    virtual MessageAnswer show(const QString &text, const QString &title, MessageIcon icon,
                               MessageButtons buttons = MessageButtons::Ok)
        = 0;
    // A failure's message (OK only) with the cause the system gave for it ("Cause: the disk is
    // full."): a window shows the message as it stands and offers the cause as its details,
    // the command line prints the cause under the message. An empty cause adds nothing.
    virtual void showFailure(const QString &text, const QString &title, MessageIcon icon, const QString &cause)
    {
        (void)cause;
        show(text, title, icon);
    }
};

} // namespace zerith
