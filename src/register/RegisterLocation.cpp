#include "register/RegisterLocation.h"

#include "register/RegisterProblem.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace zerith {

namespace {

// A name from an address or a server as a line shows it: a control character (which would
// start a new line, or drive a terminal) as U+FFFD.
QString shownName(QString name)
{
    // Works on UTF-16 units: C0 controls (below 0x20), DEL (0x7f) and the C1 range 0x80 to 0x9f
    // are replaced, and every other character is kept as it is.
    for (QChar &c : name)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
            c = QChar(QChar::ReplacementCharacter);
    return name;
}

// "zerith on db.plant.example port 5433 as alice", as the address asks for it.
QString addressName(const RegisterLocation &location)
{
    // An empty database reads "the default database". For example, database "zerith", host
    // "db.example", port 5433 and user "ops" give "zerith on db.example port 5433 as ops".
    QString name = location.database.isEmpty() ? QStringLiteral("the default database") : shownName(location.database);
    // A port of 0 means none was given, so no port text is added.
    const QString port = location.port > 0 ? QStringLiteral(" port %1").arg(location.port) : QString();
    // A host beginning with '/' is the socket folder; with no host but a port, only the port
    // follows, e.g. "the default database port 5433".
    if (location.host.startsWith(u'/'))
        name += QStringLiteral(" on the local socket in ") + shownName(location.host) + port;
    else if (!location.host.isEmpty())
        name += QStringLiteral(" on ") + shownName(location.host) + port;
    else if (!port.isEmpty())
        name += port;
    // The user is named only when the address gave one; otherwise no role appears.
    if (!location.user.isEmpty())
        name += QStringLiteral(" as ") + shownName(location.user);
    return name;
}

// "zerith on db.plant.example (10.20.0.5) port 5432 as alice, with TLS (TLSv1.3)", as the
// server says it is.
QString connectionName(const RegisterLocation &location, const ServerConnection &connection)
{
    // Every part except the socket folder and the host's name comes from the server's report; the
    // port is always named because the server always gives one.
    QString name = shownName(connection.database);
    const QString port = QStringLiteral(" port %1").arg(connection.port);
    // An empty serverAddress means a local socket. The server does not report the folder, so it is
    // taken from the address, and only when the address's host is a path.
    if (connection.serverAddress.isEmpty()) {
        // A local socket: its folder is the client's to know, from the address when it names it.
        name += location.host.startsWith(u'/') ? QStringLiteral(" on the local socket in ") + shownName(location.host)
                                               : QStringLiteral(" on a local socket");
    } else {
        const QString named = location.host.isEmpty() || location.host.startsWith(u'/')
                                      || location.host.compare(connection.serverAddress, Qt::CaseInsensitive) == 0
                                  ? QString()
                                  : shownName(location.host) + QStringLiteral(" (");
        name += QStringLiteral(" on ") + named + shownName(connection.serverAddress)
                + (named.isEmpty() ? QString() : QStringLiteral(")"));
    }
    // sessionRole is always named; currentRole is added only when the register is used under a
    // different role.
    name += port + QStringLiteral(" as ") + shownName(connection.sessionRole);
    if (connection.currentRole != connection.sessionRole)
        name += QStringLiteral(" (acting as %1)").arg(shownName(connection.currentRole));
    // A missing tlsVersion still says TLS is used, just without the version in parentheses.
    if (connection.tls)
        name += connection.tlsVersion.isEmpty()
                    ? QStringLiteral(", with TLS")
                    : QStringLiteral(", with TLS (%1)").arg(shownName(connection.tlsVersion));
    else
        name += QStringLiteral(", without TLS");
    return name;
}

} // namespace

