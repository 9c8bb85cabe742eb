#pragma once

#include <QString>
#include <QStringList>

// A PostgreSQL server of the test's own, for the tests of a team's register: a new cluster in
// a temporary folder, listening only on a socket in that folder (on a port number of its own),
// with one database "zerith" whose superuser is "postgres", logins trusted. The cluster
// belongs to the postgres account when the tests run as root (the server refuses to run as
// root). It is stopped and removed at the end. Without the server's programs `failure()`
// says what to install: such a test fails, it is never skipped.
namespace zerith::test {

class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();

    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // Empty when the server runs; otherwise what went wrong (and what to install).
    QString failure() const { return m_failure; }

    // The register's address for the program: postgresql://USER@/DATABASE?host=...&port=...
    QString uri(const QString &user = QStringLiteral("postgres"),
                const QString &database = QStringLiteral("zerith")) const;
    QString socketFolder() const { return m_folder; }
    int port() const { return m_port; }

    // Runs SQL through psql as the superuser; gives what it printed (unaligned, tuples only),
    // or the error text prefixed "ERROR:" when it failed.
    QString sql(const QString &statements, const QString &database = QStringLiteral("zerith")) const;
    // The same as another role (one that logs in without a password), as a user with psql would.
    QString sqlAs(const QString &role, const QString &statements,
                  const QString &database = QStringLiteral("zerith")) const;

    // A new database of that name.
    bool createDatabase(const QString &name) const;

    // Runs one of the server's client programs (createuser, createdb, psql) as its
    // administrator, as `sudo -u postgres NAME ARGUMENTS` does on a server, reaching this server
    // (PGHOST, PGPORT) and reading `input`; false when it failed, with what it printed.
    bool runAsAdministrator(const QString &name, const QStringList &arguments, const QByteArray &input,
                            QString *output) const;

    // From now on the role logs in only with its password (scram-sha-256), as a site's
    // pg_hba.conf asks; the other roles stay trusted.
    bool requirePasswordOf(const QString &role) const;

    // Restarts the server listening on localhost (a free TCP port, which the socket takes
    // too) with TLS: a certificate of its own for "localhost" (`tlsCertificate()`, what a
    // client names as sslrootcert), and TCP connections without TLS refused, as a site's
    // pg_hba.conf does with hostnossl ... reject.
    bool serveTls();
    QString tlsCertificate() const { return m_folder + QStringLiteral("/server.crt"); }
    // postgresql://USER@localhost:PORT/DATABASE?OPTIONS
    QString tcpUri(const QString &options, const QString &user = QStringLiteral("postgres")) const;

    // Stops the server as a power cut would (no checkpoint, connections dropped), and starts
    // it again (it recovers from its log).
    bool stopAtOnce();
    bool start();

private:
    // Lines put before the server's access rules (pg_hba.conf), read at its next start or reload.
    bool putAccessRulesFirst(const QByteArray &lines) const;
    bool runAsServerUser(const QStringList &command, QString *output = nullptr, int timeoutMs = 120000,
                         const QByteArray &input = {}) const;
    QString program(const QString &name) const;

    QString m_bin;
    QString m_folder;
    int m_port = 0;
    bool m_running = false;
    QString m_tlsOptions; // what start() adds once serveTls() ran
    QString m_failure;
};

} // namespace zerith::test
