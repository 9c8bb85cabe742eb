#pragma once

#include <QString>

#include <cstddef>
#include <memory>

// A password the user typed for a team's register (at zerith-cli's terminal, or in the register
// window) because libpq found none: held in memory of its own for as long as the register that
// uses it is open (a connection made again after a server's restart needs it), handed to the
// database driver only for the moment a connection is made, and overwritten when the last
// holder lets it go. While any such password is held the process is not dumpable: no core file
// holds it, and the user's other programs cannot read the process's memory.
namespace zerith {

// While one of these exists the process is not dumpable; when the last one goes, the process
// is as dumpable as it was before the first. (A password is read into memory only while one
// is held.)
class UndumpableProcess final
{
public:
    UndumpableProcess();
    ~UndumpableProcess();
    UndumpableProcess(const UndumpableProcess &) = delete;
    UndumpableProcess &operator=(const UndumpableProcess &) = delete;
};

class SessionPassword final
{
public:
    // Takes the text the user typed: the password is kept in storage of its own, and the
    // text's storage (shared with every copy of it) is overwritten and the text emptied.
    // Null when nothing was typed.
    static std::shared_ptr<const SessionPassword> take(QString &typed);
    // Takes the bytes typed at a terminal (in the locale's encoding), and overwrites them.
    static std::shared_ptr<const SessionPassword> takeBytes(char *typed, std::size_t size);

    ~SessionPassword();
    SessionPassword(const SessionPassword &) = delete;
    SessionPassword &operator=(const SessionPassword &) = delete;

    // The password, sharing this one's storage (no copy is made): for the driver while a
    // connection is made, dropped at once after.
    const QString &text() const { return m_text; }

private:
    SessionPassword() = default;

    UndumpableProcess m_undumpable;
    QString m_text;
};

// Overwrites a text's storage (every copy that shares it sees zeros) and empties it. A text
// whose characters are not on the heap (a literal of the program's) is only emptied.
void wipeText(QString &text);

} // namespace zerith
