#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace zerith {

class CommandRun;

// A subcommand's arguments read as conventional long options: "--name VALUE" or
// "--name=VALUE" for an option that takes a value, "--name" alone for a flag, and after "--"
// only positional arguments. Options are kept in the order given, since some commands apply
// them one after another as a user would.
struct CliArguments
{
    QStringList positional;
    QList<std::pair<QString, QString>> options; // a flag's value is empty
    bool help = false; // --help was given: nothing else is read
    QString problem; // what is wrong with the command line, if anything
    CommandRun *run = nullptr; // the run the command belongs to (set by runCli)

    bool ok() const { return problem.isEmpty(); }
    bool has(const QString &name) const;
    QStringList values(const QString &name) const;
    QString value(const QString &name, const QString &fallback = QString()) const;
    // The reading numbers of every --exclude, split at commas.
    QStringList excluded() const;
};

// One line of a command's --help: how an option is written, and what it does.
struct CliOptionHelp
{
    QString syntax;
    QString description;
};

// A usage problem that names the value given: `problem` followed by `, not "VALUE"`.
QString notValue(const QString &problem, const QString &value);

// Reads `arguments` (those after the subcommand): `valueOptions` take a value, `flags` none;
// --help is a flag of every command. Reading numbers given to --exclude must be whole numbers.
CliArguments parseCliArguments(const QStringList &arguments, const QStringList &valueOptions, const QStringList &flags);

} // namespace zerith
