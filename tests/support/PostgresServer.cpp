/*
 * Runs a private PostgreSQL cluster for one test. The constructor finds the newest installed
 * server programs, makes a temporary folder and runs initdb there, as the postgres account when
 * the test is root. It then starts the server and creates the database zerith; any failure leaves
 * its reason in m_failure and skips the steps after it. Every server program goes through
 * runAsServerUser. start and stopAtOnce record the folder in a fixed table, so a test that dies of
 * a signal still stops its servers and deletes their folders. serveTls rewrites the access rules
 * and restarts the server on a TCP port with TLS.
 */
#include "support/PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zerith::test {

namespace {

// Where Debian keeps a server version's programs; the newest one installed is used.
QString serverPrograms()
{
    // Each subfolder names a server version. Sorting by number rather than as text puts 16 before
    // 9, where text order would put 9 first. A version whose initdb or pg_ctl is missing is passed
    // over for the next older one.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    // Empty when no version has both programs; the constructor turns this into its install
    // message.
    return {};
}

// The servers running, for a test that dies of a signal (a crash, an assertion of Qt's, an
// interrupt): they are stopped and their folders removed before it goes, never left running.
constexpr int MaxRunning = 8;
// These are plain character arrays rather than Qt strings, so the signal handler can read them
// without Qt. There are eight slots, each up to 255 bytes plus a terminator, and an empty slot
// starts with a zero byte. pgCtl holds the full path of pg_ctl.
char runningFolders[MaxRunning][256];
char pgCtl[256];

// Runs a command to its end from a signal handler. Qt may reap child processes itself, so the
// end is seen as the closing of a pipe the command holds, not by waiting for its status.
void runToItsEnd(const char *const *argv)
{
    // The child keeps the pipe's write end through exec. So read sees end of file only once the
    // command, and every process that inherited that end, has exited; a read interrupted by a
    // signal is retried.
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ::execvp(argv[0], const_cast<char *const *>(argv));
        ::_exit(127);
    }
    ::close(ends[1]);
    char byte;
    // On a failed fork the wait is skipped.
    if (child > 0)
        while (::read(ends[0], &byte, 1) != 0 && errno == EINTR) { }
    ::close(ends[0]);
}

// Installed for crash and interrupt signals. It stops each recorded server in pg_ctl's immediate
// mode, removes its folder, then ends the process with the same signal.
void stopServersAndDie(int signal)
{
    for (char *folder : runningFolders) {
        if (!folder[0])
            continue;
        char data[300];
        // %.255s caps the folder at a slot's length, so the data path always fits the 300-byte
        // buffer.
        std::snprintf(data, sizeof data, "%.255s/data", folder);
        const char *asServerUser[]
            = {"runuser", "-u", "postgres", "--", pgCtl, "-D", data, "-m", "immediate", "-w", "stop", nullptr};
        const char *asUs[] = {pgCtl, "-D", data, "-m", "immediate", "-w", "stop", nullptr};
        // As root the cluster belongs to the postgres account, so pg_ctl runs through runuser, as
        // in runAsServerUser.
        runToItsEnd(::geteuid() == 0 ? asServerUser : asUs);
        const char *remove[] = {"rm", "-rf", folder, nullptr};
        runToItsEnd(remove);
        folder[0] = 0;
    }
    // With the default action restored, raising the signal again ends the process as the signal
    // itself would. The test's exit status therefore still shows the crash or interrupt.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Keeps the table in step with the servers. running true copies the folder into the first empty
// slot, unless the encoded name is 256 bytes or longer or all eight slots are taken, in which case
// it goes unrecorded. running false empties every slot holding that name.
void noteRunning(const QString &folder, const QString &programs, bool running)
{
    const QByteArray name = QFile::encodeName(folder);
    for (char *slot : runningFolders) {
        if (!running && name == slot)
            slot[0] = 0;
        else if (running && !slot[0] && size_t(name.size()) < sizeof runningFolders[0]) {
            std::strcpy(slot, name.constData());
            break;
        }
    }
    // Runs once per process: pgCtl comes from the programs folder given in the first call, and the
    // handlers are installed once for all servers.
    static const bool handled = [&] {
        std::snprintf(pgCtl, sizeof pgCtl, "%s/pg_ctl", QFile::encodeName(programs).constData());
        for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGTERM})
            std::signal(signal, stopServersAndDie);
        return true;
    }();
    Q_UNUSED(handled);
}

} // namespace

