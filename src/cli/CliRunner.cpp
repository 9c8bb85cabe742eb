#include "cli/CliRunner.h"

#include "Version.h"
#include "alloy/AlloyComposition.h"
#include "alloy/ElementTable.h"
#include "chart/ChartDocument.h"
#include "cli/CliCapture.h"
#include "cli/CliMessageBox.h"
#include "coupon/CouponWorksheet.h"
#include "platform/HeapPages.h"
#include "platform/SystemClock.h"
#include "platform/InputBoxService.h"
#include "platform/TextEncoding.h"
#include "datafile/DataFileLoader.h"
#include "datafile/ProbeDataSet.h"
#include "datafile/TableReports.h"
#include "download/DownloadCenter.h"
#include "help/HelpDocument.h"
#include "help/HelpTopics.h"
#include "platform/SerialPortNames.h"

#include <QFileInfo>
#include <QHash>
#include <QMultiMap>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>

namespace zerith {

namespace {

constexpr const char *Usage =
    "usage: zerith-cli probes FILE\n"
    "       zerith-cli export FILE PROBE [--exclude N,...]\n"
    "       zerith-cli stats FILE PROBE [--exclude N,...] [--rows A-B]\n"
    "       zerith-cli rate FILE PROBE P1 P2 [--exclude N,...]\n"
    "       zerith-cli coupon [--append DB.csv] NAME=VALUE ...\n"
    "       zerith-cli alloy [--valence SYMBOL=N ...] SYMBOL=PERCENT ...\n"
    "       zerith-cli ports [--all | --assign COMn DEVICE | --unassign COMn]\n"
    "       zerith-cli capture PORT [--model KT2200|KT4400] [--idle SECONDS] [--out FILE]\n"
    "       zerith-cli help [--file HELP.rtf] [TOPIC | --text]\n"
    "       zerith-cli --version\n";

// A command's arguments: the positional ones in order, and the values of the named options
// ("--name VALUE" or "--name=VALUE"; an option may be given more than once).
struct Arguments
{
    QStringList positional;
    QMultiMap<QString, QString> options;
    bool ok = true;

    QStringList values(const QString &name) const { return options.values(name); }
    // The reading numbers of every --exclude, split at commas.
    QStringList excluded() const
    {
        QStringList numbers;
        for (const QString &value : values(QStringLiteral("exclude")))
            for (const QString &number : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                numbers << number.trimmed();
        return numbers;
    }
};

// Parses the arguments after the command: `known` options take a value, `flags` none.
Arguments parseArguments(const QStringList &arguments, const QStringList &known, const QStringList &flags)
{
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--"))) {
            parsed.positional << argument;
            continue;
        }
        QString name = argument.mid(2);
        QString value;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (flags.contains(name)) {
            parsed.options.insert(name, QString());
            continue;
        }
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            parsed.ok = false;
            break;
        }
        if (!known.contains(name)) {
            parsed.ok = false;
            break;
        }
        parsed.options.insert(name, value);
    }
    return parsed;
}

std::string text(const QString &s)
{
    return s.toStdString();
}

int usage(std::ostream &err)
{
    err << Usage;
    return 2;
}

const QString FileHandlingError = QStringLiteral("Error in File Handling!");

int probesCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.size() != 1 || !args.options.isEmpty())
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
               std::ostream &err, int &code, DataFileLoader *usedLoader = nullptr)
{
    DataFileLoader ownLoader;
    DataFileLoader &loader = usedLoader ? *usedLoader : ownLoader;
    // The tables of a data file (read, the probe's table, the chart's points) take some twenty
    // times the file's size, at most what 10,000 readings take.
    prepareHeap(std::size_t(qBound(qint64(0), QFileInfo(file).size() * 40, qint64(16 * 1024 * 1024))));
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
    table.sortIncludedFirst();
    table.excludeReadings(excluded);
    return true;
}

int exportCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.size() != 2)
        return usage(err);
    ProbeDataSet table;
    int code = 0;
    if (!openTable(args.positional[0], args.positional[1], args.excluded(), table, err, code))
        return code;
    const auto lines = tableExportLines(table);
    if (const auto *error = std::get_if<FileError>(&lines))
        return failWith(err, exportErrorMessage(*error));
    const QStringList &text = std::get<QStringList>(lines);
    const std::optional<QByteArray> bytes = crlfLines(text);
    if (!bytes)
        return failWith(err, unwritableCharacterMessage(firstUnwritableCharacter(text).value_or(QString())));
    out.write(bytes->constData(), bytes->size());
    return 0;
}

