#pragma once

// What the fuzz targets share: input split into texts, and services that answer without a
// window.

#include "platform/ClockService.h"
#include "platform/InputBoxService.h"
#include "platform/MessageBoxService.h"

#include <QDateTime>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace zerith::fuzz {

// The input as Latin-1 texts split at each NUL byte (a byte is a character, as the program
// reads files).
inline QStringList texts(const uint8_t *data, size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)).split(QChar(0));
}

// A message box that answers every question with Yes or OK and counts what was shown.
class SilentMessages final : public MessageBoxService
{
public:
    MessageAnswer show(const QString &, const QString &, MessageIcon, MessageButtons buttons) override
    {
        ++shown;
        return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel ? MessageAnswer::Yes
                                                                                          : MessageAnswer::Ok;
    }
    int shown = 0;
};

// An input box that answers from a list, then cancels.
class ScriptedInputs final : public InputBoxService
{
public:
    QString ask(const QString &, const QString &, const QString &) override
    {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString askSecret(const QString &prompt, const QString &title) override { return ask(prompt, title, {}); }
    QStringList answers;
};

class FixedClock final : public ClockService
{
public:
    QDate today() const override { return QDate(2026, 12, 12); }
    QDateTime now() const override { return QDateTime(today(), QTime(9, 30)); }
};

} // namespace zerith::fuzz
