/*
 * Makes each RegisterProblem into a std::error_code with a readable message, through one error
 * category. It also names the user the audit log records, and chooses the storage back end when a
 * register is opened. make_error_code pairs a problem value with the single category object that
 * registerProblemCategory returns. ProbeRegister::open hands the location to the SQLite or the
 * PostgreSQL implementation according to its kind, and returns that implementation's result or
 * failure unchanged.
 */
#include "register/ProbeRegister.h"

#include "register/PostgresRegister.h"
#include "register/RegisterProblem.h"
#include "register/SqliteRegister.h"

#include <pwd.h>
#include <unistd.h>

namespace zerith {

namespace {

class RegisterProblemCategory final : public std::error_category
{
public:
    // This name identifies the category wherever an error_code is printed or compared by its
    // category.
    const char *name() const noexcept override { return "zerith-register"; }
    std::string message(int value) const override
    {
        // The stored int is cast back to the enum, so a value that matches none of the cases
        // leaves the switch.
        switch (RegisterProblem(value)) {
        case RegisterProblem::BadLocation:
            return "this names no register";
        case RegisterProblem::NoSuchRegister:
            return "there is no such register";
        case RegisterProblem::NotARegister:
            return "this database is no probe register";
        case RegisterProblem::NotADatabase:
            return "the file is no database, or it is damaged";
        case RegisterProblem::NewerSchema:
            return "the register is newer than this program";
        case RegisterProblem::NoDriver:
            return "the database driver is not installed";
        case RegisterProblem::CannotConnect:
            return "the database server could not be reached";
        case RegisterProblem::PasswordNeeded:
            return "the database server asks for a password (put it in ~/.pgpass, or type it when the program "
                   "asks)";
        case RegisterProblem::PasswordRefused:
            return "the database server refused the password";
        case RegisterProblem::LoginRefused:
            return "the database server refused the login";
        case RegisterProblem::ConnectionLost:
            return "the connection to the database server was lost";
        case RegisterProblem::ReadOnly:
            return "the register may only be read";
        case RegisterProblem::Busy:
            return "another program is writing the register";
        case RegisterProblem::DiskFull:
            return "the disk is full";
        case RegisterProblem::DatabaseError:
            return "the database refused the task";
        case RegisterProblem::NoSuchProbe:
            return "no such probe";
        case RegisterProblem::NoSuchReading:
            return "no such reading";
        case RegisterProblem::AlreadyExcluded:
            return "the reading is excluded already";
        case RegisterProblem::NotExcluded:
            return "the reading is not excluded";
        case RegisterProblem::MissingReason:
            return "a reason is needed";
        case RegisterProblem::FileRefused:
            return "no reading of the file could be added";
        case RegisterProblem::NulCharacter:
            return "a text holds a NUL character, which a register does not keep";
        case RegisterProblem::FileChanged:
            return "the file changed while it was imported; nothing was added";
        case RegisterProblem::UntrustedCompanion:
            return "a file SQLite would use beside the register cannot be trusted";
        }
        // Reached only for an int that names no listed RegisterProblem.
        return "unknown register problem";
    }
};

} // namespace

const std::error_category &registerProblemCategory()
{
    // The function-local static gives one instance, initialised once even with several threads.
    // error_code equality compares categories by address, so every code must point at this same
    // object.
    static const RegisterProblemCategory category;
    return category;
}

std::error_code make_error_code(RegisterProblem problem)
{
    return {int(problem), registerProblemCategory()};
}

QString registerUserName()
{
    // The name comes from the password database for the effective uid first. A USER variable that
    // says something else is then ignored.
    if (const passwd *user = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(user->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    // When neither source gives a name, the user is recorded by number, for example "uid 1000".
    return fromEnvironment.isEmpty() ? QStringLiteral("uid %1").arg(::geteuid()) : fromEnvironment;
}

Result<std::unique_ptr<ProbeRegister>> ProbeRegister::open(const RegisterLocation &location, Opening opening)
{
    switch (location.kind) {
    case RegisterLocation::Kind::SqliteFile:
        return SqliteRegister::open(location, opening);
    case RegisterLocation::Kind::Postgres:
        return PostgresRegister::open(location, opening);
    }
    // Reached only with a kind that neither case handles.
    return failureOf(RegisterProblem::BadLocation, location.displayName());
}

} // namespace zerith
