/*
 * Implements the stats, rate, life and chart commands over a ChartDocument driven as the window
 * drives it. Each command keeps a ChartRun alive in the command's run, opens the probe's table
 * either from a data file (FILE PROBE) or from a register (--register PROBE), runs the document's
 * line-chart drawing pass, and then reads statistics, a rate, a remaining life or a picture from
 * that pass. What the document would show in message boxes collects in the run's CliMessageBox and
 * becomes the command's failure or its error lines. The chart command can only write a picture
 * after setChartPictureDrawer has handed in a drawer.
 */
#include "cli/CliChart.h"

#include "chart/ChartDocument.h"
#include "chart/ProbeLife.h"
#include "cli/CliJson.h"
#include "cli/CliMessageBox.h"
#include "cli/CliRegister.h"
#include "cli/CliRunner.h"
#include "corrosion/CorrosionSeverity.h"
#include "datafile/DataFileLoader.h"
#include "datafile/ProbeDataSet.h"
#include "files/TextFile.h"
#include "frame/ChartDefaults.h"
#include "register/RegisterChartData.h"
#include "text/NumberText.h"

#include <memory>
#include <ostream>

namespace zerith {

namespace {

// Null until setChartPictureDrawer is called; chartCommand checks it only after the drawing pass,
// so data errors are reported first.
ChartPictureDrawer pictureDrawer = nullptr;
// Replaced only when setChartPictureDrawer is given a non-empty reason, so an empty reason keeps
// this text.
QString noPictureDrawer = QStringLiteral("Charts cannot be drawn here.");

// Message boxes of the chart print as the program's messages; dates are written ISO.
QString isoDate(const QDate &date)
{
    // Used both as the document's dateText and for the statistics, rate and life texts, so every
    // date the commands print has the same yyyy-MM-dd form.
    return date.toString(Qt::ISODate);
}

// Draws rows first..last of a probe's table as the chart's drawing pass would.
struct ChartRun
{
    ChartDefaults defaults;
    CliMessageBox messages;
    // The document takes defaults and messages by reference, so they must stay declared before it:
    // members are built in declaration order and destroyed in reverse.
    ChartDocument document {defaults, messages};
};

// A probe of a register: its whole history as a data table, the readings excluded in the
// register marked so.
Result<void> openRegisterChart(const CliArguments &args, ChartRun &run, std::ostream &err)
{
    // The caller has already checked that exactly one positional argument is given with
    // --register.
    const QString probeId = args.positional[0];
    const Result<std::unique_ptr<ProbeRegister>> opened
        = openCliRegister(args, err, ProbeRegister::Opening::ExistingOnly);
    if (!opened)
        return commandFailure(withCause(QStringLiteral("The register could not be opened."), opened.failure()));
    ProbeRegister &reg = **opened;
    const Result<ProbeSummary> probe = reg.probe(probeId);
    // Each lookup runs only if the one before it succeeded; otherwise it carries the earlier
    // failure along, so the single check below reports whichever failed first, under the same
    // "Probe ID not found" message.
    const Result<QList<HistoryReading>> history
        = probe ? reg.history(probeId) : Result<QList<HistoryReading>>(probe.failure());
    const Result<int> downloads = history ? reg.downloads(probeId) : Result<int>(history.failure());
    if (!downloads)
        return commandFailure(withCause(QStringLiteral("Probe ID not found: ") + probeId, downloads.failure()));
    const RegisterChartData data = registerChartData(*probe, *history, *downloads, &isoDate);
    // Each excluded reading number must name one of the register's rows: with 3 rows, --exclude 4
    // or --exclude 0 fails here rather than being ignored.
    for (const QString &number : args.excluded())
        if (number.toInt() < 1 || number.toInt() > int(data.rows.size()))
            return commandFailure(QStringLiteral("--exclude %1: %2 has no reading %1.").arg(number, probeId));
    // setData and dateText must both be in place before load, which reads them.
    run.document.setData(registerChart(data, args.excluded()));
    run.document.dateText = &isoDate;
    run.document.load();
    return {};
}

Result<void> openChart(const CliArguments &args, ChartRun &run, std::ostream &err)
{
    if (args.has(QStringLiteral("register")))
        return openRegisterChart(args, run, err);
    // Shared because the chart data keeps the same table the loader fills.
    auto table = std::make_shared<ProbeDataSet>();
    // The loader is kept by the run so its contents outlive this function; its reference is still
    // read below after openProbeTable fills it.
    DataFileLoader &loader = args.run->keep(std::make_unique<DataFileLoader>());
    if (Result<void> opened
        = openProbeTable(*args.run, args.positional[0], args.positional[1], args.excluded(), *table, &loader);
        !opened)
        return opened;
    const DataFileContents &contents = loader.contents();
    ChartData data;
    data.table = table;
    // The probe's ID and type are taken from row 1 of the opened table.
    data.probeId = table->cell(1, ProbeDataSet::ProbeId);
    data.probeType = table->cell(1, ProbeDataSet::ProbeType);
    data.probeLife = contents.probeLife;
    // The span comes from the data file's header for this probe ID; the file-wide probe life is
    // kept separately above.
    data.span = contents.probeHeaders.value(data.probeId).probeLife;
    data.instrumentType = contents.instrumentType;
    data.title = ProbeDataSet::chartTitle(data.probeId, data.probeType, data.probeLife);
    run.document.setData(std::move(data));
    run.document.dateText = &isoDate;
    run.document.load();
    return {};
}

// How many arguments name the probe: a data file and a probe ID, or with --register the probe
// ID alone.
qsizetype sourceArguments(const CliArguments &args)
{
    // rateCommand adds its two chart positions after these, so its expected count is this plus 2.
    return args.has(QStringLiteral("register")) ? 1 : 2;
}

// Returns 1 when at least one message was printed and 0 when there were none.
int printMessages(const CliMessageBox &messages, std::ostream &err)
{
    for (const QString &message : messages.messages())
        err << utf8(message) << "\n";
    return messages.messages().isEmpty() ? 0 : 1;
}

// The messages the chart showed as one failure, their lines one after another.
Failure messagesFailure(const CliMessageBox &messages)
{
    return commandFailure(messages.messages().join(u'\n'));
}

// Reads FILE PROBE and --rows A-B (default: every included row), opens the chart and runs its
// drawing pass over those rows, as the data table's Chart Data and a zoom would; fails with
// the usage error or the program's messages.
Result<void> drawProbeChart(const CliArguments &args, const QString &command, ChartRun &run, std::ostream &err,
                            bool pointTexts = true)
{
    // Checked before --rows so the usage error about missing names comes first.
    if (args.positional.size() != sourceArguments(args))
        return usageFailure(command, args.has(QStringLiteral("register"))
                                         ? QStringLiteral("a probe ID is needed with --register")
                                         : QStringLiteral("a data file and a probe ID are needed"));
    // A repeated --rows is a usage error instead of one of the values silently winning.
    if (const QString problem = repeatedOption(args, {QStringLiteral("rows")}); !problem.isEmpty())
        return usageFailure(command, problem);
    int first = 1;
    // Zero is only a placeholder: without --rows it becomes the included row count once the table
    // is open.
    int last = 0;
    if (args.has(QStringLiteral("rows"))) {
        // "3-7" gives first 3 and last 7; "3", "3-7-9" and "-3-5" do not split into exactly two
        // parts, so both ok flags stay false and the usage error follows.
        const QStringList range = args.value(QStringLiteral("rows")).split(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = false;
        if (range.size() == 2) {
            first = range[0].toInt(&firstOk);
            last = range[1].toInt(&lastOk);
        }
        // Rejects "0-5" (A below 1) and "5-3" (B below A); a single-row range such as "4-4"
        // passes.
        if (!firstOk || !lastOk || first < 1 || last < first)
            return usageFailure(command,
                                notValue(QStringLiteral("--rows takes two row numbers A-B, A from 1 and B from A"),
                                         args.value(QStringLiteral("rows"))));
    }
    if (Result<void> opened = openChart(args, run, err); !opened)
        return opened;
    // Only known after the table is open, which is why the upper bound of --rows is checked here
    // and not with its syntax.
    const int included = run.document.data().table->includedRows();
    if (!args.has(QStringLiteral("rows")))
        last = included;
    else if (last > included)
        // A range past the probe's readings is not cut to them without a word.
        return commandFailure(QStringLiteral("--rows %1: %2 has %3 included readings.")
                                  .arg(args.value(QStringLiteral("rows")), run.document.data().probeId)
                                  .arg(included));
    // Must be set before drawChart, which reads it during the pass.
    run.document.pointTexts = pointTexts;
    run.document.drawChart(ChartType::Line, first, last);
    // Any message from opening or drawing turns the whole command into a failure, even if points
    // were drawn.
    if (!run.messages.messages().isEmpty())
        return messagesFailure(run.messages);
    // A pass can finish without messages and still chart nothing, for example when every reading
    // is excluded.
    if (run.document.statistics().pointCount == 0)
        return commandFailure(QStringLiteral("There is no data to chart!"));
    return {};
}

// The remaining life of a metal-loss element with a probe life, as JSON members: none for
// other data.
CliJson::Members lifeMembers(const ChartRun &run)
{
    using namespace CliJson;
    // Empty for data that is not metal loss or that has no probe life, and then the JSON carries
    // no life members at all.
    const std::optional<ProbeLifeEstimate> life = estimateProbeLife(run.document.pass(), run.document.data().span);
    if (!life)
        return {};
    // Eight significant digits, in 'g' form, so large or small values may be written with an
    // exponent.
    const auto decimal = [](const QString &name, double value) { return number(name, QString::number(value, 'g', 8)); };
    // The end date and days left are given only when a day count exists and is no more than
    // LongestLifeDays; otherwise both are JSON null.
    const bool ends = life->daysLeft && *life->daysLeft <= LongestLifeDays;
    Members members = decimal(QStringLiteral("probeLife"), life->span);
    members += decimal(QStringLiteral("lastReading"), life->lastReading);
    members += number(QStringLiteral("lifeUsed"), formatPattern(life->usedPercent, u"##0.0"));
    // A loss per day that could not be worked out is written as null instead of being dropped, so
    // the member is always present.
    members += life->lossPerDay ? decimal(QStringLiteral("lossPerDay"), *life->lossPerDay)
                                : Members {{QStringLiteral("lossPerDay"), Null}};
    members += Members {{QStringLiteral("lastDate"), life->lastDate.isValid() ? string(isoDate(life->lastDate)) : Null},
                        {QStringLiteral("endOfLife"), ends ? string(isoDate(life->endDate)) : Null},
                        {QStringLiteral("daysLeft"), ends ? integer(*life->daysLeft) : Null}};
    return members;
}

const CliOptionHelp RowsHelp {QStringLiteral("--rows A-B"),
                              QStringLiteral("the rows the chart pass runs over (default: all included)")};

} // namespace

int statsCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    const QString command = QStringLiteral("stats");
    // The run is owned by the command's run, so the document and its table outlive this function.
    ChartRun &run = args.run->keep(std::make_unique<ChartRun>());
    // The panel shows no point of its own: the points' texts are not made.
    if (const Result<void> drawn = drawProbeChart(args, command, run, err, false); !drawn)
        return reportFailure(err, drawn.failure());
    const ChartStatistics &s = run.document.statistics();
    const StatisticsTexts texts = statisticsTexts(s, &isoDate);
    const ValueTitle &title = run.document.pass().valueTitle;
    if (args.has(QStringLiteral("json"))) {
        using namespace CliJson;
        // A statistic without a date, shown empty on the panel, becomes JSON null.
        const auto date = [](const QString &text) { return text.isEmpty() ? Null : string(text); };
        Members members {{QStringLiteral("points"), integer(s.pointCount)},
                         {QStringLiteral("valueTitle"), string(title.title)},
                         {QStringLiteral("unit"), string(title.unit)}};
        members += number(QStringLiteral("maximum"), texts.maximum);
        members += {QStringLiteral("maximumDate"), date(texts.maximumDate)};
        members += number(QStringLiteral("minimum"), texts.minimum);
        members += {QStringLiteral("minimumDate"), date(texts.minimumDate)};
        members += number(QStringLiteral("mean"), texts.mean);
        members += number(QStringLiteral("variance"), texts.variance);
        members += number(QStringLiteral("standardDeviation"), texts.standardDeviation);
        members += lifeMembers(run);
        out << utf8(object(members)) << "\n";
        return 0;
    }
    auto withDate = [](const QString &value, const QString &date) {
        return date.isEmpty() ? value : value + QStringLiteral(" on ") + date;
    };
    // Unlike the JSON form, these lines carry no unit and no remaining life.
    out << "points: " << s.pointCount << "\n"
        << "value title: " << utf8(title.title) << "\n"
        << "maximum: " << utf8(withDate(texts.maximum, texts.maximumDate)) << "\n"
        << "minimum: " << utf8(withDate(texts.minimum, texts.minimumDate)) << "\n"
        << "mean: " << utf8(texts.mean) << "\n"
        << "variance: " << utf8(texts.variance) << "\n"
        << "standard deviation: " << utf8(texts.standardDeviation) << "\n";
    return 0;
}

int rateCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    const QString command = QStringLiteral("rate");
    const qsizetype source = sourceArguments(args);
    // Without --register that is FILE PROBE P1 P2, four arguments; with it, PROBE P1 P2, three.
    if (args.positional.size() != source + 2)
        return usageError(err, command,
                          args.has(QStringLiteral("register"))
                              ? QStringLiteral("a probe ID and two chart positions are needed with --register")
                              : QStringLiteral("a data file, a probe ID and two chart positions are needed"));
    bool ok1 = false;
    bool ok2 = false;
    const int p1 = args.positional[source].toInt(&ok1);
    const int p2 = args.positional[source + 1].toInt(&ok2);
    // The message quotes the first position that is not a whole number: the first if it failed,
    // otherwise the second.
    if (!ok1 || !ok2)
        return usageError(
            err, command,
            notValue(QStringLiteral("the chart positions are whole numbers"), args.positional[source + (ok1 ? 1 : 0)]));
    ChartRun &run = args.run->keep(std::make_unique<ChartRun>());
    if (const Result<void> opened = openChart(args, run, err); !opened)
        return reportFailure(err, opened.failure());
    ChartDocument &chart = run.document;
    // The rate always works over every included row; rate takes no --rows.
    chart.drawChart(ChartType::Line, 1, run.document.data().table->includedRows());
    if (run.messages.messages().size() > 0)
        return printMessages(run.messages, err);
    if (!chart.rateEnabled())
        return failWith(err, QStringLiteral("Calculate Corrosion Rate is only available for metal loss data."));
    // Positions count the points of the drawing pass from 1, so both must lie within its point
    // count.
    for (int position : {p1, p2}) {
        if (position < 1 || position > chart.pass().count())
            return failWith(err, QStringLiteral("There is no data point %1.").arg(position));
    }
    // Done in the order the user would do it: start the rate command, then pick the two points as
    // given; lastRate then holds the result, or is empty if the document refused with a message.
    chart.rateCommand();
    chart.pointSelected(p1);
    chart.pointSelected(p2);
    const std::optional<ChartDocument::RateResult> &rate = chart.lastRate();
    if (!rate)
        return printMessages(run.messages, err);
    if (args.has(QStringLiteral("json"))) {
        using namespace CliJson;
        // The class the result message gives below the rate.
        const std::optional<CorrosionSeverity> severity = severityOfRate(rate->rate, false);
        // The rate as the result message writes it.
        Members members = number(QStringLiteral("corrosionRate"), singleText(rate->rate));
        members += Members {{QStringLiteral("unit"), string(QStringLiteral("mpy"))},
                            {QStringLiteral("from"), string(isoDate(rate->from))},
                            {QStringLiteral("to"), string(isoDate(rate->to))},
                            {QStringLiteral("severity"), severity ? string(severityText(*severity)) : Null}};
        out << utf8(object(members)) << "\n";
        return 0;
    }
    // The result message's two lines: the rate, and the dates it runs from and to.
    out << utf8(run.messages.messages().last().section(u'\n', 0, 1)) << "\n";
    return 0;
}

int lifeCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    const QString command = QStringLiteral("life");
    ChartRun &run = args.run->keep(std::make_unique<ChartRun>());
    if (const Result<void> drawn = drawProbeChart(args, command, run, err, false); !drawn)
        return reportFailure(err, drawn.failure());
    // Checked before the life estimate so data that is not metal loss gets its own message.
    if (!run.document.pass().valueTitle.rateEnabled)
        return failWith(err, QStringLiteral("The remaining life is only worked out for metal loss data."));
    const std::optional<ProbeLifeEstimate> life = estimateProbeLife(run.document.pass(), run.document.data().span);
    // Here the data is metal loss, so an empty estimate means the file gave no probe life.
    if (!life)
        return failWith(err, QStringLiteral("The data file gives no probe life for this probe."));
    if (args.has(QStringLiteral("json"))) {
        out << utf8(CliJson::object(lifeMembers(run))) << "\n";
        return 0;
    }
    // A range of the readings: the lines say which readings they stand on, as the window does.
    if (run.document.showsPart())
        out << utf8(chartedRangeLine(run.document.pass(), run.document.data().table->includedRows(), &isoDate)) << "\n";
    for (const QString &line : probeLifeLines(*life, &isoDate))
        out << utf8(line) << "\n";
    return 0;
}

int chartCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    Q_UNUSED(out);
    const QString command = QStringLiteral("chart");
    if (const QString problem = repeatedOption(args, {QStringLiteral("out"), QStringLiteral("size")});
        !problem.isEmpty())
        return usageError(err, command, problem);
    // Empty when --out is absent, which is reported as the usage error below.
    const QString path = args.value(QStringLiteral("out"));
    if (path.isEmpty())
        return usageError(err, command, QStringLiteral("--out names the picture file to write"));
    const std::optional<PictureFormat> format = pictureFormatOf(path);
    if (!format)
        return usageError(err, command, notValue(QStringLiteral("--out names a .png, .svg or .pdf file"), path));
    // A PNG is twice the size of the chart on the window's first opening, as Save Chart As offers.
    QSize size = *format == PictureFormat::Png ? DefaultChartLayout * 2 : DefaultChartLayout;
    if (args.has(QStringLiteral("size"))) {
        // Empty for text that is not WIDTHxHEIGHT or a side outside the range the message states.
        const std::optional<QSize> asked = parsePictureSize(args.value(QStringLiteral("size")));
        if (!asked)
            return usageError(err, command,
                              notValue(QStringLiteral("--size takes WIDTHxHEIGHT in pixels, from 16 to %1 each way")
                                           .arg(LargestPictureSide),
                                       args.value(QStringLiteral("size"))));
        size = *asked;
    }
    // Created only after every option check, so a usage error opens no file.
    ChartRun &run = args.run->keep(std::make_unique<ChartRun>());
    if (const Result<void> drawn = drawProbeChart(args, command, run, err); !drawn)
        return reportFailure(err, drawn.failure());
    if (!pictureDrawer)
        return failWith(err, noPictureDrawer);
    // Checked before the drawing, which may take a while for a large picture.
    if (const Result<void> writable = checkFileWritable(path); !writable)
        return failWith(err, withCause(fileWriteErrorMessage(path), writable.failure()));
    QByteArray bytes;
    PdfRefusal refusal = PdfRefusal::None;
    // The layout width stays that of the default chart whatever size is asked for; the drawer
    // fills bytes or sets refusal.
    pictureDrawer(run.document, *format, size, DefaultChartLayout.width(), bytes, refusal);
    // Only a refusal for proportions gets the hint about --size; other refusals print their text
    // alone.
    if (refusal == PdfRefusal::Proportions)
        return failWith(err, pdfRefusalText(refusal, size)
                                 + QStringLiteral(" Give --size in proportions nearer %1x%2, the default.")
                                       .arg(DefaultChartLayout.width())
                                       .arg(DefaultChartLayout.height()));
    if (refusal != PdfRefusal::None)
        return failWith(err, pdfRefusalText(refusal, size));
    // No refusal and no bytes is still a failure, reported as a file that could not be written.
    if (bytes.isEmpty())
        return failWith(err, fileWriteErrorMessage(path));
    if (const Result<void> written = writeFileBytes(path, bytes); !written)
        return failWith(err, withCause(fileWriteErrorMessage(path), written.failure()));
    return 0;
}

