/*
 * Runs one zerith-cli command line. runCli answers --version and --help itself, finds the command
 * by name in a static table, parses the rest of the line against that command's value options and
 * flags, and calls its run function; afterwards it flushes the output and turns a failed write
 * into exit code 1. Failures travel as Failure values: a CommandProblem cause carries the exact
 * text to print and the exit code (1 or 2), while any other cause prints its own text and gives 1.
 * A CommandRun made per invocation holds what the commands build until the output is written. The
 * same command table also produces the program's help, each command's help and the usage listing.
 */
#include "cli/CliRunner.h"

#include "Version.h"
#include "chart/ChartDocument.h"
#include "cli/CliArguments.h"
#include "cli/CliCapture.h"
#include "cli/CliChart.h"
#include "cli/CliJson.h"
#include "cli/CliMessageBox.h"
#include "cli/CliRegister.h"
#include "cli/CliWorksheets.h"
#include "datafile/DataFileLoader.h"
#include "datafile/ProbeDataSet.h"
#include "datafile/TableReports.h"
#include "download/DownloadCenter.h"
#include "files/DurableFile.h"
#include "help/HelpDocument.h"
#include "help/HelpTopics.h"
#include "platform/SerialPortNames.h"
#include "text/NumberText.h"
#include "text/TextEncoding.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace zerith {

namespace {

// The one message for every data file that cannot be loaded; only the cause line under it differs.
const QString FileHandlingError = QStringLiteral("Error in File Handling!");

// The message of a data file that could not be loaded: the system's cause under it when the
// file could not be read; a file that was read but is no data file gets the message alone.
QString loadFailureMessage(const Failure &failure)
{
    // A file that was read but is not a data file has no system cause worth showing, so the
    // message is printed alone.
    if (failure.cause == DataFileProblem::NotADataFile)
        return FileHandlingError;
    return withCause(FileHandlingError, failure);
}

// The category that marks a Failure's cause as a CommandProblem; reportFailure tells this
// program's own failures from every other cause by comparing against it.
class CommandProblemCategory final : public std::error_category
{
public:
    const char *name() const noexcept override { return "zerith-cli"; }
    std::string message(int value) const override
    {
        // Only error_code::message uses this text; what is printed comes from the Failure's
        // detail.
        return CommandProblem(value) == CommandProblem::Usage ? "the command line cannot be run" : "the command failed";
    }
};

} // namespace

std::error_code make_error_code(CommandProblem problem)
{
    // A single function-local instance. std::error_category compares by address, so every code
    // made here must share this one object for the category test in reportFailure to match.
    static const CommandProblemCategory category;
    // The enum's value (Failed 1, Usage 2) becomes the code's value, which reportFailure returns
    // as the exit code.
    return {int(problem), category};
}

Failure commandFailure(const QString &message)
{
    // An empty middle argument: the whole printed text is the detail, and the exit code is 1.
    return failureOf(CommandProblem::Failed, {}, message);
}

int reportFailure(std::ostream &err, const Failure &failure)
{
    // A cause from any other category, such as a system error that reached a command unchanged,
    // prints its causeText and always exits with 1. CRLF pairs become LF so that messages built
    // for the windowed program do not print doubled line ends.
    if (failure.cause.category() != make_error_code(CommandProblem::Failed).category()) {
        QString lines = failure.causeText();
        err << lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).toStdString() << "\n";
        return 1;
    }
    QString lines = failure.detail;
    err << lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).toStdString() << "\n";
    // 1 for CommandProblem::Failed and 2 for CommandProblem::Usage, matching runCli's exit codes.
    return failure.cause.value();
}

// Runs when runCli returns, after the output has been flushed. The kept objects go to
// keepUntilExit when it is set; otherwise they are freed with the vector.
CommandRun::~CommandRun()
{
    if (m_process.keepUntilExit)
        m_process.keepUntilExit(std::move(m_objects));
}

// Does nothing when the process has set no prepareHeap.
void CommandRun::prepareHeap(std::size_t bytes) const
{
    if (m_process.prepareHeap)
        m_process.prepareHeap(bytes);
}

// Checks the names in the given order and reports the first one that is repeated; an empty string
// means none is.
QString repeatedOption(const CliArguments &args, const QStringList &names)
{
    for (const QString &name : names)
        if (args.values(name).size() > 1)
            return QStringLiteral("--%1 is given more than once").arg(name);
    return {};
}

