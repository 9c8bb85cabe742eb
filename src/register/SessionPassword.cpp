#include "register/SessionPassword.h"

#include <mutex>

#include <string.h>
#include <sys/prctl.h>

namespace zerith {

namespace {

std::mutex holdsLock;
int holds = 0;
// What the process was before the first hold: restored when the last goes.
int dumpableBefore = 1;

} // namespace

UndumpableProcess::UndumpableProcess()
{
    const std::lock_guard lock(holdsLock);
    if (holds++ == 0) {
        dumpableBefore = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    }
}

UndumpableProcess::~UndumpableProcess()
{
    const std::lock_guard lock(holdsLock);
    if (--holds == 0 && dumpableBefore > 0)
        ::prctl(PR_SET_DUMPABLE, dumpableBefore, 0, 0, 0);
}

void wipeText(QString &text)
{
    QString::DataPointer &storage = text.data_ptr();
    // The whole allocation: what was typed before a correction may lie beyond the text's end.
    if (storage.isMutable())
        ::explicit_bzero(storage.data() - storage.freeSpaceAtBegin(),
                         size_t(storage.constAllocatedCapacity()) * sizeof(char16_t));
    text = QString();
}

std::shared_ptr<const SessionPassword> SessionPassword::take(QString &typed)
{
    if (typed.isEmpty()) {
        wipeText(typed);
        return nullptr;
    }
    std::shared_ptr<SessionPassword> password(new SessionPassword);
    // A new allocation of its own, the exact size (a text grown as it was typed leaves earlier
    // allocations behind, which only the text's own owner could have wiped).
    password->m_text = QString(typed.constData(), typed.size());
    wipeText(typed);
    return password;
}

std::shared_ptr<const SessionPassword> SessionPassword::takeBytes(char *typed, std::size_t size)
{
    std::shared_ptr<SessionPassword> password;
    if (size > 0) {
        password.reset(new SessionPassword);
        password->m_text = QString::fromLocal8Bit(typed, qsizetype(size));
    }
    ::explicit_bzero(typed, size);
    return password;
}

SessionPassword::~SessionPassword()
{
    wipeText(m_text);
}

} // namespace zerith