PostgresServer::PostgresServer()
{
    m_bin = serverPrograms();
    if (m_bin.isEmpty()) {
        m_failure = QStringLiteral("the PostgreSQL server's programs (initdb, pg_ctl) are not installed: install the "
                                   "Debian packages postgresql and libqt6sql6-psql (scripts/setup.sh lists them)");
        return;
    }
    // A short path: the socket's path must stay under about 100 bytes.
    QByteArray folder = "/tmp/zerith-pg-XXXXXX";
    // mkdtemp replaces the six X's in place, so folder then holds the path it made.
    if (!::mkdtemp(folder.data())) {
        m_failure = QStringLiteral("no temporary folder for the server");
        return;
    }
    m_folder = QString::fromLatin1(folder);
    // A port of its own: the socket is in the server's own folder and no network port is
    // opened, so the number only has to differ from a server's on the same folder.
    m_port = 50000 + int(::getpid() % 10000);
    if (::geteuid() == 0) {
        const passwd *postgres = ::getpwnam("postgres");
        if (!postgres) {
            m_failure = QStringLiteral("there is no postgres account to run the server as: install the Debian package "
                                       "postgresql");
            return;
        }
        // initdb and the server run as postgres, which must own the folder to write the cluster,
        // log and socket into it.
        if (::chown(folder.constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            m_failure = QStringLiteral("the server's folder cannot be given to the postgres account");
            return;
        }
    }
    QString said;
    // -A trust lets every role log in without a password, -U names the superuser postgres, and
    // --no-sync skips flushing the new files to disk.
    if (!runAsServerUser({program(QStringLiteral("initdb")), QStringLiteral("-D"), m_folder + QStringLiteral("/data"),
                          QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                          QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                          QStringLiteral("--no-sync")},
                         &said)) {
        m_failure = QStringLiteral("initdb failed: ") + said;
        return;
    }
    if (!start())
        return;
    // The tests' database is created only once the server is up; when start returns false it has
    // already set m_failure.
    if (!createDatabase(QStringLiteral("zerith")))
        m_failure = QStringLiteral("the database zerith could not be made");
}

// The folder holds the cluster, the socket, the log and any certificate, so removing it leaves
// none of them behind.
PostgresServer::~PostgresServer()
{
    if (m_running)
        stopAtOnce();
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

QString PostgresServer::program(const QString &name) const
{
    return m_bin + u'/' + name;
}

bool PostgresServer::runAsServerUser(const QStringList &command, QString *output, int timeoutMs,
                                     const QByteArray &input) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Run from the root folder, since the postgres account may be unable to enter the folder the
    // test runs in.
    process.setWorkingDirectory(QStringLiteral("/"));
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command);
    else
        process.start(command.first(), command.mid(1));
    // The input is written and the channel closed before waiting, so a program that reads standard
    // input sees its end instead of waiting out the timeout.
    process.write(input);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // A command past its timeout is killed and counts as failed, with whatever it printed so far
    // kept in output.
    if (!finished) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // Success needs both a normal exit and status zero.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresServer::runAsAdministrator(const QString &name, const QStringList &arguments, const QByteArray &input,
                                        QString *output) const
{
    // (runuser gives the program the server user's own environment: the server is named to it
    // through env.)
    const QStringList reach {QStringLiteral("env"), QStringLiteral("PGHOST=") + m_folder,
                             QStringLiteral("PGPORT=") + QString::number(m_port)};
    // libpq reads a PGHOST that is a path as the socket's folder, and the port picks the socket
    // file within it; the timeout is 60 seconds.
    return runAsServerUser(reach + QStringList {program(name)} + arguments, output, 60000, input);
}