// When causeLine finds nothing for the failure, the message is returned unchanged, with no empty
// second line.
QString withCause(const QString &message, const Failure &failure)
{
    const QString cause = causeLine(failure);
    return cause.isEmpty() ? message : message + u'\n' + cause;
}

Result<void> openProbeTable(CommandRun &run, const QString &file, const QString &probe, const QStringList &excluded,
                            ProbeDataSet &table, DataFileLoader *usedLoader)
{
    // Without a loader from the caller, one is made and kept in the run, so its memory is released
    // with the command's other objects only after the output is written.
    DataFileLoader &loader = usedLoader ? *usedLoader : run.keep(std::make_unique<DataFileLoader>());
    // The tables of a data file (read, the probe's table, the chart's points) take some twenty
    // times the file's size, at most what 10,000 readings take.
    run.prepareHeap(std::size_t(qBound(qint64(0), QFileInfo(file).size() * 40, qint64(16 * 1024 * 1024))));
    loader.setReadsStreams(true);
    if (const Result<void> loaded = loader.load(file); !loaded)
        return commandFailure(loadFailureMessage(loaded.failure()));
    const DataFileContents &contents = loader.contents();
    // The probe ID must match one of the file's IDs exactly, case included; otherwise the command
    // fails with exit code 1.
    if (!contents.probeIds.contains(probe))
        return commandFailure(QStringLiteral("Probe ID not found: ") + probe);
    // The loader's rows are read no more: their texts move to the probe's table.
    const int rows = int(contents.rows.size());
    // The row count is taken before takeRows moves the rows out of the loader.
    table.fill(loader.takeRows(), rows, probe, ProbeDataSet::valueHeading(contents.probeType, contents.instrumentType));
    table.sortIncludedFirst();
    // A reading the probe does not have is a mistake on the command line, not one to pass over.
    if (!excluded.isEmpty()) {
        QSet<QString> readings;
        // Data rows are numbered from 1. Reading numbers are compared as text, so "07" does not
        // match a reading written as "7".
        for (int row = 1; row <= table.dataRows(); ++row)
            readings.insert(table.dataCell(row, ProbeDataSet::ReadingNumber));
        for (const QString &number : excluded)
            if (!readings.contains(number))
                return commandFailure(QStringLiteral("--exclude %1: %2 has no reading %1.").arg(number, probe));
    }
    // Also called with an empty list, which excludes nothing.
    table.excludeReadings(excluded);
    return {};
}

QList<CliOptionHelp> exclusionHelp()
{
    return {{QStringLiteral("--exclude N[,N...]"),
             QStringLiteral("readings (the table's first column) marked Excluded, as a double-click would")}};
}

// Shared by the commands that print JSON, so the flag reads the same in each of their help lists.
const CliOptionHelp JsonHelp {QStringLiteral("--json"), QStringLiteral("prints one JSON object instead of the lines")};

namespace {

// Loads the file only to read its probe IDs. The loader is local rather than kept in the run,
// because no table outlives the command.
int probesCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.size() != 1)
        return usageError(err, QStringLiteral("probes"), QStringLiteral("one data file is needed"));
    DataFileLoader loader;
    loader.setReadsStreams(true);
    if (const Result<void> loaded = loader.load(args.positional[0]); !loaded)
        return failWith(err, loadFailureMessage(loaded.failure()));
    const QStringList &probes = loader.contents().probeIds;
    if (args.has(QStringLiteral("json"))) {
        QStringList items;
        for (const QString &probe : probes)
            items << CliJson::string(probe);
        // One JSON array of the IDs as strings; the plain form prints one ID per line, and nothing
        // at all for a file with no probes.
        out << utf8(CliJson::array(items)) << "\n";
        return 0;
    }
    for (const QString &probe : probes)
        out << utf8(probe) << "\n";
    return 0;
}

int exportCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.size() != 2)
        return usageError(err, QStringLiteral("export"), QStringLiteral("a data file and a probe ID are needed"));
    // Kept in the run, so the table outlives this function until the output is written, like the
    // loader openProbeTable keeps.
    ProbeDataSet &table = args.run->keep(std::make_unique<ProbeDataSet>());
    if (const Result<void> opened
        = openProbeTable(*args.run, args.positional[0], args.positional[1], args.excluded(), table);
        !opened)
        return reportFailure(err, opened.failure());
    const Result<QStringList> lines = tableExportLines(table);
    if (!lines)
        return failWith(err, exportErrorMessage(lines.failure()));
    const QStringList &text = *lines;
    // crlfLines gives no bytes when a line holds a character it cannot write; the first such
    // character is then named in the message.
    const std::optional<QByteArray> bytes = crlfLines(text);
    if (!bytes)
        return failWith(err, unwritableCharacterMessage(firstUnwritableCharacter(text).value_or(QString())));
    // Written as raw bytes, so the line ends crlfLines produced reach standard output unchanged.
    out.write(bytes->constData(), bytes->size());
    return 0;
}

// The COM ports and what they reach; --assign COMn DEVICE and --unassign COMn make and take
// away a port's link as the download center's Assign Device does.
int portsCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    const QString command = QStringLiteral("ports");
    const QStringList assign = args.values(QStringLiteral("assign"));
    const QStringList unassign = args.values(QStringLiteral("unassign"));
    const bool listing = args.has(QStringLiteral("all")) || args.has(QStringLiteral("json"));
    // Exactly one action per run. For example, "--assign COM3 X --unassign COM4" counts 2 and is
    // refused, and "--all --unassign COM4" mixes listing with a change; both exit with 2.
    if (assign.size() + unassign.size() > 1 || (listing && assign.size() + unassign.size() > 0))
        return usageError(err, command,
                          QStringLiteral("--assign, --unassign and listing the ports are done one at a time"));
    if (!assign.isEmpty() || !unassign.isEmpty()) {
        // The port comes from whichever of the two options was given; the check above ensures
        // there is exactly one.
        const std::optional<int> number = SerialPortNames::portNumber(assign.isEmpty() ? unassign[0] : assign[0]);
        if (!number)
            return usageError(
                err, command,
                notValue(QStringLiteral("a port is named COM1 to COM30"), assign.isEmpty() ? unassign[0] : assign[0]));
        // --assign takes exactly one positional argument, the device; --unassign takes none.
        if (args.positional.size() != (assign.isEmpty() ? 0 : 1))
            return usageError(err, command,
                              assign.isEmpty() ? QStringLiteral("--unassign takes the port alone")
                                               : QStringLiteral("--assign takes a port and a device"));
        // An empty optional means the change was made; a string is the message to report with exit
        // code 1.
        const std::optional<QString> failure = assign.isEmpty() ? SerialPortNames::unassign(*number)
                                                                : SerialPortNames::assign(*number, args.positional[0]);
        if (failure)
            return failWith(err, *failure);
        // Made all the same (the adapter may be plugged in later), with a word on standard error.
        if (const QString missing
            = assign.isEmpty() ? QString() : SerialPortNames::missingDeviceWarning(*number, args.positional[0]);
            !missing.isEmpty())
            err << "Warning: " << utf8(missing) << "\n";
        return 0;
    }
    // Listing takes no positional arguments.
    if (!args.positional.isEmpty())
        return usageError(err, command, QStringLiteral("unexpected argument ") + args.positional[0]);
    return listSerialPorts(out, args.has(QStringLiteral("all")), args.has(QStringLiteral("json")));
}

int captureCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    const QString command = QStringLiteral("capture");
    if (args.positional.size() != 1)
        return usageError(err, command, QStringLiteral("one port is needed"));
    // These options hold a single value, so a repeated one is a usage error rather than a silent
    // choice between values.
    const QStringList single {QStringLiteral("model"), QStringLiteral("idle"), QStringLiteral("out")};
    if (const QString problem = repeatedOption(args, single); !problem.isEmpty())
        return usageError(err, command, problem);
    CaptureRequest request;
    request.port = args.positional[0];
    // "COM99" is a port name out of range, not a file of that name in the working folder.
    static const QRegularExpression portLike(QStringLiteral("^COM[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    if (portLike.match(request.port).hasMatch() && !SerialPortNames::portNumber(request.port))
        return usageError(err, command,
                          notValue(QStringLiteral("a port is named COM1 to COM30 or is a device path"), request.port));
    // Without --model, KT2200 is used. The model name is matched exactly, case included.
    const QString model = args.value(QStringLiteral("model"), QStringLiteral("KT2200"));
    if (model == QLatin1String("KT2200"))
        request.baudRate = DownloadCenter::KT2200;
    else if (model == QLatin1String("KT4400"))
        request.baudRate = DownloadCenter::KT4400;
    else
        return usageError(err, command, notValue(QStringLiteral("--model takes KT2200 or KT4400"), model));
    if (args.has(QStringLiteral("idle"))) {
        bool ok = false;
        const double seconds = args.value(QStringLiteral("idle")).toDouble(&ok);
        // The negated comparison also rejects NaN, which no ordered comparison accepts; infinity
        // fails the upper bound.
        if (!ok || !(seconds >= 0) || seconds > 86400)
            return usageError(
                err, command,
                notValue(QStringLiteral("--idle takes seconds, 0 to 86400"), args.value(QStringLiteral("idle"))));
        // Rounded to the nearest millisecond: 1.2345 seconds gives 1234.5 + 0.5 = 1235. Without
        // --idle, the request keeps its own default.
        request.idleMilliseconds = int(seconds * 1000 + 0.5);
    }
    request.outFile = args.value(QStringLiteral("out"));
    // An empty --out is refused; with no --out at all, outFile stays empty and the capture is
    // written to standard output.
    if (args.has(QStringLiteral("out")) && request.outFile.isEmpty())
        return usageError(err, command, QStringLiteral("--out takes a file name"));
    return captureFromPort(request, out, err);
}

// The help document's topics, as the help viewer finds and cuts them; with --text the whole
// document as the reader reads it, for an author checking a document of their own.
int helpCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    const QString command = QStringLiteral("help");
    const bool wholeText = args.has(QStringLiteral("text"));
    const bool json = args.has(QStringLiteral("json"));
    if (args.positional.size() > 1)
        return usageError(err, command, QStringLiteral("one topic at a time"));
    if (const QString problem = repeatedOption(args, {QStringLiteral("file")}); !problem.isEmpty())
        return usageError(err, command, problem);
    if (wholeText && !args.positional.isEmpty())
        return usageError(err, command, QStringLiteral("--text prints the whole document, not a topic"));
    // --json applies only to the topic list, so it cannot be combined with --text or with a topic
    // number.
    if (json && (wholeText || !args.positional.isEmpty()))
        return usageError(err, command, QStringLiteral("--json lists the topics; a topic's text is printed as it is"));
    // Topic 0 stands for "no topic given" and selects the listing below.
    int topic = 0;
    if (!args.positional.isEmpty()) {
        bool ok = false;
        topic = args.positional[0].toInt(&ok);
        // A number is accepted only if HelpTopics knows a node for it; text that does not parse as
        // an integer fails the same way.
        if (!ok || !HelpTopics::node(topic))
            return usageError(err, command,
                              notValue(QStringLiteral("a topic is a number from 1 to 26"), args.positional[0]));
    }
    // A given --file is used as it is; otherwise the viewer's own help file is located.
    const QString file = args.has(QStringLiteral("file")) ? args.value(QStringLiteral("file")) : locateHelpFile();
    const HelpFile help = readHelpFile(file);
    // Every status other than Loaded ends the command with exit code 1 before any output is
    // written.
    switch (help.status) {
    case HelpFile::Status::Loaded:
        break;
    case HelpFile::Status::Unreadable:
        return failWith(err, QStringLiteral("The help file can not be found!"));
    case HelpFile::Status::NotRichText:
    case HelpFile::Status::TooLarge:
        return failWith(err, QStringLiteral("There was an error while performing the previous operation!"));
    }
    if (wholeText) {
        // The whole document is printed as the reader reads it, from offset 0 to the end of the
        // plain text.
        const QString whole = helpTextWithNotes(help, 0, help.plainText.size());
        out << utf8(whole);
        // A final newline is added only when the text lacks one, and never to an empty document.
        if (!whole.isEmpty() && !whole.endsWith(u'\n'))
            out << "\n";
        return 0;
    }
    if (topic == 0) {
        QStringList items;
        for (const HelpTopics::Node &node : HelpTopics::nodes()) {
            // "found" says whether the topic's range can be cut out of this document; each node is
            // listed either way.
            const bool found = HelpTopics::topicRange(help.plainText, node.index).has_value();
            if (json)
                items << CliJson::object({{QStringLiteral("index"), CliJson::integer(node.index)},
                                          {QStringLiteral("caption"), CliJson::string(node.caption)},
                                          {QStringLiteral("found"), CliJson::boolean(found)}});
            else
                out << node.index << "\t" << utf8(node.caption) << "\t" << (found ? "ok" : "not found") << "\n";
        }
        if (json)
            out << utf8(CliJson::object({{QStringLiteral("file"), CliJson::string(QFileInfo(file).absoluteFilePath())},
                                         {QStringLiteral("topics"), CliJson::array(items)}}))
                << "\n";
        return 0;
    }
    const std::optional<HelpTopics::Range> range = HelpTopics::topicRange(help.plainText, topic);
    // A valid topic number whose range is missing from this document is a failure with exit code
    // 1.
    if (!range)
        return failWith(err, QString::fromLatin1(HelpTopics::NotFoundText));
    const QString topicText = helpTextWithNotes(help, range->start, range->end);
    out << utf8(topicText);
    if (!topicText.endsWith(u'\n'))
        out << "\n";
    return 0;
}