QString RegisterLocation::displayName() const
{
    // An SQLite location is named by its path alone, with the platform's separators.
    if (kind == Kind::SqliteFile)
        return QDir::toNativeSeparators(path);
    QString name = QStringLiteral("PostgreSQL ");
    // Once connected, the server's report is used instead of the address. A location that gives a
    // service but no database, host or user is named "PostgreSQL service NAME" and returns early,
    // so the service suffix below is not added a second time.
    if (connection)
        name += connectionName(*this, *connection);
    else if (!service.isEmpty() && database.isEmpty() && host.isEmpty() && user.isEmpty())
        return name + QStringLiteral("service ") + shownName(service);
    else
        name += addressName(*this);
    // Any service follows in parentheses, e.g. "PostgreSQL zerith on db.example (service plant)".
    if (!service.isEmpty())
        name += QStringLiteral(" (service %1)").arg(shownName(service));
    return name;
}

QString defaultRegisterPath()
{
    // XDG_DATA_HOME counts only when it is set to an absolute path; an empty or relative value
    // falls back to ~/.local/share under the home folder.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/zerith/register.sqlite");
}

namespace {

Failure refused(const QString &text, const QString &why)
{
    // Every refusal in this file is a RegisterProblem::BadLocation carrying the whole text as
    // given and the reason.
    return failureOf(RegisterProblem::BadLocation, text, why);
}

// Shared by a user:password before the '@' and by a password= setting, so both are refused with
// the same words.
const QString NoPassword
    = QStringLiteral("a password is never given in the address: use ~/.pgpass or let the program ask for it");

// What a parameter's value may be: any text, a number of seconds or a count, or one of a
// few words.
enum class ValueKind { Text, Number, Words };

struct PassedParameter
{
    // Matched exactly, case included, against a setting's decoded name.
    const char *key;
    // Chooses which test checkValue applies to the value.
    ValueKind kind;
    const char *words; // for ValueKind::Words: the words, separated by '|'
};

// The libpq connection parameters an address may give besides its server, port, user,
// database and service, passed on to libpq as they are. The words are checked here, so that
// a mistyped sslmode is said before any connection is tried.
constexpr PassedParameter PassedParameters[] = {
    {"application_name", ValueKind::Text, nullptr},
    {"channel_binding", ValueKind::Words, "disable|prefer|require"},
    {"connect_timeout", ValueKind::Number, nullptr},
    {"gssdelegation", ValueKind::Words, "0|1"},
    {"gssencmode", ValueKind::Words, "disable|prefer|require"},
    {"gsslib", ValueKind::Text, nullptr},
    {"hostaddr", ValueKind::Text, nullptr},
    {"keepalives", ValueKind::Words, "0|1"},
    {"keepalives_count", ValueKind::Number, nullptr},
    {"keepalives_idle", ValueKind::Number, nullptr},
    {"keepalives_interval", ValueKind::Number, nullptr},
    {"krbsrvname", ValueKind::Text, nullptr},
    {"load_balance_hosts", ValueKind::Words, "disable|random"},
    {"options", ValueKind::Text, nullptr},
    {"passfile", ValueKind::Text, nullptr},
    {"require_auth", ValueKind::Text, nullptr},
    {"requirepeer", ValueKind::Text, nullptr},
    {"ssl_max_protocol_version", ValueKind::Words, "TLSv1|TLSv1.1|TLSv1.2|TLSv1.3"},
    {"ssl_min_protocol_version", ValueKind::Words, "TLSv1|TLSv1.1|TLSv1.2|TLSv1.3"},
    {"sslcert", ValueKind::Text, nullptr},
    {"sslcertmode", ValueKind::Words, "disable|allow|require"},
    {"sslcompression", ValueKind::Words, "0|1"},
    {"sslcrl", ValueKind::Text, nullptr},
    {"sslcrldir", ValueKind::Text, nullptr},
    {"sslkey", ValueKind::Text, nullptr},
    {"sslmode", ValueKind::Words, "disable|allow|prefer|require|verify-ca|verify-full"},
    {"sslnegotiation", ValueKind::Words, "postgres|direct"},
    {"sslrootcert", ValueKind::Text, nullptr},
    {"sslsni", ValueKind::Words, "0|1"},
    {"target_session_attrs", ValueKind::Words, "any|read-write|read-only|primary|standby|prefer-standby"},
    {"tcp_user_timeout", ValueKind::Number, nullptr},
};

// libpq's parameters an address may not give, and why.
struct RefusedParameter
{
    // Compared exactly with the setting's name, after ssl has been turned into sslmode.
    const char *key;
    // Shown to the user as the reason for the refusal.
    const char *why;
};

// parseUri consults this before the passed-parameter table, so each name here is refused with its
// own reason.
const RefusedParameter RefusedParameters[] = {
    {"sslpassword", "the password of a key is never given in the address: libpq asks for it, or the key is kept "
                    "without one"},
    {"replication", "a replication connection cannot read or write the register"},
    {"client_encoding", "the program always speaks UTF-8 with the server"},
    {"fallback_application_name", "the program names itself to the server: give application_name instead"},
    {"requiressl", "requiressl is no longer used: give sslmode=require"},
};

// Linear search of the static table. The returned pointer stays valid for the program's life; a
// name not listed gives nullptr.
const PassedParameter *passedParameter(const QString &key)
{
    for (const PassedParameter &parameter : PassedParameters)
        if (key == QLatin1String(parameter.key))
            return &parameter;
    return nullptr;
}

// Gives the reason for a refused name, or nullptr when the name is not refused.
const char *refusal(const QString &key)
{
    for (const RefusedParameter &parameter : RefusedParameters)
        if (key == QLatin1String(parameter.key))
            return parameter.why;
    return nullptr;
}

// Every keyword of libpq's key=value connection strings (for telling one from a file's name).
bool isLibpqKeyword(const QString &key)
{
    // The keywords that have fields or handling of their own and so appear in neither table.
    static const QStringList others {QStringLiteral("host"), QStringLiteral("port"),     QStringLiteral("dbname"),
                                     QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("service"),
                                     QStringLiteral("ssl")};
    // Tells a string like "host=db dbname=x" from a file whose name holds '='. "notes=1.sqlite" is
    // still a file, because notes is no keyword.
    return passedParameter(key) || refusal(key) || others.contains(key);
}

bool isControl(QChar c)
{
    // The same test shownName applies: C0 controls, DEL and C1 controls.
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f);
}

