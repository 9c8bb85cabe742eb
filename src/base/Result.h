#pragma once

#include <QString>

#include <system_error>
#include <utility>
#include <variant>

// How the program says that something failed: a Failure holds the cause (a std::error_code: an
// errno value, or one of the program's own categories) and what it concerned (a path, a
// register, a device), and a Result holds either the value asked for or the Failure. The file,
// device and database layers answer with these; a window turns the Failure into the message
// its user knows, and the command line prints that message with the cause under it.
namespace zerith {

struct Failure
{
    std::error_code cause;
    // The file, folder, device or register the failure concerned (empty when none).
    QString subject;
    // What the system or the database said beyond the cause, when it said more (a server's
    // message); empty otherwise.
    QString detail;

    // The cause as words for a message ("no such file or folder", "the disk is full"), with
    // the detail after it when there is one.
    QString causeText() const;
};

template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Failure failure)
        : m_state(std::in_place_index<1>, std::move(failure))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const Failure &failure() const { return std::get<1>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

// A result that carries no value: success, or the Failure.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failure(std::move(failure))
        , m_failed(true)
    {
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Failure &failure() const { return m_failure; }

private:
    Failure m_failure;
    bool m_failed = false;
};

// A cause in words for a message: "no such file or folder", "the disk is full", or what the
// cause's own category says of it; empty for no cause.
QString describeCause(const std::error_code &cause);

// The failure's cause as the line a message's details and the command line show under the
// message ("Cause: the disk is full."); empty when the failure has no cause.
QString causeLine(const Failure &failure);

// A Failure of the system's errno value `error`, concerning `subject`.
Failure systemFailure(int error, const QString &subject = {});
Failure failureOf(std::error_code cause, const QString &subject = {}, const QString &detail = {});

} // namespace zerith