QList<CliOptionHelp> probesHelp()
{
    return {{QStringLiteral("--json"), QStringLiteral("prints a JSON array of the probe IDs")}};
}

QList<CliOptionHelp> portsHelp()
{
    return {
        {QStringLiteral("--all"), QStringLiteral("lists the serial devices no COM port reaches too, as \"-\"")},
        {QStringLiteral("--assign COMn DEVICE"), QStringLiteral("links the port to the device, in the working folder")},
        {QStringLiteral("--unassign COMn"), QStringLiteral("removes the port's link from the working folder")},
        {QStringLiteral("--json"), QStringLiteral("prints a JSON array of the ports instead of the lines")}};
}

QList<CliOptionHelp> captureHelp()
{
    return {{QStringLiteral("--model KT2200|KT4400"),
             QStringLiteral("the instrument: 9600 (KT2200, default) or 2400 baud")},
            {QStringLiteral("--idle SECONDS"),
             QStringLiteral("quiet time that ends a capture after data came (default 5)")},
            {QStringLiteral("--out FILE"), QStringLiteral("the file written instead of standard output")}};
}

QList<CliOptionHelp> helpHelp()
{
    return {{QStringLiteral("--file HELP.rtf"), QStringLiteral("the help document read (default: the help viewer's)")},
            {QStringLiteral("--text"), QStringLiteral("prints the whole document as the reader reads it")},
            {QStringLiteral("--json"), QStringLiteral("prints the topic list as one JSON object")}};
}

// One row of the command table. valueOptions and flags tell parseCliArguments which options take a
// value; optionHelp feeds commandHelp; run is called with the parsed arguments.
struct Command
{
    const char *name;
    const char *synopsis; // what follows "zerith-cli "
    const char *brief; // the arguments in the overview
    const char *summary;
    QStringList valueOptions;
    QStringList flags;
    QList<CliOptionHelp> (*optionHelp)();
    int (*run)(const CliArguments &, std::ostream &, std::ostream &);
};