bool hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isControl);
}

// A part of an address with its %XX sequences decoded (as libpq decodes every part), read as
// UTF-8; `what` names the part for the refusal.
Result<QString> decoded(const QString &text, QStringView part, const QString &what)
{
    // Works on the UTF-8 bytes so that %XX sequences forming one multi-byte character, such as
    // %C3%A9 for é, are joined before the whole is decoded. Unencoded non-ASCII text passes
    // through as its own bytes.
    const QByteArray raw = part.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes += raw[i];
            continue;
        }
        // mid gives fewer than two bytes at the end of the text, so "abc%4" is refused. The
        // isxdigit test comes first because toInt alone would also take a sign or spaces.
        const QByteArray digits = raw.mid(i + 1, 2);
        bool ok = digits.size() == 2 && std::isxdigit(uchar(digits[0])) && std::isxdigit(uchar(digits[1]));
        const int value = ok ? digits.toInt(&ok, 16) : 0;
        if (!ok)
            return refused(text, what
                                     + QStringLiteral(" holds a % that is not followed by two hexadecimal digits "
                                                      "(a % itself is written %25)"));
        if (value == 0)
            return refused(text, what + QStringLiteral(" holds %00, which no name or setting may hold"));
        bytes += char(value);
        // Together with the loop's ++i, this moves past both hexadecimal digits.
        i += 2;
    }
    // A lone byte such as %FF forms no UTF-8 character and is refused here.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString result = utf8(bytes);
    if (utf8.hasError())
        return refused(text, QStringLiteral("%1 is not UTF-8 text once decoded").arg(what));
    // Controls are tested after decoding, so an encoded line break such as %0A is caught too.
    if (hasControl(result))
        return refused(text, QStringLiteral("%1 holds a control character").arg(what));
    return result;
}

bool isHostName(QStringView host)
{
    // Allows only ASCII letters, digits, '.', '-' and '_'. It is true for an empty view, which
    // isServiceName excludes on its own.
    return std::all_of(host.begin(), host.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
               || c == u'-' || c == u'_';
    });
}

