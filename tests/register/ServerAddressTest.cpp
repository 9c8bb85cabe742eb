// A team register's address, read as libpq reads one, and what reaches the server from it: a
// table of addresses (good ones and hostile ones) and what each gives; addresses that try to
// slip other settings past the program, against a real server with a second database and
// role; the name the program shows once connected (the database, role, server and TLS the
// server reports); why a login failed; and a password the user typed, lent to the driver and
// wiped.

#include "register/ProbeRegister.h"
#include "register/RegisterFiles.h"
#include "register/RegisterLocation.h"
#include "register/RegisterProblem.h"
#include "register/SessionPassword.h"
#include "support/PostgresServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

using namespace zerith;
using namespace zerith::test;

namespace {

const QString Cli = QStringLiteral(ZERITH_CLI);

// What an address gave, as one line: "host|port|user|database|service|key=value,...", or the
// file's path, or "refused: " and why.
QString parsed(const QString &address)
{
    const Result<RegisterLocation> location = parseRegisterLocation(address);
    if (!location) {
        EXPECT_EQ(location.failure().cause, RegisterProblem::BadLocation) << address.toStdString();
        return QStringLiteral("refused: ") + location.failure().detail;
    }
    if (location->kind == RegisterLocation::Kind::SqliteFile)
        return QStringLiteral("file ") + location->path;
    QStringList parameters;
    for (const auto &[key, value] : location->parameters)
        parameters << key + u'=' + value;
    return QStringList {location->host,    location->port ? QString::number(location->port) : QString(),
                        location->user,    location->database,
                        location->service, parameters.join(u',')}
        .join(u'|');
}

struct AddressCase
{
    const char *address;
    const char *gives; // the line parsed() gives, or the start of a refusal's reason after "refused: "
};

// Addresses as users write them, each part percent-decoded as libpq decodes it.
const AddressCase GoodAddresses[] = {
    {"postgresql://alice@db.plant.example/zerith", "db.plant.example||alice|zerith||"},
    {"postgres://alice@db.plant.example:5433/zerith?sslmode=verify-full&sslrootcert=/etc/ssl/certs/plant-ca.pem",
     "db.plant.example|5433|alice|zerith||sslmode=verify-full,sslrootcert=/etc/ssl/certs/plant-ca.pem"},
    {"postgresql://%61lice%40plant@[::1]:5432/zer%20ith", "::1|5432|alice@plant|zer ith||"},
    {"postgresql://[fe80::1%25eth0]/zerith", "fe80::1%eth0|||zerith||"},
    {"postgresql://%2Fvar%2Frun%2Fpostgresql/zerith", "/var/run/postgresql|||zerith||"},
    {"postgresql:///zerith?host=/tmp/pg&port=5433&user=bob", "/tmp/pg|5433|bob|zerith||"},
    {"postgresql://", "|||||"},
    {"postgresql://10.20.0.5/zerith?application_name=field%20laptop&connect_timeout=10",
     "10.20.0.5|||zerith||application_name=field laptop,connect_timeout=10"},
    {"postgresql://db/zerith?ssl=true", "db|||zerith||sslmode=require"},
    {"postgresql://db/zerith?service=plant", "db|||zerith|plant|"},
    {"service=plant-register", "||||plant-register|"},
    {"service=plant.register_2", "||||plant.register_2|"},
    // Quotes, spaces and '=' are the value's own: quoted when passed on, never a new setting.
    {"postgresql://db/zerith?application_name=x%27%20dbname%3Dother", "db|||zerith||application_name=x' dbname=other"},
    {"postgresql://db/zerith?options=-c%20search_path%3Dplant", "db|||zerith||options=-c search_path=plant"},
    // A file of passwords holds none itself, and libpq reads only one no one else may.
    {"postgresql://db/zerith?passfile=/home/alice/.pgpass-plant", "db|||zerith||passfile=/home/alice/.pgpass-plant"},
};

// Addresses that are refused, with what is wrong with them.
const AddressCase RefusedAddresses[] = {
    {"postgresql://alice:secret@db/zerith", "a password is never given in the address"},
    {"postgresql://alice:@db/zerith", "a password is never given in the address"},
    {"postgresql://db/zerith?password=secret", "a password is never given in the address"},
    {"postgresql://db/zerith?sslpassword=secret", "the password of a key is never given"},
    {"postgresql://db/zerith?application_name=x;password=y", "the value of application_name holds a ';'"},
    {"postgresql://db/zerith?application_name=x%3Bdbname%3Dother%3Buser%3Dadmin",
     "the value of application_name holds a ';'"},
    {"postgresql://db/zerith?sslrootcert=/etc/ca.pem;sslmode=disable", "the value of sslrootcert holds a ';'"},
    {"service=plant;sslmode=disable;dbname=other;user=admin;host=evil.example",
     "a service is named service=NAME alone"},
    {"service=plant dbname=other", "a service is named service=NAME alone"},
    {"service=", "a service is named service=NAME alone"},
    {"service=../plant", "a service is named service=NAME alone"},
    {"postgresql://db/zerith?service=plant%3Bdbname%3Dother", "a service's name is letters"},
    {"postgresql://db/zerith?dbname=other", "the address gives dbname twice"},
    {"postgresql://alice@db/zerith?user=admin", "the address gives user twice"},
    {"postgresql://db:5432/zerith?port=5433", "the address gives port twice"},
    {"postgresql://db/zerith?host=evil.example", "the address gives host twice"},
    {"postgresql://db/zerith?sslmode=require&sslmode=disable", "the address gives sslmode twice"},
    {"postgresql://db/zerith?sslmode=require&ssl=true", "the address gives sslmode twice"},
    {"postgresql://db/zerith?sslmode=off",
     "sslmode takes disable, allow, prefer, require, verify-ca, verify-full, not off"},
    {"postgresql://db/zerith?connect_timeout=ten", "connect_timeout takes a whole number"},
    {"postgresql://db/zerith?ssl=false", "ssl takes only true"},
    {"postgresql://db/zerith?replication=database", "a replication connection"},
    {"postgresql://db/zerith?client_encoding=LATIN1", "the program always speaks UTF-8"},
    {"postgresql://db/zerith?frobnicate=1", "frobnicate is no connection setting libpq knows"},
    {"postgresql://db1,db2/zerith", "the address names several servers (db1,db2)"},
    {"postgresql://db1:5432,db2:5433/zerith", "the address names several servers"},
    {"postgresql://db%2Cevil.example/zerith", "the address names several servers (db,evil.example)"},
    {"postgresql:///zerith?host=db1,db2", "the address names several servers (db1,db2)"},
    {"postgresql://db:port/zerith", "the port is no number from 1 to 65535: port"},
    {"postgresql://db:99999/zerith", "the port is no number from 1 to 65535: 99999"},
    {"postgresql://db:/zerith", "the port is no number from 1 to 65535"},
    {"postgresql://::1/zerith", "an IPv6 address is written in brackets"},
    {"postgresql://[::1/zerith", "the IPv6 address has no closing ]"},
    {"postgresql://[db.example]/zerith", "[db.example] is no IPv6 address"},
    {"postgresql://[::1]x/zerith", "only a :port may follow the IPv6 address"},
    {"postgresql://db$x/zerith", "db$x is no server's name, address or socket folder"},
    {"postgresql://db/zer%zzith", "the database's name holds a % that is not followed by two hexadecimal digits"},
    {"postgresql://db/zerith%", "the database's name holds a % that is not followed"},
    {"postgresql://db/zerith%00", "the database's name holds %00"},
    {"postgresql://db/zerith%0Aother", "the database's name holds a control character"},
    {"postgresql://db/zerith%FF", "the database's name is not UTF-8 text"},
    {"postgresql://al%0Dice@db/zerith", "the user's name holds a control character"},
    {"postgresql://db/zer ith", "the address holds a space or a control character"},
    {"postgresql://a@b@db/zerith", "the address holds more than one @"},
    {"postgresql://db?application_name=me@work", "the setting application_name=me@work holds a second = or an @"},
    {"postgresql://db/zerith?application_name", "the setting application_name has no =value"},
    {"postgresql://db/zerith?application_name=a=b", "the setting application_name=a=b holds a second ="},
    {"postgresql://db/zerith?application_name=", "application_name is given no value"},
    {"PostgreSQL://db/zerith", "a server's address begins postgresql:// or postgres://"},
    {"pgsql://db/zerith", "a server's address begins postgresql:// or postgres://"},
    {"host=db dbname=zerith user=alice", "a key=value connection string is not taken"},
    {"dbname = zerith", "a key=value connection string is not taken"},
};

} // namespace