// Message boxes of the chart print as the program's messages; dates are written ISO.
QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// Draws rows first..last of a probe's table as the chart's drawing pass would.
struct ChartRun
{
    AppState state;
    CliMessageBox messages;
    ChartDocument document{state, messages};
};

bool openChart(const Arguments &args, ChartRun &run, std::ostream &err, int &code)
{
    auto table = std::make_shared<ProbeDataSet>();
    DataFileLoader loader;
    if (!openTable(args.positional[0], args.positional[1], args.excluded(), *table, err, code, &loader))
        return false;
    const DataFileContents &contents = loader.contents();
    AppState &state = run.state;
    state.probeData = table;
    state.totalRows = table->dataRows();
    state.zoomStart = 1;
    state.zoomEnd = qint16(table->dataRows());
    state.instrumentType = contents.instrumentType;
    state.currentProbeLife = contents.probeLife;
    state.currentProbeId = table->cell(1, ProbeDataSet::ProbeId);
    state.currentProbeType = table->cell(1, ProbeDataSet::ProbeType);
    run.document.dateText = &isoDate;
    run.document.load();
    return true;
}

int printMessages(const CliMessageBox &messages, std::ostream &err)
{
    for (const QString &message : messages.messages())
        err << text(message) << "\n";
    return messages.messages().isEmpty() ? 0 : 1;
}

int statsCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.size() != 2 || args.values(QStringLiteral("rows")).size() > 1)
        return usage(err);
    ChartRun run;
    int code = 0;
    if (!openChart(args, run, err, code))
        return code;
    int first = 1;
    int last = run.state.probeData->includedRows();
    if (args.options.contains(QStringLiteral("rows"))) {
        const QStringList range = args.values(QStringLiteral("rows")).first().split(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = false;
        if (range.size() == 2) {
            first = range[0].toInt(&firstOk);
            last = range[1].toInt(&lastOk);
        }
        if (!firstOk || !lastOk || first < 1 || last < first)
            return usage(err);
    }
    run.document.pointTexts = false; // the panel shows no point of its own
    run.document.drawChart(ChartDocument::LineChart, first, last);
    if (printMessages(run.messages, err) != 0)
        return 1;
    const ChartStatistics &s = run.state.statistics;
    if (s.pointCount == 0)
        return failWith(err, QStringLiteral("There is no data to chart!"));
    const StatisticsTexts texts = statisticsTexts(s, &isoDate);
    auto withDate = [](const QString &value, const QString &date) {
        return date.isEmpty() ? value : value + QStringLiteral(" on ") + date;
    };
    out << "points: " << s.pointCount << "\n"
        << "value title: " << text(run.document.pass().valueTitle.title) << "\n"
        << "maximum: " << text(withDate(texts.maximum, texts.maximumDate)) << "\n"
        << "minimum: " << text(withDate(texts.minimum, texts.minimumDate)) << "\n"
        << "mean: " << text(texts.mean) << "\n"
        << "variance: " << text(texts.variance) << "\n"
        << "standard deviation: " << text(texts.standardDeviation) << "\n";
    return 0;
}

int rateCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.size() != 4)
        return usage(err);
    bool ok1 = false;
    bool ok2 = false;
    const int p1 = args.positional[2].toInt(&ok1);
    const int p2 = args.positional[3].toInt(&ok2);
    if (!ok1 || !ok2)
        return usage(err);
    ChartRun run;
    int code = 0;
    if (!openChart(args, run, err, code))
        return code;
    ChartDocument &chart = run.document;
    chart.drawChart(ChartDocument::LineChart, 1, run.state.probeData->includedRows());
    if (run.messages.messages().size() > 0)
        return printMessages(run.messages, err);
    if (!chart.rateEnabled())
        return failWith(err, QStringLiteral("Calculate Corrosion Rate is only available for metal loss data."));
    for (int position : {p1, p2}) {
        if (position < 1 || position > chart.pass().count())
            return failWith(err, QStringLiteral("There is no data point %1.").arg(position));
    }
    chart.rateCommand();
    chart.pointSelected(p1);
    chart.pointSelected(p2);
    if (!chart.lastRate())
        return printMessages(run.messages, err);
    // The result message's two lines: the rate, and the dates it runs from and to.
    out << text(run.messages.messages().last().section(u'\n', 0, 1)) << "\n";
    return 0;
}