// An IPv6 address as libpq takes it (hexadecimal groups, colons, an IPv4 end), with a zone
// ("%eth0") after it.
bool isIpv6Address(QStringView host)
{
    // The zone is what follows the first '%', which has already been decoded from %25, e.g.
    // "fe80::1%eth0"; the zone's characters must pass isHostName.
    const qsizetype zone = host.indexOf(u'%');
    const QStringView address = zone < 0 ? host : host.left(zone);
    // A colon is required, so a hexadecimal-only name such as "cafe" is not taken for IPv6. The
    // test looks only at characters, not at the count or length of the groups.
    if (address.isEmpty() || !address.contains(u':') || (zone >= 0 && !isHostName(host.mid(zone + 1))))
        return false;
    return std::all_of(address.begin(), address.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u':'
               || c == u'.';
    });
}

// A server named by the address or its host parameter: a host name, an IPv4 address, an IPv6
// address (`bracketed` in the URI's server part, bare in a parameter) or a socket folder.
Result<void> checkHost(const QString &text, const QString &host, bool bracketed)
{
    // Checked here as well because a host= setting reaches this function without passing
    // parseUri's comma test on the server part.
    if (host.contains(u','))
        return refused(text, QStringLiteral("the address names several servers (%1): name one, or list them in a "
                                            "service file (service=NAME)")
                                 .arg(shownName(host)));
    // Inside brackets only an IPv6 address is taken, never a name or a path.
    if (bracketed) {
        if (!isIpv6Address(host))
            return refused(text, QStringLiteral("[%1] is no IPv6 address").arg(shownName(host)));
        return {};
    }
    // A bare IPv6 address can arrive only from host=, since parseUri takes an unbracketed server's
    // first ':' for the port. A path must be absolute.
    if (host.startsWith(u'/') || isHostName(host) || isIpv6Address(host))
        return {};
    return refused(text, QStringLiteral("%1 is no server's name, address or socket folder").arg(shownName(host)));
}

Result<int> portNumber(const QString &text, const QString &port)
{
    // Every character must be a digit before toInt runs, and a number too large for int makes
    // toInt fail, so "99999999999" is refused as no port.
    bool ok = !port.isEmpty() && std::all_of(port.begin(), port.end(), [](QChar c) { return c.isDigit(); });
    const int number = ok ? port.toInt(&ok) : 0;
    // The comma test comes before the range test, so "5432,5433" gets its own message rather than
    // "no number".
    if (port.contains(u','))
        return refused(text, QStringLiteral("the address names several ports (%1): name one, or list the servers in a "
                                            "service file (service=NAME)")
                                 .arg(shownName(port)));
    // For example, "5432" passes, while "0", "65536" and an empty port are refused.
    if (!ok || number < 1 || number > 65535)
        return refused(text, QStringLiteral("the port is no number from 1 to 65535: %1").arg(shownName(port)));
    return number;
}

// The service of "service=NAME": letters, digits, '_', '-' and '.'.
bool isServiceName(QStringView name)
{
    // Non-empty, and made of the same characters as a host name.
    return !name.isEmpty() && isHostName(name);
}

