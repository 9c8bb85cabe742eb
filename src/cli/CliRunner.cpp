#include "cli/CliRunner.h"

#include "Version.h"
#include "datafile/DataFileLoader.h"
#include "datafile/ProbeDataSet.h"
#include "datafile/TableReports.h"

#include <ostream>

namespace zerith {

namespace {

constexpr const char *Usage =
    "usage: zerith-cli probes FILE\n"
    "       zerith-cli export FILE PROBE [--exclude N,...]\n"
    "       zerith-cli --version\n";

// A command's arguments: the positional ones in order, and the named options.
struct Arguments
{
    QStringList positional;
    QStringList excluded; // reading numbers
    bool ok = true;
};

Arguments parseArguments(const QStringList &arguments)
{
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        QString value;
        if (argument == QLatin1String("--exclude")) {
            if (++i >= arguments.size()) {
                parsed.ok = false;
                break;
            }
            value = arguments[i];
        } else if (argument.startsWith(QLatin1String("--exclude="))) {
            value = argument.mid(10);
        } else if (argument.startsWith(QLatin1String("--"))) {
            parsed.ok = false;
            break;
        } else {
            parsed.positional << argument;
            continue;
        }
        for (const QString &number : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            parsed.excluded << number.trimmed();
    }
    return parsed;
}

std::string text(const QString &s)
{
    return s.toStdString();
}

// A failure as the windowed program would report it: its message on standard error.
int failWith(std::ostream &err, const QString &message)
{
    QString lines = message;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    err << text(lines) << "\n";
    return 1;
}

int usage(std::ostream &err)
{
    err << Usage;
    return 2;
}

const QString FileHandlingError = QStringLiteral("Error in File Handling!");

int probesCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.size() != 1 || !args.excluded.isEmpty())
        return usage(err);
    DataFileLoader loader;
    if (!loader.load(args.positional[0]))
        return failWith(err, FileHandlingError);
    for (const QString &probe : loader.contents().probeIds)
        out << text(probe) << "\n";
    return 0;
}

// Opens the data table of a probe as CONTINUE would, with the given readings excluded as a
// double-click on each would exclude them.
bool openTable(const QString &file, const QString &probe, const QStringList &excluded, ProbeDataSet &table,
               std::ostream &err, int &code)
{
    DataFileLoader loader;
    if (!loader.load(file)) {
        code = failWith(err, FileHandlingError);
        return false;
    }
    const DataFileContents &contents = loader.contents();
    if (!contents.probeIds.contains(probe)) {
        code = failWith(err, QStringLiteral("Probe ID not found: ") + probe);
        return false;
    }
    table.fill(contents.rows, int(contents.rows.size()), probe,
               ProbeDataSet::valueHeading(contents.probeType, contents.instrumentType));
    table.SortIncludedFirst();
    for (const QString &number : excluded) {
        for (int row = 1; row <= table.dataRows(); ++row) {
            if (table.cell(row, ProbeDataSet::ReadingNumber) == number
                && table.cell(row, ProbeDataSet::Status).isEmpty()) {
                table.ToggleExclusion(row, row);
                row = 0; // the sort moved the rows: look again from the top
            }
        }
    }
    return true;
}

int exportCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.size() != 2)
        return usage(err);
    ProbeDataSet table;
    int code = 0;
    if (!openTable(args.positional[0], args.positional[1], args.excluded, table, err, code))
        return code;
    const auto lines = tableExportLines(table);
    if (const auto *error = std::get_if<FileError>(&lines))
        return failWith(err, exportErrorMessage(*error));
    const QByteArray bytes = crlfLines(std::get<QStringList>(lines));
    out.write(bytes.constData(), bytes.size());
    return 0;
}

} // namespace

int runCli(const QStringList &arguments, std::ostream &out, std::ostream &err)
{
    if (arguments.size() == 1 && arguments[0] == QLatin1String("--version")) {
        out << "zerith-cli " << VersionText << "\n";
        return 0;
    }
    if (arguments.isEmpty())
        return usage(err);
    const Arguments args = parseArguments(arguments.mid(1));
    if (!args.ok)
        return usage(err);
    const QString &command = arguments[0];
    if (command == QLatin1String("probes"))
        return probesCommand(args, out, err);
    if (command == QLatin1String("export"))
        return exportCommand(args, out, err);
    return usage(err);
}

} // namespace zerith