TEST(ServerAddress, EachPartIsReadAsLibpqReadsIt)
{
    for (const AddressCase &c : GoodAddresses) {
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(parsed(address), QString::fromUtf8(c.gives)) << c.address;
    }
    EXPECT_EQ(parsed(QStringLiteral("registers/plant.sqlite")),
              QStringLiteral("file ") + QDir::current().absoluteFilePath(QStringLiteral("registers/plant.sqlite")));
}

TEST(ServerAddress, AnAddressThatSaysMoreThanItShowsIsRefusedWithWhatIsWrong)
{
    for (const AddressCase &c : RefusedAddresses) {
        const QString gives = parsed(QString::fromUtf8(c.address));
        EXPECT_TRUE(gives.startsWith(QStringLiteral("refused: ") + QString::fromUtf8(c.gives)))
            << c.address << "\n  gives: " << gives.toStdString();
        EXPECT_FALSE(gives.contains(QLatin1String("secret"))) << c.address;
    }
}

namespace {

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

CliRun cli(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(Cli, arguments);
    CliRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("zerith-cli did not finish");
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// An environment variable set for the test, and put back after it.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QString &value)
        : m_name(name)
        , m_before(qgetenv(name))
        , m_was(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedVariable() { m_was ? qputenv(m_name, m_before) : qunsetenv(m_name); }

private:
    const char *m_name;
    QByteArray m_before;
    bool m_was;
};

class ServerAddressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        // A second database and a role of power that a smuggled setting would reach.
        ASSERT_TRUE(server.createDatabase(QStringLiteral("other")));
        ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE mallory LOGIN SUPERUSER")), QString());
    }