// A value given to a parameter: never one with ';' (Qt's driver ends a parameter there),
// and of the kind the parameter takes.
Result<void> checkValue(const QString &text, const QString &key, const QString &value)
{
    // An empty value such as "sslmode=" is refused for every key.
    if (value.isEmpty())
        return refused(text, QStringLiteral("%1 is given no value").arg(key));
    // parseUri also tests the raw value; this test catches a ';' that decoding made from %3B.
    if (value.contains(u';'))
        return refused(text, QStringLiteral("the value of %1 holds a ';', which no setting the program passes on may "
                                            "hold")
                                 .arg(key));
    const PassedParameter *parameter = passedParameter(key);
    // A key outside PassedParameters has no kind to test, so it passes after the two tests above.
    if (!parameter)
        return {};
    switch (parameter->kind) {
    case ValueKind::Text:
        return {};
    case ValueKind::Number:
        // Only ASCII digits are accepted; no range is applied here.
        if (!std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return refused(text, QStringLiteral("%1 takes a whole number, not %2").arg(key, shownName(value)));
        return {};
    case ValueKind::Words: {
        // Words match exactly, case included: sslmode=Require is refused, and the message lists
        // the allowed words joined by commas.
        const QStringList words = QString::fromLatin1(parameter->words).split(u'|');
        if (!words.contains(value))
            return refused(
                text,
                QStringLiteral("%1 takes %2, not %3").arg(key, words.join(QStringLiteral(", ")), shownName(value)));
        return {};
    }
    }
    // Not reached for any listed kind; it keeps every path returning a value.
    return {};
}

// postgresql://[user@][host][:port][/database][?name=value&...], each part percent-decoded.
Result<RegisterLocation> parseUri(const QString &text, qsizetype prefixLength)
{
    // Fields the address leaves out stay empty (port 0).
    RegisterLocation location;
    location.kind = RegisterLocation::Kind::Postgres;
    const QStringView rest = QStringView(text).mid(prefixLength);
    const qsizetype question = rest.indexOf(u'?');
    const QStringView beforeQuery = question < 0 ? rest : rest.left(question);
    const qsizetype slash = beforeQuery.indexOf(u'/');
    const QStringView authority = slash < 0 ? beforeQuery : beforeQuery.left(slash);

    // The user: before the '@' (the password after a ':' there is refused).
    QStringView server = authority;
    // The first '@' splits the user from the server, so any '@' left in the server means there
    // were two.
    if (const qsizetype at = authority.indexOf(u'@'); at >= 0) {
        const QStringView user = authority.left(at);
        server = authority.mid(at + 1);
        if (server.contains(u'@'))
            return refused(text, QStringLiteral("the address holds more than one @ before its database: an @ in a "
                                                "user's name is written %40"));
        // A ':' in the raw user part means a password follows it, and it is refused before
        // anything is decoded.
        if (user.contains(u':'))
            return refused(text, NoPassword);
        const Result<QString> name = decoded(text, user, QStringLiteral("the user's name"));
        if (!name)
            return name.failure();
        location.user = *name;
    }

    // The server and its port: host[:port], or [IPv6][:port].
    if (server.contains(u','))
        return refused(text, QStringLiteral("the address names several servers (%1): name one, or list them in a "
                                            "service file (service=NAME)")
                                 .arg(shownName(server.toString())));
    // Without brackets or a ':', the whole server part is the host and no port was given.
    QStringView host = server;
    QStringView port;
    bool bracketed = false;
    bool hasPort = false;
    // In the bracketed form, the host lies between '[' and the first ']', and only nothing or
    // ":port" may follow. "[::1]:" sets hasPort with an empty port, which portNumber then refuses.
    if (server.startsWith(u'[')) {
        const qsizetype close = server.indexOf(u']');
        if (close < 0)
            return refused(text, QStringLiteral("the IPv6 address has no closing ]"));
        host = server.mid(1, close - 1);
        bracketed = true;
        const QStringView after = server.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':'))
            return refused(text, QStringLiteral("only a :port may follow the IPv6 address in brackets"));
        hasPort = !after.isEmpty();
        port = after.mid(1);
        if (host.isEmpty())
            return refused(text, QStringLiteral("the brackets hold no IPv6 address"));
    } else if (const qsizetype colon = server.indexOf(u':'); colon >= 0) {
        host = server.left(colon);
        port = server.mid(colon + 1);
        hasPort = true;
        if (port.contains(u':'))
            return refused(text, QStringLiteral("an IPv6 address is written in brackets: postgresql://[::1]/zerith"));
    }
    // An empty host is left unset. The host is decoded before it is checked, so "[fe80::1%25eth0]"
    // is checked as "fe80::1%eth0".
    if (!host.isEmpty()) {
        const Result<QString> name = decoded(text, host, QStringLiteral("the server's name"));
        if (!name)
            return name.failure();
        if (Result<void> checked = checkHost(text, *name, bracketed); !checked)
            return checked.failure();
        location.host = *name;
    }
    // hasPort tells "host:" (refused as an empty port) from no port at all. The port is decoded
    // before its digits are tested.
    if (hasPort) {
        const Result<QString> digits = decoded(text, port, QStringLiteral("the port"));
        if (!digits)
            return digits.failure();
        const Result<int> number = portNumber(text, *digits);
        if (!number)
            return number.failure();
        location.port = *number;
    }

    // The database: after the first '/'.
    if (slash >= 0) {
        const Result<QString> name = decoded(text, beforeQuery.mid(slash + 1), QStringLiteral("the database's name"));
        if (!name)
            return name.failure();
        location.database = *name;
    }

    // The parameters: name=value, separated by '&'.
    if (question < 0)
        return location;
    // Keys already taken from the query. once also refuses a key when givenBefore says the URI's
    // own user, server, port or database part already set it.
    QStringList seen;
    const auto once = [&](const QString &key, bool givenBefore) -> Result<void> {
        if (seen.contains(key) || givenBefore)
            return refused(text, QStringLiteral("the address gives %1 twice").arg(key));
        seen << key;
        return {};
    };
    // Empty pieces from "&&" or a trailing '&' are skipped; every other piece must hold '='.
    for (const QStringView pair : rest.mid(question + 1).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            return refused(text, QStringLiteral("the setting %1 has no =value").arg(shownName(pair.toString())));
        // The key is decoded before its value so that later messages can name it.
        const Result<QString> key = decoded(text, pair.left(equals), QStringLiteral("a setting's name"));
        if (!key)
            return key.failure();
        // Tested on the raw value so that the refusal names the key; checkValue repeats the test
        // after decoding for passed settings.
        if (pair.mid(equals + 1).contains(u';'))
            return refused(text, QStringLiteral("the value of %1 holds a ';', which no setting the program passes on "
                                                "may hold")
                                     .arg(shownName(*key)));
        // A second '=' or any '@' in a setting must be percent-encoded; a raw one is refused.
        if (pair.indexOf(u'=', equals + 1) >= 0 || pair.contains(u'@'))
            return refused(text, QStringLiteral("the setting ") + shownName(pair.toString())
                                     + QStringLiteral(" holds a second = or an @, which a value holds written as %3D "
                                                      "or %40"));
        Result<QString> value = decoded(text, pair.mid(equals + 1), QStringLiteral("the value of ") + *key);
        if (!value)
            return value.failure();
        QString name = *key;
        // As libpq takes it from JDBC's addresses.
        if (name == QLatin1String("ssl")) {
            // ssl=true becomes sslmode=require before the checks below, so
            // "ssl=true&sslmode=disable" is refused as giving sslmode twice.
            if (*value != QLatin1String("true"))
                return refused(text, QStringLiteral("ssl takes only true (sslmode says more)"));
            name = QStringLiteral("sslmode");
            value = QStringLiteral("require");
        }
        // password is not in RefusedParameters; it is tested by name here so that it shares the
        // NoPassword message.
        if (name == QLatin1String("password"))
            return refused(text, NoPassword);
        if (const char *why = refusal(name))
            return refused(text, QString::fromUtf8(why));
        // host= goes through checkHost as unbracketed, and it counts as a second host when the
        // URI's server part already named one.
        if (name == QLatin1String("host")) {
            if (Result<void> one = once(name, !location.host.isEmpty()); !one)
                return one.failure();
            if (Result<void> checked = checkHost(text, *value, false); !checked)
                return checked.failure();
            location.host = *value;
        } else if (name == QLatin1String("port")) {
            // A port from the URI (any value above 0) makes port= a duplicate.
            if (Result<void> one = once(name, location.port > 0); !one)
                return one.failure();
            const Result<int> number = portNumber(text, *value);
            if (!number)
                return number.failure();
            location.port = *number;
        } else if (name == QLatin1String("user")) {
            if (Result<void> one = once(name, !location.user.isEmpty()); !one)
                return one.failure();
            location.user = *value;
        } else if (name == QLatin1String("dbname")) {
            if (Result<void> one = once(name, !location.database.isEmpty()); !one)
                return one.failure();
            location.database = *value;
        } else if (name == QLatin1String("service")) {
            // service has no part of its own in the URI, so only a repeat within the query counts
            // as a duplicate; its name must pass isServiceName.
            if (Result<void> one = once(name, false); !one)
                return one.failure();
            if (!isServiceName(*value))
                return refused(
                    text,
                    QStringLiteral("a service's name is letters, digits, _, - and ., not %1").arg(shownName(*value)));
            location.service = *value;
        } else if (passedParameter(name)) {
            // Each passed setting may appear once, is checked against its kind, and is kept in the
            // order given.
            if (Result<void> one = once(name, false); !one)
                return one.failure();
            if (Result<void> checked = checkValue(text, name, *value); !checked)
                return checked.failure();
            location.parameters.append({name, *value});
        } else {
            // Any other name is refused, including a known one written in another case, such as
            // Host.
            return refused(text, QStringLiteral("%1 is no connection setting libpq knows").arg(shownName(name)));
        }
    }
    return location;
}

} // namespace

