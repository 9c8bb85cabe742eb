#include "register/RegisterLocation.h"

#include "register/RegisterProblem.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace zerith {

QString RegisterLocation::displayName() const
{
    if (kind == Kind::SqliteFile)
        return QDir::toNativeSeparators(path);
    QString name = database.isEmpty() ? QStringLiteral("the default database") : database;
    if (!host.isEmpty() && !host.startsWith(u'/'))
        name += QStringLiteral(" on ") + host + (port > 0 ? u':' + QString::number(port) : QString());
    else if (port > 0)
        name += QStringLiteral(" (port %1)").arg(port);
    if (!user.isEmpty())
        name += QStringLiteral(" as ") + user;
    const QString service = options.section(u';', 0, 0);
    if (service.startsWith(QLatin1String("service=")))
        name = service.mid(8) + (database.isEmpty() ? QString() : QStringLiteral(" (") + name + u')');
    return QStringLiteral("PostgreSQL ") + name;
}

QString defaultRegisterPath()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/zerith/register.sqlite");
}

namespace {

Failure refused(const QString &text, const QString &why)
{
    return failureOf(RegisterProblem::BadLocation, text, why);
}

} // namespace

Result<RegisterLocation> parseRegisterLocation(const QString &text)
{
    RegisterLocation location;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refused(text, QStringLiteral("no register was named"));
    if (trimmed.startsWith(QLatin1String("service="))) {
        location.kind = RegisterLocation::Kind::Postgres;
        if (trimmed.contains(u' ') || trimmed.size() == 8)
            return refused(text, QStringLiteral("a service is named as service=NAME"));
        location.options = trimmed;
        return location;
    }
    if (!trimmed.startsWith(QLatin1String("postgresql://")) && !trimmed.startsWith(QLatin1String("postgres://"))) {
        location.path = QDir::cleanPath(QDir::current().absoluteFilePath(trimmed));
        return location;
    }
    // A URI as libpq reads it: postgresql://[user@][host][:port][/database][?name=value&...]
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return refused(text, QStringLiteral("the address cannot be read: ") + url.errorString());
    if (!url.password().isEmpty())
        return refused(text, QStringLiteral("a password is never given in the address: use ~/.pgpass or let the "
                                            "program ask for it"));
    location.kind = RegisterLocation::Kind::Postgres;
    location.user = url.userName();
    location.host = url.host();
    location.port = url.port(0);
    location.database = url.path().mid(1);
    QStringList options;
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == QLatin1String("host"))
            location.host = value;
        else if (name == QLatin1String("port"))
            location.port = value.toInt();
        else if (name == QLatin1String("user"))
            location.user = value;
        else if (name == QLatin1String("dbname"))
            location.database = value;
        else if (name == QLatin1String("password"))
            return refused(text, QStringLiteral("a password is never given in the address: use ~/.pgpass or let the "
                                                "program ask for it"));
        else
            options << name + u'=' + value;
    }
    location.options = options.join(u';');
    return location;
}

} // namespace zerith
