#pragma once

#include <system_error>

// The causes a probe register gives for a failure, beside the system's own (errno) ones.
namespace zerith {

enum class RegisterProblem {
    BadLocation = 1, // what was given cannot name a register
    NoSuchRegister, // the file (or database) is not there
    NotARegister, // a database, but not one of this program's registers
    NotADatabase, // the file is no database, or is damaged
    NewerSchema, // made by a newer program: read nothing, write nothing
    NoDriver, // the database driver is not installed
    CannotConnect, // the server could not be reached (or could not be trusted, or took no connection)
    PasswordNeeded, // the server asks for a password, and none was given
    PasswordRefused, // the server refused the password given (typed, or from ~/.pgpass, PGPASSWORD, a service file)
    LoginRefused, // the server refused the login: no such role, no rule of pg_hba.conf lets it in, no CONNECT
    ConnectionLost, // the server went away in the middle of a task
    ReadOnly, // the register (or the user's role) may not be written
    Busy, // another program held the register longer than a wait allows
    DiskFull,
    DatabaseError, // any other refusal of the database (its words are the detail)
    NoSuchProbe,
    NoSuchReading,
    AlreadyExcluded,
    NotExcluded,
    MissingReason, // an edit that must say why, without a reason
    FileRefused, // no reading of a data file could be kept (why is the detail)
    FileChanged, // a data file changed while it was imported
    NulCharacter, // a text holds a NUL character, which neither database keeps alike
    UntrustedCompanion, // a file SQLite would use beside the register that another user may have put there
};

const std::error_category &registerProblemCategory();
std::error_code make_error_code(RegisterProblem problem);

} // namespace zerith

template <> struct std::is_error_code_enum<zerith::RegisterProblem> : std::true_type
{
};
