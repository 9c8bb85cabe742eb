#pragma once

#include "base/Result.h"

#include <QString>

// Where a probe register lives: an SQLite file of the user's (the default one, or another
// named by its path), or a team's register on a PostgreSQL server, named as libpq names a
// connection: a postgresql:// URI (query parameters included) or "service=NAME" (an entry of
// the user's pg_service.conf).
namespace zerith {

struct RegisterLocation
{
    enum class Kind { SqliteFile, Postgres };
    Kind kind = Kind::SqliteFile;

    // SQLite: the file.
    QString path;

    // PostgreSQL, as the connection names them (an empty host is the server's default socket).
    QString host;
    int port = 0;
    QString user;
    QString database;
    // Further libpq parameters ("service=NAME;sslmode=require"), as Qt's driver takes them.
    QString options;
    // A password the user typed when the server asked for one: kept for this session only,
    // never written, never shown, never part of an address (empty: libpq's ~/.pgpass,
    // PGPASSWORD or the service file gives it).
    QString sessionPassword;

    // How the register is named to the user: the file's path, or the server's database
    // ("zerith on db.plant.example:5432 as alice"); never a password.
    QString displayName() const;
};

// The register the user keeps by default: register.sqlite in the program's data folder of the
// user ($XDG_DATA_HOME/zerith, ~/.local/share/zerith when that is not set).
QString defaultRegisterPath();

// Reads what --register or File > Open Register… was given. A text that is neither a
// postgresql:// URI nor a service= name is a file path. A URI that cannot be read (or that
// carries a password, which the program never keeps) is refused with the reason.
Result<RegisterLocation> parseRegisterLocation(const QString &text);

} // namespace zerith
