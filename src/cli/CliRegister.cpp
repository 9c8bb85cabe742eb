/*
 * Runs the register command of the command line. registerCommand takes the subcommand from the
 * first positional argument, refuses repeated options and opens the register in the way that
 * subcommand needs. It then hands a RegisterRun to the subcommand's function, which checks its own
 * arguments, calls the ProbeRegister and prints tab-separated lines or, with --json, one JSON
 * array. Usage mistakes leave through usageError and register failures through failWith. copy is
 * handled apart because it opens two registers, named by --from and --to. A server that asks for a
 * password gets one typed at the terminal, held only while the register is opened.
 */
#include "cli/CliRegister.h"

#include "register/ProbeColumns.h"
#include "register/ProbeRegister.h"

#include "cli/CliJson.h"
#include "cli/CliRunner.h"
#include "register/RegisterLocation.h"
#include "register/RegisterProblem.h"
#include "register/SessionPassword.h"
#include "text/NumberText.h"

#include <QDate>

#include <ostream>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace zerith {

namespace {

// The command name that every usage message of these subcommands is given to usageError with.
const QString Register = QStringLiteral("register");

// Only the date part, as yyyy-mm-dd; an invalid moment gives an empty text.
QString dateText(const QDateTime &moment)
{
    return moment.isValid() ? moment.date().toString(Qt::ISODate) : QString();
}

// A present value is written with formatPattern and the given pattern, with blanks trimmed, and
// goes into the JSON unchecked. No value gives null.
QString jsonNumberOrNull(const std::optional<double> &value, const char16_t *pattern)
{
    return value ? formatPattern(*value, pattern).trimmed() : CliJson::Null;
}

// What a register subcommand is handed: the register opened, the arguments after the
// subcommand's name.
struct RegisterRun
{
    // The opened register. It belongs to the unique_ptr in registerCommand, which stays alive
    // until the subcommand returns.
    ProbeRegister &reg;
    // The positional arguments after the subcommand's name; for register history P1 this holds
    // just P1.
    QStringList arguments;
    // All parsed options, read for --from, --to, --at, --reason, --date and --text.
    const CliArguments &args;
    std::ostream &out;
    std::ostream &err;
    // Set by --json: each listing then prints one JSON array on out instead of lines.
    bool json;
};

// A text from a file or a colleague as a line of the terminal shows it: control characters
// (an escape sequence in a probe ID would drive the terminal), tabs and line ends (which would
// make columns and lines of their own) and the marks that reverse the direction of text are
// written escaped, as \x1b, \t, \n or \u202e, and a backslash as \\.
QString shown(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A backslash is doubled, so that a literal \t in the text stays apart from an escaped
        // tab.
        if (u == u'\\')
            line += QLatin1String("\\\\");
        else if (u == u'\t')
            line += QLatin1String("\\t");
        else if (u == u'\n')
            line += QLatin1String("\\n");
        else if (u == u'\r')
            line += QLatin1String("\\r");
        else if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            line += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else if ((u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029)
            line += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

// A line of columns, each shown as above, with tabs between them.
std::string columnsLine(const QStringList &columns)
{
    QStringList shownColumns;
    for (const QString &column : columns)
        shownColumns << shown(column);
    // Tabs can mark columns only because shown has already escaped every tab inside a column.
    return utf8(shownColumns.join(u'\t'));
}

int usage(std::ostream &err, const QString &problem)
{
    return usageError(err, Register, problem);
}

// An absent option gives no moment, and so does an option whose text does not parse. Callers check
// has() to tell the two apart in their messages.
std::optional<QDateTime> momentOption(const CliArguments &args, const QString &name)
{
    if (!args.has(name))
        return std::nullopt;
    return parseRegisterTime(args.value(name));
}

int importFiles(RegisterRun &run)
{
    if (run.arguments.isEmpty())
        return usage(run.err, QStringLiteral("register import takes one data file or more"));
    // Stays true only while every file imports. One failure makes the exit code 1, though later
    // files are still tried unless the connection was lost.
    bool everyFileIn = true;
    QStringList items;
    // Adds a not-imported item only in JSON mode. The caller writes the error line to err in
    // either mode.
    const auto notImported = [&](const QString &file, const QString &why) {
        if (run.json)
            items << CliJson::object({{QStringLiteral("file"), CliJson::string(file)},
                                      {QStringLiteral("imported"), CliJson::boolean(false)},
                                      {QStringLiteral("error"), CliJson::string(why)}});
    };
    for (qsizetype i = 0; i < run.arguments.size(); ++i) {
        const QString &file = run.arguments[i];
        const Result<ImportReport> report = run.reg.importFile(file);
        if (!report) {
            everyFileIn = false;
            // The cause is escaped with shown for the terminal. The JSON item gets it raw, because
            // CliJson::string escapes it there.
            run.err << utf8(file) << ": " << utf8(shown(report.failure().causeText())) << "\n";
            notImported(file, report.failure().causeText());
            // With the server gone the files after it are not tried (each would only wait to be
            // told so again): one line names them.
            if (report.failure().cause == RegisterProblem::ConnectionLost && i + 1 < run.arguments.size()) {
                const QStringList rest = run.arguments.mid(i + 1);
                run.err << utf8(shown(QStringLiteral("Not imported, the connection to the database server being lost: ")
                                      + rest.join(QStringLiteral(", "))))
                        << "\n";
                for (const QString &untried : rest)
                    notImported(untried, QStringLiteral("not imported: the connection to the database server was lost "
                                                        "before it"));
                break;
            }
            continue;
        }
        // Refused probe lines go to err in both modes, so that out keeps a single JSON array or
        // only summary lines.
        for (const QString &refused : report->refusedProbes)
            run.err << utf8(shown(refused)) << "\n";
        if (run.json) {
            QStringList refused;
            for (const QString &line : report->refusedProbes)
                refused << CliJson::string(line);
            items << CliJson::object({{QStringLiteral("file"), CliJson::string(file)},
                                      {QStringLiteral("imported"), CliJson::boolean(true)},
                                      {QStringLiteral("alreadyImported"), CliJson::boolean(report->alreadyImported)},
                                      {QStringLiteral("added"), CliJson::integer(report->added)},
                                      {QStringLiteral("alreadyThere"), CliJson::integer(report->alreadyThere)},
                                      {QStringLiteral("conflicts"), CliJson::integer(report->conflicts)},
                                      {QStringLiteral("undated"), CliJson::integer(report->undated)},
                                      {QStringLiteral("heldAside"), CliJson::integer(report->heldAside)},
                                      {QStringLiteral("refusedProbes"), CliJson::array(refused)}});
        } else {
            run.out << utf8(shown(report->summary())) << "\n";
        }
    }
    // The array is printed once, after every argument is handled. Failed, untried and imported
    // files each give exactly one item, so there is one item for each file named.
    if (run.json)
        run.out << utf8(CliJson::array(items)) << "\n";
    return everyFileIn ? 0 : 1;
}

int listProbes(RegisterRun &run)
{
    if (!run.arguments.isEmpty())
        return usage(run.err, QStringLiteral("register list takes no argument"));
    const Result<QList<ProbeSummary>> probes = run.reg.probes(QDate::currentDate());
    if (!probes)
        return failWith(run.err, QStringLiteral("The register could not be read."), probes.failure());
    QStringList items;
    for (const ProbeSummary &p : *probes) {
        if (run.json) {
            // A probe without readings has invalid first and last dates; these go out as null
            // rather than as the empty text dateText would give.
            items << CliJson::object(
                {{QStringLiteral("probe"), CliJson::string(p.probeId)},
                 {QStringLiteral("type"), CliJson::string(p.probeType)},
                 {QStringLiteral("instrument"), CliJson::string(p.instrument)},
                 {QStringLiteral("location"), CliJson::string(p.location)},
                 {QStringLiteral("alloy"), CliJson::string(p.alloy)},
                 {QStringLiteral("readings"), CliJson::integer(p.readings)},
                 {QStringLiteral("firstReading"),
                  p.firstReading.isValid() ? CliJson::string(dateText(p.firstReading)) : CliJson::Null},
                 {QStringLiteral("lastReading"),
                  p.lastReading.isValid() ? CliJson::string(dateText(p.lastReading)) : CliJson::Null},
                 {QStringLiteral("daysSinceLast"),
                  p.daysSinceLast ? CliJson::integer(*p.daysSinceLast) : CliJson::Null},
                 {QStringLiteral("rateMpy"), jsonNumberOrNull(p.rateMpy, u"##0.0000")},
                 {QStringLiteral("rateMmPerYear"), jsonNumberOrNull(p.rateMmPerYear, u"##0.0000")},
                 {QStringLiteral("lifeUsed"), jsonNumberOrNull(p.lifeUsedPercent, u"##0.0")},
                 {QStringLiteral("severity"), p.severity.isEmpty() ? CliJson::Null : CliJson::string(p.severity)}});
            continue;
        }
        QStringList columns;
        // Without --json, each ProbeColumn from 0 up to Count gives one column, in the order of
        // the enum, and probeColumnText supplies the text.
        for (int column = 0; column < int(ProbeColumn::Count); ++column)
            columns << probeColumnText(p, ProbeColumn(column));
        run.out << columnsLine(columns) << "\n";
    }
    if (run.json)
        run.out << utf8(CliJson::array(items)) << "\n";
    return 0;
}

int showHistory(RegisterRun &run)
{
    if (run.arguments.size() != 1)
        return usage(run.err, QStringLiteral("register history takes one probe ID"));
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    // A name is paired with a pointer to its optional, so one loop fills --from and --to with the
    // same check.
    for (const auto &[name, moment] :
         {std::pair {QStringLiteral("from"), &from}, std::pair {QStringLiteral("to"), &to}}) {
        if (!run.args.has(name))
            continue;
        *moment = momentOption(run.args, name);
        // The option was given but did not parse, so the run stops with a usage error that quotes
        // the bad text.
        if (!*moment)
            return usage(run.err,
                         notValue(QStringLiteral("--%1 takes a date, yyyy-mm-dd").arg(name), run.args.value(name)));
    }
    // A bound that was not given stays nullopt and is passed on that way.
    const Result<QList<HistoryReading>> history = run.reg.history(run.arguments[0], from, to);
    if (!history)
        return failWith(run.err, QStringLiteral("The history could not be read."), history.failure());
    QStringList items;
    for (const HistoryReading &r : *history) {
        const QString moment = registerTimeText(r.takenAt, r.timeKnown);
        if (run.json) {
            CliJson::Members members {{QStringLiteral("takenAt"), CliJson::string(moment)}};
            // number keeps the digits the register holds: " 12.50 " gives value 12.50, and an
            // empty field gives value null and valueReason "empty".
            members += CliJson::number(QStringLiteral("value"), r.valueText);
            members += CliJson::Members {
                {QStringLiteral("source"), CliJson::string(r.sourceFile)},
                {QStringLiteral("excluded"), CliJson::boolean(r.excluded)},
                {QStringLiteral("reason"), r.excluded ? CliJson::string(r.reason) : CliJson::Null}};
            items << CliJson::object(members);
            continue;
        }
        // The value is trimmed for the line as for JSON; an excluded reading gets two more
        // columns, the word excluded and its reason.
        QStringList columns {moment, r.valueText.trimmed(), r.sourceFile};
        if (r.excluded)
            columns << QStringLiteral("excluded") << r.reason;
        run.out << columnsLine(columns) << "\n";
    }
    if (run.json)
        run.out << utf8(CliJson::array(items)) << "\n";
    return 0;
}

int changeExclusion(RegisterRun &run, bool exclude)
{
    const QString name = exclude ? QStringLiteral("exclude") : QStringLiteral("include");
    if (run.arguments.size() != 1)
        return usage(run.err, QStringLiteral("register %1 takes one probe ID").arg(name));
    // momentOption gives no moment both when --at is missing and when it does not parse; has()
    // picks which of the two messages is shown.
    const std::optional<QDateTime> at = momentOption(run.args, QStringLiteral("at"));
    if (!at)
        return usage(run.err,
                     run.args.has(QStringLiteral("at"))
                         ? notValue(QStringLiteral("--at takes the reading's date and time, \"yyyy-mm-dd hh:mm[:ss]\""),
                                    run.args.value(QStringLiteral("at")))
                         : QStringLiteral("register %1 needs --at DATETIME").arg(name));
    // A reason of only blanks counts as none, since it is trimmed before the check.
    const QString reason = run.args.value(QStringLiteral("reason")).trimmed();
    if (reason.isEmpty())
        return usage(run.err, QStringLiteral("register %1 needs --reason TEXT").arg(name));
    // Exclude and include share every check and differ only in which register call is made.
    const Result<void> done
        = exclude ? run.reg.exclude(run.arguments[0], *at, reason) : run.reg.include(run.arguments[0], *at, reason);
    if (!done)
        return failWith(run.err, QStringLiteral("The reading was not changed."), done.failure());
    return 0;
}

int addEvent(RegisterRun &run)
{
    if (run.arguments.size() != 1)
        return usage(run.err, QStringLiteral("register event takes one probe ID"));
    // When --date gives no valid date, has() tells a missing option from a wrong one for the
    // message.
    const QDate date = QDate::fromString(run.args.value(QStringLiteral("date")).trimmed(), Qt::ISODate);
    if (!date.isValid())
        return usage(run.err, run.args.has(QStringLiteral("date"))
                                  ? notValue(QStringLiteral("--date takes a date, yyyy-mm-dd"),
                                             run.args.value(QStringLiteral("date")))
                                  : QStringLiteral("register event needs --date DATE"));
    const QString text = run.args.value(QStringLiteral("text")).trimmed();
    if (text.isEmpty())
        return usage(run.err, QStringLiteral("register event needs --text TEXT"));
    if (const Result<void> done = run.reg.addEvent(run.arguments[0], date, text); !done)
        return failWith(run.err, QStringLiteral("The event was not added."), done.failure());
    return 0;
}

int listEvents(RegisterRun &run)
{
    if (run.arguments.size() != 1)
        return usage(run.err, QStringLiteral("register events takes one probe ID"));
    const Result<QList<RegisterEvent>> events = run.reg.events(run.arguments[0]);
    if (!events)
        return failWith(run.err, QStringLiteral("The events could not be read."), events.failure());
    QStringList items;
    for (const RegisterEvent &e : *events) {
        if (run.json)
            items << CliJson::object({{QStringLiteral("date"), CliJson::string(e.date.toString(Qt::ISODate))},
                                      {QStringLiteral("text"), CliJson::string(e.text)},
                                      {QStringLiteral("enteredBy"), CliJson::string(e.enteredBy)}});
        else
            run.out << columnsLine({e.date.toString(Qt::ISODate), e.text, e.enteredBy}) << "\n";
    }
    if (run.json)
        run.out << utf8(CliJson::array(items)) << "\n";
    return 0;
}

int listAudit(RegisterRun &run)
{
    if (run.arguments.size() > 1)
        return usage(run.err, QStringLiteral("register audit takes at most one probe ID"));
    // value(0) gives an empty text when no probe is named, and that empty text is passed on as it
    // is.
    const Result<QList<AuditEntry>> entries = run.reg.audit(run.arguments.value(0));
    if (!entries)
        return failWith(run.err, QStringLiteral("The audit log could not be read."), entries.failure());
    QStringList items;
    for (const AuditEntry &a : *entries) {
        const QString at = a.at.toString(Qt::ISODate);
        if (run.json)
            items << CliJson::object({{QStringLiteral("at"), CliJson::string(at)},
                                      {QStringLiteral("user"), CliJson::string(a.user)},
                                      {QStringLiteral("what"), CliJson::string(a.what)},
                                      {QStringLiteral("probe"), CliJson::string(a.probeId)},
                                      {QStringLiteral("old"), CliJson::string(a.oldValue)},
                                      {QStringLiteral("new"), CliJson::string(a.newValue)},
                                      {QStringLiteral("reason"), CliJson::string(a.reason)},
                                      {QStringLiteral("client"), CliJson::string(a.clientUser)}});
        else
            run.out << columnsLine(
                {at, a.user, a.what, a.probeId, a.oldValue + QStringLiteral(" -> ") + a.newValue, a.reason})
                    << "\n";
    }
    if (run.json)
        run.out << utf8(CliJson::array(items)) << "\n";
    return 0;
}

int listConflicts(RegisterRun &run)
{
    if (run.arguments.size() > 1)
        return usage(run.err, QStringLiteral("register conflicts takes at most one probe ID"));
    const Result<QList<ConflictEntry>> entries = run.reg.conflicts(run.arguments.value(0));
    if (!entries)
        return failWith(run.err, QStringLiteral("The conflicts could not be read."), entries.failure());
    QStringList items;
    for (const ConflictEntry &c : *entries) {
        const QString at = registerTimeText(c.takenAt);
        // JSON passes the kept and offered values as strings, untrimmed, while the line trims
        // them.
        if (run.json)
            items << CliJson::object({{QStringLiteral("probe"), CliJson::string(c.probeId)},
                                      {QStringLiteral("takenAt"), CliJson::string(at)},
                                      {QStringLiteral("keptValue"), CliJson::string(c.keptValue)},
                                      {QStringLiteral("keptSource"), CliJson::string(c.keptSource)},
                                      {QStringLiteral("offeredValue"), CliJson::string(c.offeredValue)},
                                      {QStringLiteral("offeredSource"), CliJson::string(c.offeredSource)}});
        else
            run.out << columnsLine(
                {c.probeId, at, c.keptValue.trimmed(), c.keptSource, c.offeredValue.trimmed(), c.offeredSource})
                    << "\n";
    }
    if (run.json)
        run.out << utf8(CliJson::array(items)) << "\n";
    return 0;
}

int backup(RegisterRun &run)
{
    if (run.arguments.size() != 1)
        return usage(run.err, QStringLiteral("register backup takes the file to write"));
    // backup is listed as not changing the register, so the register must already exist: it is
    // opened with ExistingOnly.
    if (const Result<void> done = run.reg.backup(run.arguments[0]); !done)
        return failWith(run.err, QStringLiteral("The backup could not be made."), done.failure());
    return 0;
}

int initRegister(RegisterRun &run)
{
    if (!run.arguments.isEmpty())
        return usage(run.err, QStringLiteral("register init takes no argument"));
    // The register is made by opening it; a team's server also gets its roles.
    const Result<QStringList> roles = run.reg.prepareTeamRoles();
    if (!roles)
        return failWith(run.err, QStringLiteral("The roles of the register could not be made."), roles.failure());
    // Only when exactly two role names come back does the message name them, the first as the role
    // that reads and the second as the role that adds. Any other count gets the plain message.
    if (roles->size() == 2) {
        run.out << utf8(QStringLiteral("The register %1 is ready. Its roles: %2 (reads it) and %3 (reads and adds); "
                                       "grant one to each user (GRANT %3 TO name).")
                            .arg(run.reg.location().displayName(), roles->at(0), roles->at(1)))
                << "\n";
        return 0;
    }
    run.out << utf8(QStringLiteral("The register %1 is ready.").arg(run.reg.location().displayName())) << "\n";
    return 0;
}

// One row of the table that registerCommand searches by name.
struct Subcommand
{
    const char *name;
    bool changes; // needs a register that may be written (and is made when missing)
    // A plain function pointer, which the capture-less lambdas for exclude and include convert to.
    int (*run)(RegisterRun &);
};

// copy is not in this table: it opens two registers, so registerCommand calls copyRegister itself.
const Subcommand Subcommands[] = {
    {"import", true, &importFiles},
    {"list", false, &listProbes},
    {"history", false, &showHistory},
    {"exclude", true, [](RegisterRun &run) { return changeExclusion(run, true); }},
    {"include", true, [](RegisterRun &run) { return changeExclusion(run, false); }},
    {"event", true, &addEvent},
    {"events", false, &listEvents},
    {"audit", false, &listAudit},
    {"conflicts", false, &listConflicts},
    {"backup", false, &backup},
    {"init", true, &initRegister},
};

// A password typed at the terminal the program runs in, not shown as it is typed (as psql
// asks for one); none without a terminal (a script, a pipe) or when nothing was typed. It is
// read into a buffer of fixed size (nothing is left behind in memory let go as it grows),
// which is overwritten once the password holds it, and the process is not dumpable from
// before the first character is read.
std::shared_ptr<const SessionPassword> passwordFromTerminal(const QString &prompt)
{
    // /dev/tty reaches the controlling terminal even when standard input and output are
    // redirected. O_NOCTTY keeps it from becoming the controlling terminal, and O_CLOEXEC keeps it
    // out of child processes.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return nullptr;
    termios shown {};
    std::shared_ptr<const SessionPassword> password;
    // If the terminal settings cannot be read, no password is asked for and the result stays
    // empty.
    if (::tcgetattr(tty, &shown) == 0) {
        // Lives until the end of this block, so the process stays undumpable until takeBytes has
        // been handed the bytes.
        const UndumpableProcess reading;
        termios hidden = shown;
        // With echo off the typing is hidden, while ECHONL still echoes the closing line end, so
        // the next output starts on a fresh line.
        hidden.c_lflag &= ~tcflag_t(ECHO);
        hidden.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &hidden);
        const QByteArray text = prompt.toLocal8Bit();
        // The prompt goes to the terminal itself, not to out or err, which may be redirected; a
        // failed write is ignored.
        [[maybe_unused]] const ssize_t written = ::write(tty, text.constData(), size_t(text.size()));
        char typed[1024];
        std::size_t size = 0;
        char c = 0;
        // (What is typed beyond the buffer is read and dropped: the server refuses it.)
        while (::read(tty, &c, 1) == 1 && c != '\n')
            if (size < sizeof typed)
                typed[size++] = c;
        // When input ends without a line end, the last byte read is a character of the password,
        // so c is cleared.
        c = 0;
        ::tcsetattr(tty, TCSAFLUSH, &shown);
        password = SessionPassword::takeBytes(typed, size);
    }
    ::close(tty);
    // Empty when no terminal could be opened or its settings could not be read; the terminal is
    // closed in either case.
    return password;
}

// Opens the register a text names (a file or a server's address), saying its warning.
Result<std::unique_ptr<ProbeRegister>> openNamedRegister(const QString &named, ProbeRegister::Opening opening,
                                                         std::ostream &err)
{
    // A text that names no register fails here, before anything is opened.
    Result<RegisterLocation> location = parseRegisterLocation(named);
    if (!location)
        return location.failure();
    Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(*location, opening);
    // A server that asks for a password libpq found nowhere: typed at the terminal, when there
    // is one, and held by the register while it is open (then overwritten).
    if (!opened && opened.failure().cause == RegisterProblem::PasswordNeeded) {
        // Asked only when the first open reported PasswordNeeded, and tried once: a wrong password
        // comes back as the second open's failure.
        location->password = passwordFromTerminal(QStringLiteral("Password of %1: ").arg(location->displayName()));
        if (location->password)
            opened = ProbeRegister::open(*location, opening);
        location->password.reset();
    }
    // The warning goes to err only for a register that did open, and it does not change the
    // result.
    if (opened && !(*opened)->warning().isEmpty())
        err << "Warning: " << utf8((*opened)->warning()) << "\n";
    return opened;
}

// register copy --from A --to B: every table of one register into another.
int copyRegister(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    // positional still holds "copy" itself, so a size of one means no further arguments.
    if (args.positional.size() != 1)
        return usage(err, QStringLiteral("register copy takes no argument"));
    if (!args.has(QStringLiteral("from")) || !args.has(QStringLiteral("to")))
        return usage(err, QStringLiteral("register copy needs --from REGISTER and --to REGISTER"));
    // --register is refused, so a register cannot be named in two ways at once.
    if (args.has(QStringLiteral("register")))
        return usage(err, QStringLiteral("register copy names its registers with --from and --to"));
    const auto opened = [&](const QString &option, ProbeRegister::Opening opening) {
        return openNamedRegister(args.value(option), opening, err);
    };
    const Result<std::unique_ptr<ProbeRegister>> from
        = opened(QStringLiteral("from"), ProbeRegister::Opening::ExistingOnly);
    if (!from)
        return failWith(err, QStringLiteral("The register to copy could not be opened."), from.failure());
    const Result<std::unique_ptr<ProbeRegister>> to
        = opened(QStringLiteral("to"), ProbeRegister::Opening::CreateWhenMissing);
    if (!to)
        return failWith(err, QStringLiteral("The register to copy into could not be opened."), to.failure());
    const Result<CopyReport> copied = (*from)->copyInto(**to);
    if (!copied)
        return failWith(err, QStringLiteral("The register was not copied; the target is as it was."), copied.failure());
    // A total of zero gets its own message naming both registers, instead of an empty summary.
    if (copied->total() == 0)
        out << utf8(QStringLiteral("Nothing to copy: %1 holds everything of %2 already.")
                        .arg((*to)->location().displayName(), (*from)->location().displayName()))
            << "\n";
    else
        out << utf8(QStringLiteral("Copied into %1: %2.").arg((*to)->location().displayName(), copied->summary()))
            << "\n";
    return 0;
}

} // namespace

// The options that take a value; registerCommand passes them to repeatedOption, so that none of
// them may be given twice.
QStringList registerValueOptions()
{
    return {QStringLiteral("register"), QStringLiteral("from"), QStringLiteral("to"),  QStringLiteral("at"),
            QStringLiteral("reason"),   QStringLiteral("date"), QStringLiteral("text")};
}

// --json is the only option that takes no value.
QStringList registerFlags()
{
    return {QStringLiteral("json")};
}

// Help lines, each a usage form with what it does. The --register line shows whatever
// defaultRegisterPath gives at the time of the call.
QList<CliOptionHelp> registerHelp()
{
    return {
        {QStringLiteral("import FILE..."), QStringLiteral("adds the readings of data files (a line for each file)")},
        {QStringLiteral("list"), QStringLiteral("a line for each probe: type, location, readings, first and last, days "
                                                "since, rate (mpy, mm/y), life used, class")},
        {QStringLiteral("history PROBE"),
         QStringLiteral("the probe's readings: date and time, value, file, exclusion")},
        {QStringLiteral("exclude PROBE"), QStringLiteral("marks the reading --at DATETIME excluded, --reason TEXT")},
        {QStringLiteral("include PROBE"), QStringLiteral("takes an exclusion back, --at DATETIME --reason TEXT")},
        {QStringLiteral("event PROBE"), QStringLiteral("notes an event --date DATE --text TEXT")},
        {QStringLiteral("events PROBE"), QStringLiteral("the probe's events")},
        {QStringLiteral("audit [PROBE]"), QStringLiteral("every change: when, who, what, old -> new, why")},
        {QStringLiteral("conflicts [PROBE]"), QStringLiteral("readings offered again with another value")},
        {QStringLiteral("backup OUT.sqlite"), QStringLiteral("a consistent copy of the register")},
        {QStringLiteral("init"), QStringLiteral("makes the register; on a server also its roles zerith_reader and "
                                                "zerith_editor")},
        {QStringLiteral("copy --from REG --to REG"), QStringLiteral("every table of one register into another (a file "
                                                                    "or a server); again adds nothing")},
        {QStringLiteral("--register PATH"), QStringLiteral("the register (default: ") + defaultRegisterPath()
                                                + QStringLiteral("), or postgresql://user@host/db, or service=NAME")},
        {QStringLiteral("--from DATE, --to DATE"),
         QStringLiteral("history: the first and last day shown (yyyy-mm-dd)")},
        {QStringLiteral("--json"), QStringLiteral("prints JSON instead of lines")},
    };
}

// Without --register, the default path is used, so every subcommand has a register to open.
Result<std::unique_ptr<ProbeRegister>> openCliRegister(const CliArguments &args, std::ostream &err,
                                                       ProbeRegister::Opening opening)
{
    const QString named
        = args.has(QStringLiteral("register")) ? args.value(QStringLiteral("register")) : defaultRegisterPath();
    return openNamedRegister(named, opening, err);
}

int registerCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    if (args.positional.isEmpty())
        return usage(err, QStringLiteral("a subcommand is needed: import, list, history, exclude, include, event, "
                                         "events, audit, conflicts, backup, init or copy"));
    const QString name = args.positional[0];
    // copy is taken before the table lookup, yet it still gets the repeated-option check.
    if (name == QLatin1String("copy")) {
        if (const QString problem = repeatedOption(args, registerValueOptions()); !problem.isEmpty())
            return usage(err, problem);
        return copyRegister(args, out, err);
    }
    const Subcommand *found = nullptr;
    // A straight search over the table; the names differ, so at most one row matches.
    for (const Subcommand &subcommand : Subcommands)
        if (name == QLatin1String(subcommand.name))
            found = &subcommand;
    if (!found)
        return usage(err, QStringLiteral("there is no subcommand ") + name);
    // Repeated options are checked only once the name is known, so an unknown subcommand is
    // reported first.
    if (const QString problem = repeatedOption(args, registerValueOptions()); !problem.isEmpty())
        return usage(err, problem);
    // init opens with SetUpForTeam. Other subcommands that change the register may create it, and
    // reading ones need it to exist already.
    const ProbeRegister::Opening opening = name == QLatin1String("init") ? ProbeRegister::Opening::SetUpForTeam
                                           : found->changes              ? ProbeRegister::Opening::CreateWhenMissing
                                                                         : ProbeRegister::Opening::ExistingOnly;
    const Result<std::unique_ptr<ProbeRegister>> opened = openCliRegister(args, err, opening);
    if (!opened)
        return failWith(err, QStringLiteral("The register could not be opened."), opened.failure());
    // The run refers to the register held by opened, which lives until found->run returns.
    RegisterRun run {**opened, args.positional.mid(1), args, out, err, args.has(QStringLiteral("json"))};
    return found->run(run);
}

} // namespace zerith