    // A service file of the test's with one service, "plant", and an environment that uses it.
    QProcessEnvironment withService(const QString &lines)
    {
        const QString services = dir.filePath(QStringLiteral("pg_service.conf"));
        writeAll(services,
                 (QStringLiteral("[plant]\nhost=%1\nport=%2\n").arg(server.socketFolder()).arg(server.port()) + lines)
                     .toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGSERVICEFILE"), services);
        return environment;
    }

    // Whether a register was made in the database.
    bool holdsRegister(const QString &database) const
    {
        return server.sql(QStringLiteral("SELECT to_regclass('register_info') IS NOT NULL"), database)
               == QLatin1String("t");
    }

    PostgresServer server;
    QTemporaryDir dir;
};

std::unique_ptr<ProbeRegister> opened(const RegisterLocation &location)
{
    Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(location);
    EXPECT_TRUE(opened.ok()) << (opened ? std::string() : opened.failure().causeText().toStdString());
    return opened ? std::move(opened).value() : nullptr;
}

} // namespace

// Addresses that would, if their settings were passed on as Qt's driver splits them, reach
// another database as another role: each is refused before any connection is made, and
// neither database gets a register.
TEST_F(ServerAddressTest, AHostileAddressReachesNoOtherDatabaseOrRole)
{
    const QString own = server.uri();
    const QProcessEnvironment services = withService(QStringLiteral("dbname=zerith\nuser=postgres\n"));
    const QStringList hostile {
        own + QStringLiteral("&application_name=x;dbname=other;user=mallory"),
        own + QStringLiteral("&application_name=x%3Bdbname%3Dother%3Buser%3Dmallory"),
        own + QStringLiteral("&connect_timeout=10;dbname=other"),
        own + QStringLiteral("&dbname=other&user=mallory"),
        QStringLiteral("service=plant;dbname=other;user=mallory;sslmode=disable"),
        QStringLiteral("postgresql://postgres@/zerith?service=plant%3Bdbname%3Dother"),
    };
    for (const QString &address : hostile) {
        const CliRun init = cli(
            {QStringLiteral("register"), QStringLiteral("init"), QStringLiteral("--register"), address}, services);
        EXPECT_EQ(init.code, 1) << address.toStdString() << "\n" << init.out.toStdString();
        EXPECT_TRUE(init.err.contains(QLatin1String("Cause: this names no register: "))) << init.err.toStdString();
    }
    EXPECT_FALSE(holdsRegister(QStringLiteral("other")));
    EXPECT_FALSE(holdsRegister(QStringLiteral("zerith")));

    // A location made by a program rather than read from an address is held to the same: a
    // value with ';' never reaches the driver.
    RegisterLocation made = *parseRegisterLocation(own);
    made.parameters.append({QStringLiteral("application_name"), QStringLiteral("x;dbname=other;user=mallory")});
    const Result<std::unique_ptr<ProbeRegister>> refused = ProbeRegister::open(made);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().cause, RegisterProblem::BadLocation);
    made.parameters = {{QStringLiteral("dbname"), QStringLiteral("other")}};
    EXPECT_EQ(ProbeRegister::open(made).failure().cause, RegisterProblem::BadLocation);
    EXPECT_FALSE(holdsRegister(QStringLiteral("other")));

    // What may be in a value or a name (quotes, spaces, '=', and ';' in a database's name,
    // which the driver quotes itself) stays in it: the register is where the address says.
    ASSERT_EQ(server.sql(QStringLiteral("CREATE DATABASE \"plant; dbname=other user=mallory\"")), QString());
    const QString odd
        = QStringLiteral("postgresql://postgres@/plant%3B%20dbname%3Dother%20user%3Dmallory?host=%1&port=%2"
                         "&application_name=x%27%20dbname%3Dother%20user%3Dmallory%20%5C")
              .arg(server.socketFolder())
              .arg(server.port());
    const std::unique_ptr<ProbeRegister> reg = opened(*parseRegisterLocation(odd));
    ASSERT_TRUE(reg);
    ASSERT_TRUE(reg->location().connection.has_value());
    EXPECT_EQ(reg->location().connection->database, QStringLiteral("plant; dbname=other user=mallory"));
    EXPECT_EQ(reg->location().connection->sessionRole, QStringLiteral("postgres"));
    EXPECT_EQ(server.sql(QStringLiteral("SELECT usename || ' ' || datname FROM pg_stat_activity WHERE application_name "
                                        "= 'x'' dbname=other user=mallory \\'")),
              QStringLiteral("postgres plant; dbname=other user=mallory"));
    EXPECT_FALSE(holdsRegister(QStringLiteral("other")));
}