// A "NAME=VALUE" argument, split at its first "=" (the name must not be empty).
std::optional<std::pair<QString, QString>> assignmentOf(const QString &argument)
{
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return std::nullopt;
    return std::make_pair(argument.left(equals), argument.mid(equals + 1));
}

int couponCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    CliMessageBox messages;
    SystemClock clock;
    CouponWorksheet sheet(messages, clock);
    sheet.startUp();
    // A fresh worksheet in metric units unless told otherwise.
    sheet.chooseDensityUnit(0);
    sheet.chooseDimensionUnit(0);
    sheet.chooseMetalLossUnit(0);
    sheet.chooseWeightUnit(0);
    using Choose = void (CouponWorksheet::*)(int);
    const QHash<QString, Choose> units{
        {QStringLiteral("DensityUnit"), &CouponWorksheet::chooseDensityUnit},
        {QStringLiteral("DimensionUnit"), &CouponWorksheet::chooseDimensionUnit},
        {QStringLiteral("MetalLossUnit"), &CouponWorksheet::chooseMetalLossUnit},
        {QStringLiteral("WeightUnit"), &CouponWorksheet::chooseWeightUnit},
    };
    const QSet<CouponField> geometry{CouponField::HoleCount, CouponField::Length, CouponField::Width,
                                     CouponField::Thickness, CouponField::HoleDiameter};
    // What Calculate works out, printed in this order; never given.
    const CouponField results[] = {CouponField::SurfaceArea, CouponField::TotalExposure, CouponField::MetalLoss,
                                   CouponField::CorrosionRate};
    // Every argument is checked before the worksheet is touched.
    if (args.values(QStringLiteral("append")).size() > 1)
        return usage(err);
    for (const QString &argument : args.positional) {
        const auto assignment = assignmentOf(argument);
        if (!assignment)
            return usage(err);
        const auto &[name, value] = *assignment;
        if (units.contains(name)) {
            if (value != QLatin1String("0") && value != QLatin1String("1"))
                return usage(err);
            continue;
        }
        const std::optional<CouponField> field = couponFieldByName(name);
        if (!field || std::find(std::begin(results), std::end(results), *field) != std::end(results))
            return usage(err);
        if (*field == CouponField::Shape && CouponCatalogue::shapeCode(value) == 0)
            return usage(err);
    }
    for (const QString &argument : args.positional) {
        const auto [name, value] = *assignmentOf(argument);
        if (const auto unit = units.constFind(name); unit != units.cend()) {
            (sheet.**unit)(value.toInt());
            continue;
        }
        const CouponField field = *couponFieldByName(name);
        if (field == CouponField::CouponType) {
            sheet.chooseCouponType(value);
        } else if (field == CouponField::Shape) {
            if (!sheet.geometryEnabled())
                return failWith(err, QStringLiteral("The coupon type fixes the shape."));
            sheet.chooseShape(CouponCatalogue::shapeCode(value));
        } else if (field == CouponField::Alloy) {
            sheet.alloyTextChanged(value);
        } else {
            if (geometry.contains(field) && !sheet.geometryEnabled())
                return failWith(err, QStringLiteral("The coupon type fixes ") + name + u'.');
            sheet.setText(field, value);
            if (!sheet.checkField(field))
                return printMessages(messages, err);
        }
    }
    if (!sheet.calculate())
        return printMessages(messages, err);
    for (const CouponField field : results)
        out << text(couponFieldName(field)) << "=" << text(sheet.text(field)) << "\n";
    const QStringList databases = args.values(QStringLiteral("append"));
    if (!databases.isEmpty() && !sheet.appendToDatabase(databases.first(), false))
        return printMessages(messages, err);
    return 0;
}

// Valence prompts of a command-line run: each is answered once with the value given for the
// element being added; asked again (after a refused answer) it is cancelled. Whether a prompt
// came is kept, so that an element that needs a valence without one given is an error.
class OneShotInputBox final : public InputBoxService
{
public:
    QString ask(const QString &, const QString &, const QString &) override
    {
        asked = true;
        return std::exchange(next, QString());
    }
    QString next;
    bool asked = false;
};

int alloyCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    QHash<int, QString> valences;
    for (const QString &given : args.values(QStringLiteral("valence"))) {
        const auto assignment = assignmentOf(given);
        const std::optional<int> index = assignment ? ElementTable::indexOfSymbol(assignment->first) : std::nullopt;
        if (!index)
            return usage(err);
        valences.insert(*index, assignment->second);
    }
    if (args.positional.isEmpty())
        return usage(err);
    QList<std::pair<int, QString>> additions;
    for (const QString &argument : args.positional) {
        const auto assignment = assignmentOf(argument);
        if (!assignment)
            return usage(err);
        const std::optional<int> index = ElementTable::indexOfSymbol(assignment->first);
        if (!index)
            return failWith(err, QStringLiteral("There is no element with the symbol ") + assignment->first + u'.');
        additions.append({*index, assignment->second});
    }
    CliMessageBox messages;
    OneShotInputBox inputs;
    AlloyComposition alloy(messages, inputs);
    for (const auto &[index, percent] : additions) {
        alloy.selectElement(index);
        inputs.next = valences.value(index);
        inputs.asked = false;
        if (percent == QLatin1String("balance")) {
            alloy.addBalance();
        } else {
            alloy.percentText = percent;
            alloy.add();
        }
        if (!messages.messages().isEmpty())
            return printMessages(messages, err);
        if (inputs.asked && !valences.contains(index)) {
            const QString symbol = ElementTable::symbol(index);
            return failWith(err, QStringLiteral("The element ") + symbol + QStringLiteral(" needs a valence: give --valence ")
                                     + symbol + QStringLiteral("=N."));
        }
    }
    alloy.calculate();
    if (!messages.messages().isEmpty())
        return printMessages(messages, err);
    out << "densityField=" << text(alloy.density) << "\n"
        << "equivalentWeightField=" << text(alloy.equivalentWeight) << "\n"
        << "multiplierField=" << text(alloy.multiplier) << "\n";
    return 0;
}

// The COM ports and what they reach; --assign COMn DEVICE and --unassign COMn make and take
// away a port's link as the download center's Assign Device does.
int portsCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    const QStringList assign = args.values(QStringLiteral("assign"));
    const QStringList unassign = args.values(QStringLiteral("unassign"));
    const bool all = args.options.contains(QStringLiteral("all"));
    if (assign.size() + unassign.size() > 1 || (all && assign.size() + unassign.size() > 0))
        return usage(err);
    if (!assign.isEmpty() || !unassign.isEmpty()) {
        const std::optional<int> number = SerialPortNames::portNumber(assign.isEmpty() ? unassign[0] : assign[0]);
        if (!number || args.positional.size() != (assign.isEmpty() ? 0 : 1))
            return usage(err);
        const std::optional<QString> failure = assign.isEmpty()
            ? SerialPortNames::unassign(*number)
            : SerialPortNames::assign(*number, args.positional[0]);
        return failure ? failWith(err, *failure) : 0;
    }
    if (!args.positional.isEmpty())
        return usage(err);
    return listSerialPorts(out, all);
}

int captureCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.size() != 1 || args.options.size() != args.options.uniqueKeys().size())
        return usage(err);
    CaptureRequest request;
    request.port = args.positional[0];
    const QString model = args.options.value(QStringLiteral("model"), QStringLiteral("KT2200"));
    if (model == QLatin1String("KT2200"))
        request.baudRate = DownloadCenter::KT2200;
    else if (model == QLatin1String("KT4400"))
        request.baudRate = DownloadCenter::KT4400;
    else
        return usage(err);
    if (args.options.contains(QStringLiteral("idle"))) {
        bool ok = false;
        const double seconds = args.options.value(QStringLiteral("idle")).toDouble(&ok);
        if (!ok || !(seconds >= 0) || seconds > 86400)
            return usage(err);
        request.idleMilliseconds = int(seconds * 1000 + 0.5);
    }
    request.outFile = args.options.value(QStringLiteral("out"));
    if (args.options.contains(QStringLiteral("out")) && request.outFile.isEmpty())
        return usage(err);
    return captureFromPort(request, out, err);
}

