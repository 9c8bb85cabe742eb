/*
 * Turns a Failure's error code and detail into the words that messages show, and builds Failures
 * from errno values or any error code.
 */
#include "base/Result.h"

#include <cerrno>
#include <cstring>

namespace zerith {

QString describeCause(const std::error_code &cause)
{
    if (!cause)
        return {};
    // Codes of the program's own categories give their own message; only generic or system codes,
    // which carry errno values, get the wording below.
    if (cause.category() != std::generic_category() && cause.category() != std::system_category())
        return QString::fromStdString(cause.message());
    switch (cause.value()) {
    case ENOENT:
        return QStringLiteral("no such file or folder");
    case ENOTDIR:
        return QStringLiteral("a part of the path is a file, not a folder");
    case EISDIR:
        return QStringLiteral("it is a folder");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EROFS:
        return QStringLiteral("the file system is read-only");
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EFBIG:
        return QStringLiteral("the file is too large");
    case ENAMETOOLONG:
        return QStringLiteral("the name is too long");
    case ELOOP:
        return QStringLiteral("too many links");
    case ENXIO:
        return QStringLiteral("no program reads from it");
    case EWOULDBLOCK:
        return QStringLiteral("another program holds it");
    case EIO:
        return QStringLiteral("an input/output error");
    case ENOMEM:
        return QStringLiteral("out of memory");
    default:
        // Any other errno falls back to the C library's text, lowercased so that it reads
        // mid-sentence after "Cause: ".
        return QString::fromLocal8Bit(std::strerror(cause.value())).toLower();
    }
}

QString Failure::causeText() const
{
    const QString words = describeCause(cause);
    if (detail.isEmpty())
        return words;
    // Either half may be empty: a detail alone gives just the detail, both give "no such file or
    // folder: <detail>", and neither gives an empty string.
    return words.isEmpty() ? detail : words + QStringLiteral(": ") + detail;
}

QString causeLine(const Failure &failure)
{
    const QString text = failure.causeText();
    return text.isEmpty() ? QString() : QStringLiteral("Cause: ") + text + u'.';
}

Failure systemFailure(int error, const QString &subject)
{
    // An errno value always goes into the generic category, so describeCause words it through its
    // switch.
    return {std::error_code(error, std::generic_category()), subject, {}};
}

Failure failureOf(std::error_code cause, const QString &subject, const QString &detail)
{
    return {cause, subject, detail};
}

} // namespace zerith