// Once connected, the register is named as the server says it is: the database, the role (and
// the role it acts as), the server's address and port or the local socket, and whether TLS is
// used; the copy's report and every message name it so. Before, what the address asks for.
TEST_F(ServerAddressTest, TheRegisterIsNamedAsTheServerSaysItIsConnected)
{
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE alice LOGIN; CREATE ROLE plant_admin SUPERUSER; GRANT plant_admin "
                                        "TO alice")),
              QString());
    const QString socket
        = QStringLiteral(" on the local socket in %1 port %2").arg(server.socketFolder()).arg(server.port());
    {
        const RegisterLocation address = *parseRegisterLocation(server.uri());
        EXPECT_EQ(address.displayName(), QStringLiteral("PostgreSQL zerith") + socket + QStringLiteral(" as postgres"));
        const std::unique_ptr<ProbeRegister> reg = opened(address);
        ASSERT_TRUE(reg);
        EXPECT_EQ(reg->location().displayName(),
                  QStringLiteral("PostgreSQL zerith") + socket + QStringLiteral(" as postgres, without TLS"));
    }
    {
        const std::unique_ptr<ProbeRegister> reg = opened(*parseRegisterLocation(
            server.uri(QStringLiteral("alice")) + QStringLiteral("&options=-c%20role%3Dplant_admin")));
        ASSERT_TRUE(reg);
        EXPECT_EQ(reg->location().displayName(),
                  QStringLiteral("PostgreSQL zerith") + socket
                      + QStringLiteral(" as alice (acting as plant_admin), without TLS"));
    }

    // A service names what the address does not: the copy's report says where it went.
    const QProcessEnvironment services = withService(QStringLiteral("dbname=other\nuser=mallory\n"));
    const QString file = dir.filePath(QStringLiteral("mine.sqlite"));
    const QString download = writeDataFile(dir.filePath(QStringLiteral("d.txt")),
                                           {block(QStringLiteral("TANK-01"), QDate(2026, 1, 1), 5)});
    ASSERT_EQ(cli({QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"), file, download},
                  services)
                  .code,
              0);
    const CliRun copied = cli({QStringLiteral("register"), QStringLiteral("copy"), QStringLiteral("--from"), file,
                               QStringLiteral("--to"), QStringLiteral("service=plant")},
                              services);
    EXPECT_EQ(copied.code, 0) << copied.err.toStdString();
    EXPECT_TRUE(
        copied.out.startsWith(QStringLiteral("Copied into PostgreSQL other on a local socket port %1 as mallory, "
                                             "without TLS (service plant): ")
                                  .arg(server.port())))
        << copied.out.toStdString();

    // Over the network with TLS.
    ASSERT_TRUE(server.serveTls()) << server.failure().toStdString();
    const std::unique_ptr<ProbeRegister> reg
        = opened(*parseRegisterLocation(server.tcpUri(QStringLiteral("sslmode=require"))));
    ASSERT_TRUE(reg);
    EXPECT_TRUE(reg->location().displayName().startsWith(
        QStringLiteral("PostgreSQL zerith on localhost (127.0.0.1) port %1 as postgres, with TLS (TLSv1.")
            .arg(server.port())))
        << reg->location().displayName().toStdString();
}

