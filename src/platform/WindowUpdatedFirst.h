#pragma once

#include "platform/InputBoxService.h"
#include "platform/MessageBoxService.h"

#include <functional>
#include <utility>

namespace zerith {

// Message and input boxes that first bring their window up to date: a window hands these to
// its logic in place of the plain services, so that every message and question is asked with
// the window already showing what led to it (the results just calculated, the row just added),
// not what it showed before the command began.
class MessageBoxWindowUpdatedFirst final : public MessageBoxService
{
public:
    MessageBoxWindowUpdatedFirst(MessageBoxService &messages, std::function<void()> update)
        : m_messages(messages)
        , m_update(std::move(update))
    {
    }

    MessageAnswer show(const QString &text, const QString &title, MessageIcon icon,
                       MessageButtons buttons = MessageButtons::Ok) override
    {
        m_update();
        return m_messages.show(text, title, icon, buttons);
    }

    void showFailure(const QString &text, const QString &title, MessageIcon icon, const QString &cause) override
    {
        m_update();
        m_messages.showFailure(text, title, icon, cause);
    }

private:
    MessageBoxService &m_messages;
    std::function<void()> m_update;
};

class InputBoxWindowUpdatedFirst final : public InputBoxService
{
public:
    InputBoxWindowUpdatedFirst(InputBoxService &input, std::function<void()> update)
        : m_input(input)
        , m_update(std::move(update))
    {
    }

    QString ask(const QString &prompt, const QString &title, const QString &defaultAnswer = {}) override
    {
        m_update();
        return m_input.ask(prompt, title, defaultAnswer);
    }

    QString askSecret(const QString &prompt, const QString &title) override
    {
        m_update();
        return m_input.askSecret(prompt, title);
    }

private:
    InputBoxService &m_input;
    std::function<void()> m_update;
};

} // namespace zerith