// The help document's topics, as the help viewer finds and cuts them; with --text the whole
// document as the reader reads it, for an author checking a document of their own.
int helpCommand(const Arguments &args, std::ostream &out, std::ostream &err)
{
    const QStringList files = args.values(QStringLiteral("file"));
    const bool wholeText = args.options.contains(QStringLiteral("text"));
    if (args.positional.size() > 1 || files.size() > 1 || (wholeText && !args.positional.isEmpty()))
        return usage(err);
    int topic = 0;
    if (!args.positional.isEmpty()) {
        bool ok = false;
        topic = args.positional[0].toInt(&ok);
        if (!ok || !HelpTopics::node(topic))
            return usage(err);
    }
    const HelpFile help = readHelpFile(files.isEmpty() ? locateHelpFile() : files.first());
    switch (help.status) {
    case HelpFile::Status::Loaded: break;
    case HelpFile::Status::Unreadable: return failWith(err, QStringLiteral("The help file can not be found!"));
    case HelpFile::Status::NotRichText:
    case HelpFile::Status::TooLarge:
        return failWith(err, QStringLiteral("There was an error while performing the previous operation!"));
    }
    if (wholeText) {
        const QString whole = helpTextWithNotes(help, 0, help.plainText.size());
        out << text(whole);
        if (!whole.isEmpty() && !whole.endsWith(u'\n'))
            out << "\n";
        return 0;
    }
    if (topic == 0) {
        for (const HelpTopics::Node &node : HelpTopics::nodes()) {
            const bool found = HelpTopics::topicRange(help.plainText, node.index).has_value();
            out << node.index << "\t" << text(node.caption) << "\t" << (found ? "ok" : "not found") << "\n";
        }
        return 0;
    }
    const std::optional<HelpTopics::Range> range = HelpTopics::topicRange(help.plainText, topic);
    if (!range)
        return failWith(err, QString::fromLatin1(HelpTopics::NotFoundText));
    const QString topicText = helpTextWithNotes(help, range->start, range->end);
    out << text(topicText);
    if (!topicText.endsWith(u'\n'))
        out << "\n";
    return 0;
}

struct Command
{
    const char *name;
    QStringList options;
    int (*run)(const Arguments &, std::ostream &, std::ostream &);
    QStringList flags = {};
};

const Command Commands[] = {
    {"probes", {}, &probesCommand},
    {"export", {QStringLiteral("exclude")}, &exportCommand},
    {"stats", {QStringLiteral("exclude"), QStringLiteral("rows")}, &statsCommand},
    {"rate", {QStringLiteral("exclude")}, &rateCommand},
    {"coupon", {QStringLiteral("append")}, &couponCommand},
    {"alloy", {QStringLiteral("valence")}, &alloyCommand},
    {"ports", {QStringLiteral("assign"), QStringLiteral("unassign")}, &portsCommand, {QStringLiteral("all")}},
    {"capture", {QStringLiteral("model"), QStringLiteral("idle"), QStringLiteral("out")}, &captureCommand},
    {"help", {QStringLiteral("file")}, &helpCommand, {QStringLiteral("text")}},
};

} // namespace

int runCli(const QStringList &arguments, std::ostream &out, std::ostream &err)
{
    if (arguments.size() == 1 && arguments[0] == QLatin1String("--version")) {
        out << "zerith-cli " << VersionText << "\n";
        return 0;
    }
    if (arguments.isEmpty())
        return usage(err);
    const QString &command = arguments[0];
    const auto found = std::find_if(std::begin(Commands), std::end(Commands),
                                    [&](const Command &c) { return command == QLatin1String(c.name); });
    if (found == std::end(Commands))
        return usage(err);
    const Arguments args = parseArguments(arguments.mid(1), found->options, found->flags);
    if (!args.ok)
        return usage(err);
    errno = 0;
    const int code = found->run(args, out, err);
    // What could not be written (a full disk, a closed output, a pipe nobody reads) is a
    // failure, whatever the command itself made of its work.
    if (!out.flush() && code == 0) {
        const int reason = errno;
        err << "The output could not be written" << (reason ? std::string(": ") + std::strerror(reason) : std::string())
            << ".\n";
        return 1;
    }
    return code;
}

int failWith(std::ostream &err, const QString &message)
{
    QString lines = message;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    err << lines.toStdString() << "\n";
    return 1;
}

} // namespace zerith