// Why a login failed, named: a password refused is not a server out of reach.
TEST_F(ServerAddressTest, ALoginThatFailsSaysWhy)
{
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE dora LOGIN PASSWORD 'right'; CREATE ROLE nologin")), QString());
    ASSERT_TRUE(server.requirePasswordOf(QStringLiteral("dora")));
    ScopedVariable noPasswordFile("PGPASSFILE", dir.filePath(QStringLiteral("none")));
    ScopedVariable wrongPassword("PGPASSWORD", QStringLiteral("wrong"));
    struct LoginCase
    {
        QString address;
        RegisterProblem cause;
        QString says;
    };
    const QList<LoginCase> cases {
        {server.uri(QStringLiteral("dora")), RegisterProblem::PasswordRefused,
         QStringLiteral("the database server refused the password: password authentication failed for user \"dora\"")},
        {server.uri(QStringLiteral("nobody")), RegisterProblem::LoginRefused,
         QStringLiteral("the database server refused the login: role \"nobody\" does not exist")},
        {server.uri(QStringLiteral("nologin")), RegisterProblem::LoginRefused,
         QStringLiteral("the database server refused the login: role \"nologin\" is not permitted to log in")},
        {server.uri(QStringLiteral("postgres"), QStringLiteral("nowhere")), RegisterProblem::NoSuchRegister,
         QStringLiteral("there is no such register: database \"nowhere\" does not exist")},
        {QStringLiteral("postgresql://postgres@/zerith?host=%1&port=1").arg(dir.path()), RegisterProblem::CannotConnect,
         QStringLiteral("the database server could not be reached: connection to server on socket")},
    };
    for (const LoginCase &c : cases) {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(*parseRegisterLocation(c.address));
        ASSERT_FALSE(opened.ok()) << c.address.toStdString();
        EXPECT_EQ(opened.failure().cause, c.cause) << opened.failure().causeText().toStdString();
        EXPECT_TRUE(opened.failure().causeText().startsWith(c.says)) << opened.failure().causeText().toStdString();
    }
}