bool PostgresServer::start()
{
    QString said;
    // fsync is off (the data does not need to outlive the machine, and the tests run faster):
    // a stopped server still finds everything a commit reported written.
    const QString options
        = QStringLiteral("-p %1 -k %2 -c fsync=off -c max_connections=60 %3")
              .arg(m_port)
              .arg(m_folder, m_tlsOptions.isEmpty() ? QStringLiteral("-c listen_addresses=''") : m_tlsOptions);
    // The two-string arg fills %2 and %3 after %1 took the port. With port 53456, folder
    // /tmp/zerith-pg-abc123 and no TLS, options reads -p 53456 -k /tmp/zerith-pg-abc123 -c
    // fsync=off -c max_connections=60 -c listen_addresses=''. The empty address list opens no TCP
    // port, and -w -t 60 waits up to 60 seconds for the server to accept connections.
    m_running = runAsServerUser({program(QStringLiteral("pg_ctl")), QStringLiteral("-D"),
                                 m_folder + QStringLiteral("/data"), QStringLiteral("-o"), options,
                                 QStringLiteral("-l"), m_folder + QStringLiteral("/server.log"), QStringLiteral("-w"),
                                 QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
                                &said);
    if (!m_running)
        m_failure = QStringLiteral("the server did not start: ") + said;
    // Also called on failure, when it clears any slot still holding this folder.
    noteRunning(m_folder, m_bin, m_running);
    return m_running;
}

// Only a stop that pg_ctl reports done clears m_running and the table's slot; otherwise the server
// is still treated as running.
bool PostgresServer::stopAtOnce()
{
    const bool stopped = runAsServerUser({program(QStringLiteral("pg_ctl")), QStringLiteral("-D"),
                                          m_folder + QStringLiteral("/data"), QStringLiteral("-m"),
                                          QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    if (stopped) {
        m_running = false;
        noteRunning(m_folder, m_bin, false);
    }
    return stopped;
}

bool PostgresServer::serveTls()
{
    // The key is made by the server's account, readable by it alone, as the server demands.
    QString said;
    // umask 077 leaves the key readable by the postgres account alone. chmod 644 then opens the
    // certificate so a client running as another user can name it; the certificate lasts two days.
    if (!runAsServerUser({QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("umask 077 && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "
                                         "/CN=localhost -addext subjectAltName=DNS:localhost -keyout %1/server.key "
                                         "-out %1/server.crt && chmod 644 %1/server.crt")
                              .arg(m_folder)},
                         &said)) {
        m_failure = QStringLiteral("no certificate for the server: ") + said;
        return false;
    }
    if (!putAccessRulesFirst("hostnossl all all 127.0.0.1/32 reject\nhostnossl all all ::1/128 reject\n"))
        return false;
    // A port no program listens on now.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding port 0 lets the system pick a free loopback port, which getsockname reads back; the
    // probe is closed before the server binds that port.
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (probe >= 0)
            ::close(probe);
        return false;
    }
    ::close(probe);
    // The new port and options apply only at a start, so a running server is stopped first; if
    // that fails the port stays as it was.
    if (m_running && !stopAtOnce())
        return false;
    // The socket file in the folder takes this number too, so uri() follows the change.
    m_port = ntohs(address.sin_port);
    m_tlsOptions = QStringLiteral("-c listen_addresses=127.0.0.1 -c ssl=on -c ssl_cert_file=%1/server.crt -c "
                                  "ssl_key_file=%1/server.key")
                       .arg(m_folder);
    return start();
}

QString PostgresServer::tcpUri(const QString &options, const QString &user) const
{
    return QStringLiteral("postgresql://%1@localhost:%2/zerith?%3").arg(user).arg(m_port).arg(options);
}

QString PostgresServer::uri(const QString &user, const QString &database) const
{
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4").arg(user, database, m_folder).arg(m_port);
}

QString PostgresServer::sql(const QString &statements, const QString &database) const
{
    return sqlAs(QStringLiteral("postgres"), statements, database);
}

// -X skips any psqlrc, and -A with -t prints bare values without headers. ON_ERROR_STOP=1 makes
// psql stop at the first failing statement with a nonzero status, which is what turns the result
// into an ERROR: text. -h with a folder connects through the socket there.
QString PostgresServer::sqlAs(const QString &role, const QString &statements, const QString &database) const
{
    QString said;
    const bool ok = runAsServerUser({program(QStringLiteral("psql")), QStringLiteral("-X"), QStringLiteral("-q"),
                                     QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-v"),
                                     QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), m_folder,
                                     QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"), role,
                                     QStringLiteral("-d"), database, QStringLiteral("-c"), statements},
                                    &said);
    return ok ? said : QStringLiteral("ERROR: ") + said;
}

// Reads the whole file, then truncates it and writes the new lines ahead of the old text. It
// returns false when either open fails or when fewer bytes were written than both parts together.
bool PostgresServer::putAccessRulesFirst(const QByteArray &lines) const
{
    // The first line that matches a connection decides it.
    QFile rules(m_folder + QStringLiteral("/data/pg_hba.conf"));
    if (!rules.open(QIODevice::ReadOnly))
        return false;
    const QByteArray before = rules.readAll();
    rules.close();
    if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = rules.write(lines + before) == lines.size() + before.size();
    rules.close();
    return written;
}

// local matches socket connections, so this role must give its password there, while other roles
// still match initdb's trust rules further down. psql prints a successful pg_reload_conf() as t in
// tuples-only mode.
bool PostgresServer::requirePasswordOf(const QString &role) const
{
    return putAccessRulesFirst("local all " + role.toUtf8() + " scram-sha-256\n")
           && sql(QStringLiteral("SELECT pg_reload_conf()")) == QLatin1String("t");
}

// The double quotes keep the name's case. The statement runs in the postgres database that initdb
// made, since zerith does not exist yet when the constructor calls this.
bool PostgresServer::createDatabase(const QString &name) const
{
    return !sql(QStringLiteral("CREATE DATABASE \"%1\"").arg(name), QStringLiteral("postgres"))
                .startsWith(QLatin1String("ERROR:"));
}

} // namespace zerith::test
