#pragma once

#include "base/Result.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// Where a probe register lives: an SQLite file of the user's (the default one, or another
// named by its path), or a team's register on a PostgreSQL server, named as libpq names a
// connection: a postgresql:// URI (query parameters included) or "service=NAME" (an entry of
// the user's pg_service.conf).
namespace zerith {

class SessionPassword;

// What the server said of a connection once it was made: where the register really is,
// whatever the address or the service file asked for.
struct ServerConnection
{
    QString database; // current_database()
    QString sessionRole; // the role that logged in (session_user)
    QString currentRole; // the role the register is used as (current_user)
    QString serverAddress; // the server's address on the network; empty over a local socket
    int port = 0;
    bool tls = false;
    QString tlsVersion; // "TLSv1.3", when TLS is used
};

struct RegisterLocation
{
    enum class Kind { SqliteFile, Postgres };
    Kind kind = Kind::SqliteFile;

    // SQLite: the file.
    QString path;

    // PostgreSQL, as the address names them, each decoded; empty (0 for the port) where the
    // address leaves it to the service file, the environment (PGHOST, ...) or libpq's
    // defaults. The host is a name, an IPv4 or IPv6 address (without brackets), or the folder
    // of the server's socket (an absolute path).
    QString host;
    int port = 0;
    QString user;
    QString database;
    // The entry of pg_service.conf that gives what the address does not.
    QString service;
    // Further libpq connection parameters the address gave (sslmode, sslrootcert,
    // connect_timeout, application_name, ...), each key one the program passes on, each value
    // decoded and free of control characters and of ';' (which Qt's driver would take for the
    // end of a parameter).
    QList<std::pair<QString, QString>> parameters;
    // A password the user typed when the server asked for one: kept while the register is
    // open, never written, never shown, never part of an address (none: libpq's ~/.pgpass,
    // PGPASSWORD or the service file gives it).
    std::shared_ptr<const SessionPassword> password;
    // Set by the register once connected: what the server says it is connected to.
    std::optional<ServerConnection> connection;

    // How the register is named to the user: the file's path, or the server's database. Once
    // connected, the database, role, server and TLS the server reports ("PostgreSQL zerith on
    // db.plant.example (10.20.0.5) port 5432 as alice, with TLS (TLSv1.3)"); before, what the
    // address asks for. Never a password.
    QString displayName() const;
};

// Whether a libpq connection parameter may be given in RegisterLocation::parameters: one the
// program passes on as it is (not the server, port, user, database or service, which have
// fields of their own, and never a password).
bool isPassedParameter(const QString &key);

// The register the user keeps by default: register.sqlite in the program's data folder of the
// user ($XDG_DATA_HOME/zerith, ~/.local/share/zerith when that is not set).
QString defaultRegisterPath();

// Reads what --register or File > Open Register… was given. A text that begins
// postgresql:// or postgres:// is a libpq URI, read as libpq reads one (each part
// percent-decoded, [IPv6] hosts, a socket folder as the host); "service=NAME" names a service
// and nothing else; anything else is a file path. An address is refused, with what is wrong
// in it, when it gives a password, a parameter the program does not pass on or libpq does not
// know, a part twice, several servers, a value with a control character or ';', or cannot be
// read; so is a libpq keyword=value string, which is not taken.
Result<RegisterLocation> parseRegisterLocation(const QString &text);

} // namespace zerith
