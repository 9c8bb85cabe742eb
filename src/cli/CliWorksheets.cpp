/*
 * Runs the coupon and alloy commands by driving the same worksheet objects the window uses.
 * CliMessageBox collects the messages they would show, and OneShotInputBox answers valence
 * prompts. couponCommand passes over the options twice: first on a throwaway worksheet that makes
 * only the type and shape choices, so every usage error is found before any value is entered; then
 * on a fresh worksheet that applies every option in command-line order, calculates, prints the
 * four results and may append to a database. The static tables UnitOptions, TypedOptions and
 * CouponResults supply the option names, the help lines and the output alike. alloyCommand parses
 * all its arguments first, then adds each element in the order given and stops at the first
 * message.
 */
#include "cli/CliWorksheets.h"

#include "alloy/AlloyComposition.h"
#include "alloy/ElementTable.h"
#include "cli/CliJson.h"
#include "cli/CliMessageBox.h"
#include "cli/CliRunner.h"
#include "coupon/CouponWorksheet.h"
#include "platform/InputBoxService.h"
#include "platform/SystemClock.h"

#include <QHash>

#include <optional>
#include <ostream>

namespace zerith {

namespace {

using F = CouponField;
using L = CouponLabel;

const QString Coupon = QStringLiteral("coupon");

// The Units menu: each unit's two choices as an option value, metric first.
struct UnitOption
{
    const char *name;
    const char *metric;
    const char *english;
    void (CouponWorksheet::*choose)(UnitSystem);
    const char *what;
};
// The option's value must equal the metric or the English text exactly, such as "g/cm3" or
// "lb/in3".
const UnitOption UnitOptions[] = {
    {"density-unit", "g/cm3", "lb/in3", &CouponWorksheet::chooseDensityUnit, "density"},
    {"dimension-unit", "cm", "in", &CouponWorksheet::chooseDimensionUnit, "dimensions and area"},
    {"metal-loss-unit", "mm", "mils", &CouponWorksheet::chooseMetalLossUnit, "metal loss and corrosion rate"},
    {"weight-unit", "g", "oz", &CouponWorksheet::chooseWeightUnit, "weights"},
};

// Fields that are typed in and left, with the field's own check, whatever the shape.
struct TypedOption
{
    const char *name;
    F field;
    const char *value;
    const char *what;
};
const TypedOption TypedOptions[] = {
    {"sequence", F::SequenceNumber, "N", "the sequence number"},
    {"density", F::AlloyDensity, "DENSITY", "the alloy density, in the density unit"},
    {"holes", F::HoleCount, "N", "the number of holes (a rectangle or a disc)"},
    {"installation-date", F::InstallationDate, "DD/MM/YY", "the installation date, day first"},
    {"installation-time", F::InstallationTime, "HH:MM", "the installation time"},
    {"removal-date", F::RemovalDate, "DD/MM/YY", "the removal date, day first"},
    {"removal-time", F::RemovalTime, "HH:MM", "the removal time"},
    {"initial-weight", F::InitialWeight, "WEIGHT", "the initial weight, in the weight unit"},
    {"final-weight", F::FinalWeight, "WEIGHT", "the final weight, in the weight unit"},
    {"comments", F::Comments, "TEXT", "the comments"},
};

// The results of Calculate as the window labels them; the exposure's unit is the fixed
// "hours" beside its field.
struct CouponResult
{
    F field;
    const char *caption;
    const char *key;
    std::optional<L> unit;
};
const CouponResult CouponResults[] = {
    {F::SurfaceArea, "Surface Area", "surfaceArea", L::SurfaceAreaUnit},
    {F::TotalExposure, "Total Exposure", "totalExposure", std::nullopt},
    {F::MetalLoss, "Metal Loss", "metalLoss", L::MetalLossUnit},
    {F::CorrosionRate, "Corrosion Rate", "corrosionRate", L::CorrosionRateUnit},
};
const QString ExposureUnit = QStringLiteral("hours");

// A dimension's option is its caption for the shape: "Outer Diameter" is --outer-diameter.
QString optionName(const QString &caption)
{
    return caption.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

QStringList shapes()
{
    return CouponCatalogue::shapeList();
}

// What an option did: nothing wrong, a command line that cannot be right, or a refusal with
// the program's message.
struct Outcome
{
    // In the check run only Usage stops the command, with exit code 2. In the second run every
    // outcome other than Done, Usage included, goes through failWith with exit code 1.
    enum Kind { Done, Usage, Refused } kind = Done;
    QString message;
};

Outcome usage(const QString &problem)
{
    return {Outcome::Usage, problem};
}

// A catalogue type fixes the shape, the holes and the dimensions: the window greys them out.
Outcome fixedGeometry(const CouponWorksheet &sheet, const QString &option)
{
    return {Outcome::Refused, QStringLiteral("Coupon type %1 fixes the shape, the number of holes and the dimensions: "
                                             "--%2 cannot be given with it.")
                                  .arg(sheet.text(F::CouponType), option)};
}

// Applies one option to the worksheet as a user would. In a check run only the choices that
// decide which fields there are (type and shape) are made, to find every usage error before
// anything is worked out.
Outcome applyCouponOption(CouponWorksheet &sheet, CliMessageBox &messages, const QString &name, const QString &value,
                          bool checkOnly)
{
    // These two are handled by couponCommand itself, so the worksheet ignores them.
    if (name == QLatin1String("append") || name == QLatin1String("json"))
        return {};
    if (name == QLatin1String("metric") || name == QLatin1String("english")) {
        const UnitSystem all = name == QLatin1String("english") ? UnitSystem::English : UnitSystem::Metric;
        // Units do not decide which fields exist, so the check run skips them.
        if (!checkOnly)
            for (const UnitOption &unit : UnitOptions)
                (sheet.*unit.choose)(all);
        return {};
    }
    for (const UnitOption &unit : UnitOptions) {
        if (name != QLatin1String(unit.name))
            continue;
        std::optional<UnitSystem> chosen;
        if (value == QLatin1String(unit.metric))
            chosen = UnitSystem::Metric;
        else if (value == QLatin1String(unit.english))
            chosen = UnitSystem::English;
        // Any other value, including a different letter case, is a usage error.
        if (!chosen)
            return usage(notValue(QStringLiteral("--%1 takes %2 or %3")
                                      .arg(name, QLatin1String(unit.metric), QLatin1String(unit.english)),
                                  value));
        if (!checkOnly)
            (sheet.*unit.choose)(*chosen);
        return {};
    }
    if (name == QLatin1String("type")) {
        // Made in the check run too, because a catalogue type decides the shape and which fields
        // are shown for the options that follow.
        if (!CouponCatalogue::couponTypeList().contains(value))
            return usage(notValue(
                QStringLiteral("--type takes ") + CouponCatalogue::couponTypeList().join(QLatin1String(", ")), value));
        sheet.chooseCouponType(value);
        return {};
    }
    if (name == QLatin1String("shape")) {
        const std::optional<CouponShape> shape = CouponCatalogue::shapeNamed(value);
        if (!shape)
            return usage(notValue(QStringLiteral("--shape takes ") + shapes().join(QLatin1String(", ")), value));
        // In the check run this Refused outcome is not acted on; the second run meets it again and
        // reports it with exit code 1.
        if (!sheet.geometryEnabled())
            return fixedGeometry(sheet, name);
        sheet.chooseShape(*shape);
        return {};
    }
    if (name == QLatin1String("alloy")) {
        // Only in the real run, since a listed alloy also fills in its density.
        if (!checkOnly)
            sheet.alloyTextChanged(value);
        return {};
    }
    std::optional<F> field;
    // A typed option is looked up first and a dimension of the current shape last. A dimension
    // given before --shape is therefore judged against the shape in force at that point.
    for (const TypedOption &typed : TypedOptions)
        if (name == QLatin1String(typed.name))
            field = typed.field;
    for (const CouponWorksheet::CaptionedField &dimension : CouponWorksheet::dimensionFields(sheet.shape))
        if (name == optionName(dimension.caption))
            field = dimension.field;
    // A name that matches no field, or a field the worksheet does not show now, is a usage error
    // named after the current shape.
    if (!field || !sheet.isShown(*field))
        return usage(QStringLiteral("a %1 has no --%2").arg(sheet.text(F::Shape).toLower(), name));
    // These fields are refused whenever a catalogue type has fixed the geometry, even if they are
    // shown.
    const bool geometry = *field == F::HoleCount || *field == F::Length || *field == F::Width || *field == F::Thickness
                          || *field == F::HoleDiameter;
    if (geometry && !sheet.geometryEnabled())
        return fixedGeometry(sheet, name);
    if (checkOnly)
        return {};
    // The text is set first and then checked, as leaving the field would; the worksheet's refusal
    // message lands in the message box.
    sheet.setText(*field, value);
    if (!sheet.checkField(*field))
        return {Outcome::Refused, messages.messages().join(u'\n')};
    return {};
}

// A fresh worksheet: metric units, as with no settings file but without its warning.
void openWorksheet(CouponWorksheet &sheet)
{
    // Units are set to metric after startUp, so every run starts from the same units whatever
    // startUp chose.
    sheet.startUp();
    for (const UnitOption &unit : UnitOptions)
        (sheet.*unit.choose)(UnitSystem::Metric);
}

} // namespace

QStringList couponValueOptions()
{
    QStringList names {QStringLiteral("append"), QStringLiteral("type"), QStringLiteral("shape"),
                       QStringLiteral("alloy")};
    for (const UnitOption &unit : UnitOptions)
        names << QLatin1String(unit.name);
    for (const TypedOption &typed : TypedOptions)
        names << QLatin1String(typed.name);
    // Dimension captions shared by several shapes give one option name, added only once.
    for (const CouponShape shape : CouponCatalogue::Shapes)
        for (const CouponWorksheet::CaptionedField &dimension : CouponWorksheet::dimensionFields(shape))
            if (!names.contains(optionName(dimension.caption)))
                names << optionName(dimension.caption);
    return names;
}

QStringList couponFlags()
{
    return {QStringLiteral("json"), QStringLiteral("metric"), QStringLiteral("english")};
}

QList<CliOptionHelp> couponOptionHelp()
{
    QList<CliOptionHelp> lines;
    for (const UnitOption &unit : UnitOptions)
        lines.append(
            {QStringLiteral("--%1 %2|%3")
                 .arg(QLatin1String(unit.name), QLatin1String(unit.metric), QLatin1String(unit.english)),
             QStringLiteral("unit of the %1 (what was typed before is converted)").arg(QLatin1String(unit.what))});
    lines.append({QStringLiteral("--metric"), QStringLiteral("all four units metric")});
    lines.append({QStringLiteral("--english"), QStringLiteral("all four units English")});
    lines.append({QStringLiteral("--type TYPE"), QStringLiteral("the coupon type: ")
                                                     + CouponCatalogue::couponTypeList().join(u' ')
                                                     + QStringLiteral(" (a number fills in and fixes the shape)")});
    lines.append({QStringLiteral("--shape SHAPE"), QStringLiteral("the shape: ") + shapes().join(u' ')});
    lines.append({QStringLiteral("--alloy NAME"), QStringLiteral("the alloy (a listed alloy brings its density)")});
    for (const TypedOption &typed : TypedOptions) {
        lines.append({QStringLiteral("--%1 %2").arg(QLatin1String(typed.name), QLatin1String(typed.value)),
                      QLatin1String(typed.what)});
        // The dimension lines come right after the holes line, one line per shape.
        if (typed.field != F::HoleCount)
            continue;
        // The dimensions follow the holes, as on the worksheet, under each shape's captions.
        for (const CouponShape shape : CouponCatalogue::Shapes) {
            QStringList options;
            for (const CouponWorksheet::CaptionedField &dimension : CouponWorksheet::dimensionFields(shape))
                options << QStringLiteral("--") + optionName(dimension.caption);
            lines.append({options.join(QLatin1String(", ")) + QStringLiteral(" VALUE"),
                          QStringLiteral("a %1's dimensions, in the dimension unit")
                              .arg(CouponCatalogue::shapeText(shape).toLower())});
        }
    }
    lines.append(
        {QStringLiteral("--append DB.csv"), QStringLiteral("adds the calculated worksheet to a coupon database")});
    lines.append({QStringLiteral("--json"), QStringLiteral("prints the results as one JSON object")});
    return lines;
}

int couponCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    // Positional arguments are refused; every field has to be given as an option.
    if (!args.positional.isEmpty())
        return usageError(err, Coupon, QStringLiteral("every field is given as an option: ") + args.positional[0]);
    if (args.values(QStringLiteral("append")).size() > 1)
        return usageError(err, Coupon, QStringLiteral("--append is given more than once"));
    // One clock serves both worksheets.
    SystemClock clock;
    {
        // Every option is checked against the fields there are when it comes, before the
        // worksheet is worked on.
        CliMessageBox unseen;
        // The check run's messages are thrown away; only usage problems matter there.
        CouponWorksheet check(unseen, clock);
        openWorksheet(check);
        for (const auto &[name, value] : args.options) {
            const Outcome outcome = applyCouponOption(check, unseen, name, value, true);
            if (outcome.kind == Outcome::Usage)
                return usageError(err, Coupon, outcome.message);
        }
    }
    // A fresh worksheet, so the check run's choices leave no trace on the real one.
    CliMessageBox messages;
    CouponWorksheet sheet(messages, clock);
    openWorksheet(sheet);
    for (const auto &[name, value] : args.options) {
        const Outcome outcome = applyCouponOption(sheet, messages, name, value, false);
        if (outcome.kind != Outcome::Done)
            return failWith(err, outcome.message);
    }
    // When Calculate refuses, its collected messages are the failure text, with exit code 1.
    if (!sheet.calculate())
        return failWith(err, messages.messages().join(u'\n'));
    auto unit = [&](const CouponResult &result) { return result.unit ? sheet.label(*result.unit) : ExposureUnit; };
    if (args.has(QStringLiteral("json"))) {
        CliJson::Members members;
        for (const CouponResult &result : CouponResults) {
            // Each result adds its value member and then a unit member named after its key.
            members += CliJson::number(QLatin1String(result.key), sheet.text(result.field));
            members.append({QLatin1String(result.key) + QStringLiteral("Unit"), CliJson::string(unit(result))});
        }
        // The class the window shows beside the rate (none for a weight gain).
        const std::optional<CorrosionSeverity> severity = sheet.rateSeverity();
        members.append(
            {QStringLiteral("severity"), severity ? CliJson::string(severityText(*severity)) : CliJson::Null});
        out << utf8(CliJson::object(members)) << "\n";
    } else {
        for (const CouponResult &result : CouponResults)
            out << result.caption << ": " << utf8(sheet.text(result.field)) << " " << utf8(unit(result)) << "\n";
    }
    const QStringList databases = args.values(QStringLiteral("append"));
    // Only the first --append is used, and the check above has ensured there is only one. A failed
    // append exits with 1 after the results have already been printed.
    if (!databases.isEmpty() && !sheet.appendToDatabase(databases.first(), false))
        return failWith(err, messages.messages().join(u'\n'));
    return 0;
}

namespace {

// Valence prompts of a command-line run: each is answered once with the value given for the
// element being added; asked again (after a refused answer) it is cancelled. Whether a prompt
// came is kept, so that an element that needs a valence without one given is an error.
class OneShotInputBox final : public InputBoxService
{
public:
    // The prompt texts are ignored. std::exchange returns the prepared answer and empties it, so a
    // second prompt during the same addition gets an empty answer, taken as a cancel.
    QString ask(const QString &, const QString &, const QString &) override
    {
        asked = true;
        return std::exchange(next, QString());
    }
    // Always answers with an empty text.
    QString askSecret(const QString &, const QString &) override { return {}; }
    QString next;
    bool asked = false;
};

// A "SYMBOL=VALUE" argument, split at its first "=" (the symbol must not be empty).
std::optional<std::pair<QString, QString>> assignmentOf(const QString &argument)
{
    // "Fe=70" gives ("Fe", "70") and "Fe=" gives ("Fe", ""); "=5" (equals sign at 0) and "Fe" (no
    // sign, -1) give nothing.
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return std::nullopt;
    return std::make_pair(argument.left(equals), argument.mid(equals + 1));
}

const QString Alloy = QStringLiteral("alloy");

} // namespace

QStringList alloyValueOptions()
{
    return {QStringLiteral("valence")};
}

QStringList alloyFlags()
{
    return {QStringLiteral("json")};
}

QList<CliOptionHelp> alloyOptionHelp()
{
    return {
        {QStringLiteral("SYMBOL=PERCENT"),
         QStringLiteral("adds an element (PERCENT \"balance\": Add Balance), in order")},
        {QStringLiteral("--valence SYMBOL=N"), QStringLiteral("the valence to answer when the element asks for one")},
        {QStringLiteral("--json"), QStringLiteral("prints the results as one JSON object")}};
}

int alloyCommand(const CliArguments &args, std::ostream &out, std::ostream &err)
{
    // Keyed by element index. A later --valence for the same element replaces an earlier one,
    // because QHash::insert overwrites.
    QHash<int, QString> valences;
    for (const QString &given : args.values(QStringLiteral("valence"))) {
        const auto assignment = assignmentOf(given);
        const std::optional<int> index = assignment ? ElementTable::indexOfSymbol(assignment->first) : std::nullopt;
        bool whole = false;
        // Only checks that the value is a whole number; the text itself is kept as the prompt's
        // answer.
        if (assignment)
            assignment->second.toInt(&whole);
        if (!index || !whole)
            return usageError(err, Alloy, QStringLiteral("--valence takes an element's SYMBOL=N: ") + given);
        valences.insert(*index, assignment->second);
    }
    if (args.positional.isEmpty())
        return usageError(err, Alloy, QStringLiteral("at least one SYMBOL=PERCENT is needed"));
    QList<std::pair<int, QString>> additions;
    for (const QString &argument : args.positional) {
        const auto assignment = assignmentOf(argument);
        if (!assignment)
            return usageError(err, Alloy, QStringLiteral("an element is added as SYMBOL=PERCENT: ") + argument);
        const std::optional<int> index = ElementTable::indexOfSymbol(assignment->first);
        // A well-formed pair with an unknown symbol fails like the window's message (exit code 1),
        // not as a usage error.
        if (!index)
            return failWith(err, QStringLiteral("There is no element with the symbol ") + assignment->first + u'.');
        additions.append({*index, assignment->second});
    }
    CliMessageBox messages;
    OneShotInputBox inputs;
    AlloyComposition alloy(messages, inputs);
    const auto refused = [&] { return failWith(err, messages.messages().join(u'\n')); };
    // Elements are added in command-line order, so a "balance" entry sees only the elements added
    // before it.
    for (const auto &[index, percent] : additions) {
        alloy.selectElement(index);
        // Empty when no valence was given for this element, which the input box hands back as a
        // cancel.
        inputs.next = valences.value(index);
        inputs.asked = false;
        if (percent == QLatin1String("balance")) {
            alloy.addBalance();
        } else {
            alloy.percentText = percent;
            alloy.add();
        }
        // Any message from the worksheet, whether a refusal or a warning, ends the command with
        // all collected messages.
        if (!messages.messages().isEmpty())
            return refused();
        // A prompt came but no --valence was given for this element, so the command names the
        // option to add.
        if (inputs.asked && !valences.contains(index)) {
            const QString symbol = ElementTable::symbol(index);
            return failWith(err, QStringLiteral("The element ") + symbol
                                     + QStringLiteral(" needs a valence: give --valence ") + symbol
                                     + QStringLiteral("=N."));
        }
    }
    alloy.calculate();
    if (!messages.messages().isEmpty())
        return refused();
    // The units beside the worksheet's result fields.
    const QString densityUnit = QStringLiteral("g/cm^3");
    const QString weightUnit = QStringLiteral("g");
    if (args.has(QStringLiteral("json"))) {
        using namespace CliJson;
        Members members = number(QStringLiteral("density"), alloy.density);
        members += {QStringLiteral("densityUnit"), string(densityUnit)};
        members += number(QStringLiteral("equivalentWeight"), alloy.equivalentWeight);
        members += {QStringLiteral("equivalentWeightUnit"), string(weightUnit)};
        members += number(QStringLiteral("alloyMultiplier"), alloy.multiplier);
        // An empty ASTM equivalent weight is written as JSON null rather than as a number.
        members += alloy.astmEquivalentWeight.isEmpty()
                       ? Members {{QStringLiteral("astmEquivalentWeight"), Null}}
                       : number(QStringLiteral("astmEquivalentWeight"), alloy.astmEquivalentWeight);
        out << utf8(object(members)) << "\n";
        return 0;
    }
    // The plain listing shows three results; the ASTM equivalent weight appears only in the JSON
    // form.
    out << "Density: " << utf8(alloy.density) << " " << utf8(densityUnit) << "\n"
        << "Equivalent Weight: " << utf8(alloy.equivalentWeight) << " " << utf8(weightUnit) << "\n"
        << "Alloy Multiplier: " << utf8(alloy.multiplier) << "\n";
    return 0;
}

} // namespace zerith