// A password typed for a register: its text overwritten as soon as the register takes it,
// lent to the driver only while it connects, and overwritten when the register closes; the
// process is not dumpable in between, and is again after.
TEST_F(ServerAddressTest, ATypedPasswordIsHeldOnlyWhileTheRegisterIsOpenAndThenWiped)
{
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE dora LOGIN SUPERUSER PASSWORD 'pa;ss word''s \\x'")), QString());
    ASSERT_TRUE(server.requirePasswordOf(QStringLiteral("dora")));
    ScopedVariable noPasswordFile("PGPASSFILE", dir.filePath(QStringLiteral("none")));
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    ASSERT_NE(dumpable, 0) << "the test needs a dumpable process to see the change";

    RegisterLocation location = *parseRegisterLocation(server.uri(QStringLiteral("dora")));
    ASSERT_EQ(ProbeRegister::open(location).failure().cause, RegisterProblem::PasswordNeeded);

    QString typed = QString::fromUtf8("pa;ss word's \\x");
    const QString sharingTyped = typed; // the same storage, as a dialog's copy would be
    location.password = SessionPassword::take(typed);
    ASSERT_TRUE(location.password);
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_EQ(sharingTyped, QString(sharingTyped.size(), QChar(0))) << "the typed text is overwritten";
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);

    QString sharingHeld;
    {
        std::unique_ptr<ProbeRegister> reg = opened(location);
        ASSERT_TRUE(reg);
        location.password.reset();
        EXPECT_TRUE(reg->location().displayName().contains(QLatin1String(" as dora, without TLS")));
        // The driver keeps no copy: each connection's password is empty again.
        for (const QString &name : QSqlDatabase::connectionNames())
            EXPECT_TRUE(QSqlDatabase::database(name, false).password().isEmpty()) << name.toStdString();
        EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        // A connection made again (the server restarted) is lent the password again.
        ASSERT_TRUE(server.stopAtOnce());
        ASSERT_TRUE(server.start());
        EXPECT_TRUE(reg->probes(QDate(2030, 1, 1)).ok());
        for (const QString &name : QSqlDatabase::connectionNames())
            EXPECT_TRUE(QSqlDatabase::database(name, false).password().isEmpty()) << name.toStdString();
        sharingHeld = reg->location().password->text();
        EXPECT_EQ(sharingHeld, QStringLiteral("pa;ss word's \\x"));
    }
    EXPECT_EQ(sharingHeld, QString(sharingHeld.size(), QChar(0))) << "the held password is overwritten";
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), dumpable);

    // Bytes typed at a terminal are overwritten once taken.
    char bytes[] = "pa;ss";
    const std::shared_ptr<const SessionPassword> fromTerminal = SessionPassword::takeBytes(bytes, 5);
    ASSERT_TRUE(fromTerminal);
    EXPECT_EQ(fromTerminal->text(), QStringLiteral("pa;ss"));
    EXPECT_EQ(QByteArray(bytes, 5), QByteArray(5, '\0'));
}