bool isPassedParameter(const QString &key)
{
    // True exactly for the keys in PassedParameters, the same set parseUri appends to parameters.
    return passedParameter(key) != nullptr;
}

Result<RegisterLocation> parseRegisterLocation(const QString &text)
{
    RegisterLocation location;
    // Outer whitespace is dropped for every kind of text, a file path included.
    const QString trimmed = text.trimmed();
    // An empty or all-space text names nothing and is refused.
    if (trimmed.isEmpty())
        return refused(text, QStringLiteral("no register was named"));
    // Both scheme spellings go to parseUri with the prefix's length, so the rest is read the same
    // way for each.
    for (const QLatin1String prefix : {QLatin1String("postgresql://"), QLatin1String("postgres://")})
        if (trimmed.startsWith(prefix)) {
            // Inner spaces and controls are refused in a URI only; a file path may hold spaces.
            if (std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace() || isControl(c); }))
                return refused(text, QStringLiteral("the address holds a space or a control character (a space in a "
                                                    "name or value is written %20)"));
            return parseUri(trimmed, prefix.size());
        }
    if (trimmed.startsWith(QLatin1String("service="))) {
        // 8 is the length of "service=". The name must be the whole rest, so "service=plant
        // host=db" is refused, because a space is no service character.
        const QStringView name = QStringView(trimmed).mid(8);
        if (!isServiceName(name))
            return refused(text, QStringLiteral("a service is named service=NAME alone, its name of letters, digits, "
                                                "_, - and . (the service file gives the rest)"));
        location.kind = RegisterLocation::Kind::Postgres;
        location.service = name.toString();
        return location;
    }
    // Texts that name a server some other way are not taken for a file of that name.
    const qsizetype scheme = trimmed.indexOf(QLatin1String("://"));
    if (scheme > 0 && std::all_of(trimmed.begin(), trimmed.begin() + scheme, [](QChar c) {
            return c.isLetterOrNumber() || c == u'+' || c == u'.' || c == u'-';
        }))
        return refused(text, QStringLiteral("a server's address begins postgresql:// or postgres://"));
    // The text before the first '=' decides. "host=db dbname=zerith" is refused, while
    // "run=3.sqlite" falls through as a file path, since run is no libpq keyword.
    if (const qsizetype equals = trimmed.indexOf(u'='); equals > 0 && isLibpqKeyword(trimmed.left(equals).trimmed()))
        return refused(text, QStringLiteral("a key=value connection string is not taken: name the server as "
                                            "postgresql://USER@HOST/DATABASE?... or service=NAME"));
    // A relative path is made absolute against the current folder and then cleaned:
    // "../reg.sqlite" given in /data/work becomes /data/reg.sqlite. kind keeps its SqliteFile
    // default.
    location.path = QDir::cleanPath(QDir::current().absoluteFilePath(trimmed));
    return location;
}

} // namespace zerith
