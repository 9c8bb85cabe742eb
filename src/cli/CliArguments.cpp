/*
 * Splits a command line into positional arguments and named options, and answers look-ups on the
 * result. parseCliArguments walks the arguments once, stopping at the first problem or at --help,
 * and finally checks the --exclude values. has, values, value and excluded read the collected name
 * and value pairs in the order they were given.
 */
#include "cli/CliArguments.h"

#include <algorithm>

namespace zerith {

bool CliArguments::has(const QString &name) const
{
    // Flags are stored with an empty value, so has is how they are tested.
    return std::any_of(options.cbegin(), options.cend(), [&](const auto &option) { return option.first == name; });
}

QStringList CliArguments::values(const QString &name) const
{
    QStringList found;
    for (const auto &[option, value] : options)
        if (option == name)
            found << value;
    return found;
}

QString CliArguments::value(const QString &name, const QString &fallback) const
{
    const QStringList found = values(name);
    // When an option is repeated, its first value is the one returned.
    return found.isEmpty() ? fallback : found.first();
}

QStringList CliArguments::excluded() const
{
    QStringList numbers;
    // "--exclude 3,5 --exclude 9" gives "3", "5" and "9", each trimmed.
    for (const QString &value : values(QStringLiteral("exclude")))
        for (const QString &number : value.split(QLatin1Char(',')))
            numbers << number.trimmed();
    return numbers;
}

QString notValue(const QString &problem, const QString &value)
{
    // For example, problem "x" with value "y" gives: x, not "y".
    return problem + QStringLiteral(", not \"") + value + u'"';
}

namespace {

bool isReadingNumber(const QString &text)
{
    // Only ASCII digits pass, and an empty piece is refused, so "3,,5" and a trailing comma are
    // reported; "3, 5" passes because the pieces are trimmed first.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Why the values of --exclude are no list of reading numbers; empty when they are.
QString exclusionProblem(const CliArguments &parsed)
{
    for (const QString &value : parsed.values(QStringLiteral("exclude")))
        for (const QString &number : value.split(QLatin1Char(',')))
            if (!isReadingNumber(number.trimmed()))
                return notValue(QStringLiteral("--exclude takes reading numbers N[,N...]"), value);
    return {};
}

} // namespace

CliArguments parseCliArguments(const QStringList &arguments, const QStringList &valueOptions, const QStringList &flags)
{
    CliArguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // After a bare "--" every argument is positional, even one starting with "--"; single-dash
        // arguments such as "-v" are always positional.
        if (optionsEnded || !argument.startsWith(QLatin1String("--"))) {
            parsed.positional << argument;
            continue;
        }
        if (argument.size() == 2) {
            optionsEnded = true;
            continue;
        }
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // "--out=a.png" gives the name "out"; the length equals - 2 skips the leading dashes.
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        // A bare --help ends parsing at once, ignoring the rest; "--help=x" is looked up like any
        // other name.
        if (name == QLatin1String("help") && equals < 0) {
            parsed.help = true;
            return parsed;
        }
        if (flags.contains(name)) {
            if (equals >= 0) {
                parsed.problem = QStringLiteral("--%1 takes no value").arg(name);
                return parsed;
            }
            parsed.options.append({name, QString()});
            continue;
        }
        if (!valueOptions.contains(name)) {
            parsed.problem = QStringLiteral("there is no option --%1").arg(name);
            return parsed;
        }
        if (equals >= 0) {
            parsed.options.append({name, argument.mid(equals + 1)});
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value even if it starts with "--".
            parsed.options.append({name, arguments[++i]});
        } else {
            parsed.problem = QStringLiteral("--%1 needs a value").arg(name);
            return parsed;
        }
    }
    // This runs only when the loop finished without a problem, and it leaves the problem empty
    // when every --exclude value is valid.
    parsed.problem = exclusionProblem(parsed);
    return parsed;
}

} // namespace zerith