// Meant to be called before any chart command runs; the reason is kept only when non-empty.
void setChartPictureDrawer(ChartPictureDrawer drawer, const QString &whyNone)
{
    pictureDrawer = drawer;
    if (!whyNone.isEmpty())
        noPictureDrawer = whyNone;
}

QList<CliOptionHelp> statsHelp()
{
    // The exclusion options come first in every chart command's help, followed by the command's
    // own options.
    return exclusionHelp()
           + QList<CliOptionHelp> {
               RowsHelp,
               {QStringLiteral("--json"), QStringLiteral("prints one JSON object instead of the lines (with the "
                                                         "remaining life of a metal-loss probe)")}};
}

QList<CliOptionHelp> rateHelp()
{
    // Rate has no --rows line because it always charts every included row.
    return exclusionHelp() + QList<CliOptionHelp> {JsonHelp};
}

QList<CliOptionHelp> lifeHelp()
{
    return exclusionHelp() + QList<CliOptionHelp> {RowsHelp, JsonHelp};
}

QList<CliOptionHelp> chartHelp()
{
    return exclusionHelp()
           + QList<CliOptionHelp> {RowsHelp,
                                   {QStringLiteral("--out FILE"),
                                    QStringLiteral("the picture written: .png, .svg or .pdf (one landscape page)")},
                                   {QStringLiteral("--size WxH"),
                                    QStringLiteral("its size in pixels (default 1600x1000 for a PNG, 800x500 for "
                                                   "SVG and PDF; a PDF takes only its proportions)")}};
}

} // namespace zerith