// The commands, made on first use (their option lists come from the worksheets' own tables).
const QList<Command> &commands()
{
    // Rebuilt on every call, but used only while the static list is first initialised.
    const QString Json = QStringLiteral("json");
    const QString Reg = QStringLiteral("register");
    // A function-local static, built once on first use. The pointers findCommand returns stay
    // valid for the life of the process, and couponValueOptions and the other worksheet functions
    // are called only once.
    static const QList<Command> list {
        {"probes",
         "probes [--json] FILE",
         "probes FILE",
         "the probe IDs of a data file, in file order",
         {},
         {Json},
         &probesHelp,
         &probesCommand},
        {"export",
         "export FILE PROBE [--exclude N,...]",
         "export FILE PROBE",
         "the bytes the data table's Export writes, on standard output",
         {QStringLiteral("exclude")},
         {},
         &exclusionHelp,
         &exportCommand},
        {"stats",
         "stats FILE PROBE | --register PATH PROBE [--exclude N,...] [--rows A-B] [--json]",
         "stats FILE PROBE",
         "the chart's statistics panel",
         {QStringLiteral("exclude"), QStringLiteral("rows"), Reg},
         {Json},
         &statsHelp,
         &statsCommand},
        {"rate",
         "rate FILE PROBE P1 P2 | --register PATH PROBE P1 P2 [--exclude N,...] [--json]",
         "rate FILE PROBE P1 P2",
         "the corrosion rate between two chart points",
         {QStringLiteral("exclude"), Reg},
         {Json},
         &rateHelp,
         &rateCommand},
        {"life",
         "life FILE PROBE | --register PATH PROBE [--exclude N,...] [--rows A-B] [--json]",
         "life FILE PROBE",
         "a metal-loss element's life used and its end by the readings' trend",
         {QStringLiteral("exclude"), QStringLiteral("rows"), Reg},
         {Json},
         &lifeHelp,
         &lifeCommand},
        {"chart",
         "chart FILE PROBE | --register PATH PROBE --out FILE.png|svg|pdf [--exclude N,...] [--rows A-B] [--size WxH]",
         "chart FILE PROBE",
         "the chart of a probe's readings saved as a picture, as Save Chart As saves it",
         {QStringLiteral("exclude"), QStringLiteral("rows"), QStringLiteral("out"), QStringLiteral("size"), Reg},
         {},
         &chartHelp,
         &chartCommand},
        {"coupon", "coupon [--append DB.csv] [--json] OPTION VALUE ...", "coupon OPTION VALUE ...",
         "a coupon worksheet filled in option by option and calculated", couponValueOptions(), couponFlags(),
         &couponOptionHelp, &couponCommand},
        {"alloy", "alloy [--json] [--valence SYMBOL=N ...] SYMBOL=PERCENT ...", "alloy SYMBOL=PERCENT ...",
         "an alloy's density, equivalent weight and LPR multiplier", alloyValueOptions(), alloyFlags(),
         &alloyOptionHelp, &alloyCommand},
        {"ports",
         "ports [--all] [--json] | ports --assign COMn DEVICE | ports --unassign COMn",
         "ports",
         "the COM ports that reach a device and whether each can be used",
         {QStringLiteral("assign"), QStringLiteral("unassign")},
         {QStringLiteral("all"), Json},
         &portsHelp,
         &portsCommand},
        {"capture",
         "capture PORT [--model KT2200|KT4400] [--idle SECONDS] [--out FILE]",
         "capture PORT",
         "an instrument dump received on a port, written as the download center saves it",
         {QStringLiteral("model"), QStringLiteral("idle"), QStringLiteral("out")},
         {},
         &captureHelp,
         &captureCommand},
        {"register", "register SUBCOMMAND [--register PATH] [--json] ...", "register SUBCOMMAND ...",
         "the probe register: every download's readings as one history per probe", registerValueOptions(),
         registerFlags(), &registerHelp, &registerCommand},
        {"help",
         "help [--file HELP.rtf] [--json | TOPIC | --text]",
         "help [TOPIC]",
         "the help document's 26 topics, or one topic's text",
         {QStringLiteral("file")},
         {QStringLiteral("text"), Json},
         &helpHelp,
         &helpCommand},
    };
    return list;
}

const Command *findCommand(const QString &name)
{
    // A linear search for an exact, case-sensitive name; the first match is returned.
    for (const Command &command : commands())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// Lines of "  SYNTAX  DESCRIPTION", the descriptions in one column; a long syntax (such as a
// shape's dimension options) puts its description after it rather than push the column out.
QString optionLines(const QList<CliOptionHelp> &options)
{
    // Worked example: with syntaxes "--json" (6) and "--model KT2200|KT4400" (21), the column is
    // 21 wide. A 40-character syntax is left out of the width; leftJustified does not cut it, so
    // its description follows it after two spaces.
    constexpr qsizetype WidestColumn = 30;
    qsizetype width = 0;
    for (const CliOptionHelp &option : options)
        if (option.syntax.size() <= WidestColumn)
            width = std::max(width, option.syntax.size());
    QString lines;
    for (const CliOptionHelp &option : options)
        lines += QStringLiteral("  ") + option.syntax.leftJustified(width) + QStringLiteral("  ") + option.description
                 + u'\n';
    return lines;
}

const CliOptionHelp HelpOption {QStringLiteral("--help"), QStringLiteral("prints these options")};

QString commandHelp(const Command &command)
{
    QString summary = QLatin1String(command.summary);
    // Every summary in the table is non-empty, so the first character exists. "the probe IDs of a
    // data file, in file order" becomes "The probe IDs of a data file, in file order."
    summary[0] = summary[0].toUpper();
    return QStringLiteral("usage: zerith-cli %1\n%2.\n\n").arg(QLatin1String(command.synopsis), summary)
           + optionLines(command.optionHelp() + QList<CliOptionHelp> {HelpOption});
}

QString programHelp()
{
    QList<CliOptionHelp> lines;
    for (const Command &command : commands())
        lines.append({QLatin1String(command.brief), QLatin1String(command.summary)});
    lines.append({QStringLiteral("--version"), QStringLiteral("prints the program's name and version")});
    lines.append({QStringLiteral("--help"), QStringLiteral("prints this list")});
    return QStringLiteral("usage: zerith-cli COMMAND [OPTION ...] [ARGUMENT ...]\n"
                          "Zerith's data files, worksheets, instrument download and help document, for scripts.\n\n")
           + optionLines(lines) + QStringLiteral("\n\"zerith-cli COMMAND --help\" lists a command's options.\n");
}

int programUsage(std::ostream &err, const QString &problem)
{
    if (!problem.isEmpty())
        err << "zerith-cli: " << utf8(problem) << "\n";
    err << "usage:";
    for (const Command &command : commands())
        err << (&command == &commands().first() ? " " : "       ") << "zerith-cli " << command.synopsis << "\n";
    err << "       zerith-cli --version\n"
        << "\"zerith-cli --help\" lists the commands, \"zerith-cli COMMAND --help\" a command's options.\n";
    // 2 is the usage exit code, the same as CommandProblem::Usage.
    return 2;
}

} // namespace

