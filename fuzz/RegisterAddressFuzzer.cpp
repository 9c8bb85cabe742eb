// A register's address as --register or File > Open Team Register... takes it: whatever the
// text, it is a file's path, a server's address or a refusal with its reason; an address
// taken never holds what could become a setting of its own when it reaches the database
// driver (a ';' or a control character in a value, a key the program does not pass on), nor
// several servers, and its name is made without a failure.

#include "register/RegisterLocation.h"
#include "register/RegisterProblem.h"

#include <cstdlib>

using namespace zerith;

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool hasControl(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As typed: UTF-8 text (a file's path, or an address).
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<RegisterLocation> location = parseRegisterLocation(text);
    if (!location) {
        check(location.failure().cause == RegisterProblem::BadLocation);
        check(!location.failure().detail.isEmpty());
        return 0;
    }
    const QString name = location->displayName();
    if (location->kind == RegisterLocation::Kind::SqliteFile) {
        check(!location->path.isEmpty());
        return 0;
    }
    check(!hasControl(name));
    check(!location->host.contains(u',') && !hasControl(location->host));
    check(!hasControl(location->user) && !hasControl(location->database));
    check(location->port >= 0 && location->port <= 65535);
    for (const QChar c : location->service)
        check(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.');
    for (const auto &[key, value] : location->parameters) {
        check(isPassedParameter(key));
        check(!value.isEmpty() && !value.contains(u';') && !hasControl(value));
    }
    check(!location->password);
    return 0;
}