int runCli(const QStringList &arguments, std::ostream &out, std::ostream &err, const CliProcess &process)
{
    // Cleared so that the errno read after a failed flush comes from the write, not from some
    // earlier call.
    errno = 0;
    // Lives until runCli returns, so what the commands keep is released or handed over only after
    // the flush below.
    CommandRun run(process);
    const int code = [&] {
        // --version is honoured only as the sole argument. --help as the first argument wins
        // whatever follows it.
        if (arguments.size() == 1 && arguments[0] == QLatin1String("--version")) {
            out << "zerith-cli " << VersionText << "\n";
            return 0;
        }
        if (!arguments.isEmpty() && arguments[0] == QLatin1String("--help")) {
            out << utf8(programHelp());
            return 0;
        }
        if (arguments.isEmpty())
            return programUsage(err, QStringLiteral("a command is needed"));
        const Command *command = findCommand(arguments[0]);
        if (!command)
            return programUsage(err, QStringLiteral("there is no command ") + arguments[0]);
        // The command name is dropped; the rest is parsed with this command's own option lists.
        CliArguments args = parseCliArguments(arguments.mid(1), command->valueOptions, command->flags);
        args.run = &run;
        // Checked before args.ok(), so "COMMAND --help" prints the options even when the rest of
        // the line does not parse.
        if (args.help) {
            out << utf8(commandHelp(*command));
            return 0;
        }
        // A parse problem is reported through usageError, so it carries the command's usage line
        // and exits with 2.
        if (!args.ok())
            return usageError(err, QLatin1String(command->name), args.problem);
        return command->run(args, out, err);
    }();
    // What could not be written (a full disk, a closed output, a pipe nobody reads) is a
    // failure, whatever the command itself made of its work.
    if (!out.flush() && code == 0) {
        // Read at once, before writing to err can change errno.
        const int reason = errno;
        err << "The output could not be written" << (reason ? std::string(": ") + std::strerror(reason) : std::string())
            << ".\n";
        return 1;
    }
    return code;
}

int failWith(std::ostream &err, const QString &message)
{
    // Always exit code 1.
    return reportFailure(err, commandFailure(message));
}

int failWith(std::ostream &err, const QString &message, const Failure &failure)
{
    return failWith(err, withCause(message, failure));
}

Failure usageFailure(const QString &command, const QString &problem)
{
    // An unknown command name still gets the problem and the "--help" hint, but no usage line.
    const Command *found = findCommand(command);
    QString text = QStringLiteral("zerith-cli ") + command + QStringLiteral(": ") + problem + u'\n';
    if (found)
        text += QStringLiteral("usage: zerith-cli ") + QString::fromUtf8(found->synopsis) + u'\n';
    text += QStringLiteral("\"zerith-cli ") + command + QStringLiteral(" --help\" lists its options.");
    // CommandProblem::Usage, so reportFailure prints this text and returns 2.
    return failureOf(CommandProblem::Usage, {}, text);
}

int usageError(std::ostream &err, const QString &command, const QString &problem)
{
    return reportFailure(err, usageFailure(command, problem));
}

} // namespace zerith
