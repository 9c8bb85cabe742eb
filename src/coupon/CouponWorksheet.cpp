/*
 * Keeps the coupon worksheet's field texts, unit choices and batch state, and does the work behind
 * the window: unit conversion, entry checks, the corrosion calculation, database records and the
 * settings file. Each field is held as text under its CouponField; numbers are read from that text
 * when needed and results are written back as formatted text, so a comma typed as the decimal mark
 * is first turned into a point. Messages and the current date and time come through the
 * MessageBoxService and ClockService given to the constructor, and a field that needs attention is
 * recorded in m_focus. startUp leaves every unit NotSet so that loadSettings then sets each one;
 * calculate checks, computes and, in batch mode, appends the record and clears the exposure data
 * for the next coupon.
 */
#include "coupon/CouponWorksheet.h"

#include "files/TextFile.h"
#include "platform/ClockService.h"
#include "platform/MessageBoxService.h"
#include "text/NumberText.h"
#include "text/ShortDate.h"
#include "text/TextEncoding.h"
#include "text/TypedText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace zerith {

using namespace CouponCatalogue;
using F = CouponField;
using L = CouponLabel;
using enum UnitSystem;

namespace {

// Areas are computed with this five-decimal value of pi, not with full double precision.
constexpr double Pi = 3.14159;
constexpr double CmPerInch = 2.54;
constexpr double SquareCmPerSquareInch = 6.4516;
constexpr double GramsPerOunce = 28.3495;
// One mil is 0.0254 mm, so converting mm to mils divides by this: 0.1 mm is about 3.94 mils.
constexpr double MmPerMil = 0.0254;
// 8760 hours: the corrosion rate takes a year as 365 days.
constexpr double HoursPerYear = 365 * 24;

// Object names indexed by CouponField; the order must follow the enum, which the static_assert
// below checks only by count.
const char *const FieldNames[] = {
    "sequenceField",    "alloyList",         "densityField",          "typeList",
    "shapeList",        "holeCountField",    "lengthField",           "widthField",
    "thicknessField",   "holeDiameterField", "installationDateField", "installationTimeField",
    "removalDateField", "removalTimeField",  "initialWeightField",    "finalWeightField",
    "areaField",        "exposureField",     "metalLossField",        "rateField",
    "commentsField",
};
static_assert(std::size(FieldNames) == size_t(CouponField::Count));

const QString ErrorTitle = QStringLiteral("Error!");

// A time of day typed as "h:mm": whole hours 0-23 and minutes 0-59.
std::optional<QTime> readTime(const QString &text)
{
    // Exactly one colon is allowed; each side is trimmed, so " 8: 05" reads as 08:05, and 8:5
    // reads as 08:05 too.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = parts[0].trimmed().toInt(&hoursOk);
    const int minutes = parts[1].trimmed().toInt(&minutesOk);
    if (!hoursOk || !minutesOk)
        return std::nullopt;
    // QTime rejects parts out of range, so 24:00 or 9:60 give no time.
    const QTime time(hours, minutes);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// A date and time of the worksheet, as a moment without time zone.
std::optional<QDateTime> readMoment(const QString &date, const QString &time)
{
    // The worksheet's own rule for a two-digit year, whether or not the field was left.
    const std::optional<QDate> day = tryConvertDataFileDate(expandTypedDateYear(date));
    const std::optional<QTime> clock = readTime(time);
    if (!day || !clock)
        return std::nullopt;
    // Taken as UTC, so the difference between two moments is plain clock arithmetic with no
    // daylight-saving shift between them.
    return QDateTime(*day, *clock, Qt::UTC);
}

// The settings file holds each unit as its number and each batch option as 1 (on) or 0
// (off); a setting is read from the last digit of its line, 1 being English or on and any
// other digit metric or off.
int settingsNumber(UnitSystem unit)
{
    return int(unit);
}

int settingsNumber(bool option)
{
    return option ? 1 : 0;
}

bool settingsDigitIsOne(QChar digit)
{
    return digit == QLatin1Char('1');
}

} // namespace

QString couponFieldName(CouponField field)
{
    // Indexes FieldNames by the field's enum value; Count itself is not a valid field here.
    return QString::fromLatin1(FieldNames[size_t(field)]);
}

CouponWorksheet::CouponWorksheet(MessageBoxService &messages, ClockService &clock)
    : m_messages(messages)
    , m_clock(clock)
{
    // The labels as the window first shows them; loading the settings replaces them.
    m_labels = {QStringLiteral("g/cm^3"), QStringLiteral("in"),
                QStringLiteral("in"),     QStringLiteral("in"),
                QStringLiteral("in"),     QStringLiteral("sq. in."),
                QStringLiteral("oz"),     QStringLiteral("oz"),
                QStringLiteral("mils"),   QStringLiteral("mils per year (mpy)")};
    set(F::CouponType, QStringLiteral("Other"));
    set(F::Shape, QStringLiteral("Rectangle"));
}

// Only the hole count, thickness and hole diameter depend on the shape's layout; every other field
// is always shown, and recordLine writes the hidden ones empty.
bool CouponWorksheet::isShown(CouponField field) const
{
    const ShapeLayout shape = layout();
    switch (field) {
    case F::HoleCount:
        return shape.holesShown;
    case F::Thickness:
        return shape.thicknessShown;
    case F::HoleDiameter:
        return shape.holeDiameterShown;
    default:
        return true;
    }
}

// Length and width come first for every shape, then thickness and hole diameter where the layout
// shows them; the hole count is never in this list.
QList<CouponWorksheet::CaptionedField> CouponWorksheet::dimensionFields(CouponShape couponShape)
{
    const ShapeLayout shape = shapeLayout(couponShape);
    QList<CaptionedField> fields {{F::Length, shape.lengthCaption}, {F::Width, shape.widthCaption}};
    if (shape.thicknessShown)
        fields.append({F::Thickness, shape.thicknessCaption});
    if (shape.holeDiameterShown)
        fields.append({F::HoleDiameter, HoleDiameterCaption});
    return fields;
}

double CouponWorksheet::number(CouponField field) const
{
    // Reads the text with leadingNumber without normalising it, so calculate and convert call
    // normalise first to turn a comma into a point.
    return leadingNumber(text(field));
}

void CouponWorksheet::normalise(CouponField field)
{
    set(field, commaToPoint(text(field)));
}

void CouponWorksheet::startUp()
{
    // Selects the first alloy entry, or with an empty list leaves no selection and a density of
    // 0.00.
    alloyClicked(0);
    shape = CouponShape::Rectangle;
    lastShape = CouponShape::Rectangle;
    // All four units are left NotSet, so the first chooser call for each, as loadSettings makes,
    // always passes the already-in-force check and sets the labels.
    densityUnit = dimensionUnit = metalLossUnit = weightUnit = NotSet;
    chooseCouponType(QStringLiteral("Other"));
    chooseShape(CouponShape::Rectangle);
    m_focus = FocusRequest {F::SequenceNumber, true};
    batchMode = false;
    newBatchHeader = true;
}

// Applies a catalogue type by name: its hole count, shape and dimensions replace the fields and
// geometry editing is turned off. A name not in the catalogue resets all values instead, which
// also writes Other over the typed name.
void CouponWorksheet::chooseCouponType(const QString &typeText)
{
    set(F::CouponType, typeText);
    const std::optional<CouponType> type = couponType(typeText);
    if (!type) {
        resetValues();
        return;
    }
    set(F::HoleCount, QString::fromLatin1(type->holes));
    shape = type->shape;
    set(F::Shape, shapeText(shape));
    set(F::Length, QString::fromLatin1(type->length));
    set(F::Width, QString::fromLatin1(type->width));
    set(F::Thickness, QString::fromLatin1(type->thickness));
    // A type without a hole diameter leaves that field's previous text in place.
    if (type->holeDiameter)
        set(F::HoleDiameter, QString::fromLatin1(type->holeDiameter));
    m_geometryEnabled = false;
    // Catalogue dimensions are inches; the area was not computed for them, so it keeps its
    // text through the conversion.
    const QString area = text(F::SurfaceArea);
    if (dimensionUnit == Metric)
        convertDimensions(Metric);
    set(F::SurfaceArea, area);
}

void CouponWorksheet::chooseShape(CouponShape chosen)
{
    shape = chosen;
    set(F::Shape, shapeText(chosen));
}

void CouponWorksheet::alloyClicked(int position)
{
    const QStringList alloys = alloyList();
    if (position < 0 || position >= alloys.size()) {
        m_alloyPosition = std::nullopt;
        set(F::AlloyDensity, QStringLiteral("0.00"));
        return;
    }
    m_alloyPosition = position;
    set(F::Alloy, alloys[position]);
    const QString density = alloyDensityText(position);
    // Catalogue densities are in g/cm^3; in English units the value is divided by the conversion
    // factor and written with up to seven decimals.
    if (densityUnit == English)
        set(F::AlloyDensity,
            formatPattern(leadingNumber(density) / GramsPerCubicCmPerPoundPerCubicInch, u"##0.000####"));
    else
        set(F::AlloyDensity, density);
}

void CouponWorksheet::alloyTextChanged(const QString &typed)
{
    set(F::Alloy, typed);
    // A text equal to a list entry (case and blanks count) selects it and brings its
    // density; any other alloy leaves the density for the user to type.
    const int position = int(alloyList().indexOf(typed));
    if (position >= 0) {
        alloyClicked(position);
        return;
    }
    m_alloyPosition = std::nullopt;
    set(F::AlloyDensity, QStringLiteral("0.00"));
}

// In batch mode the sequence number, alloy and density survive, so successive coupons of one batch
// share them; everything else returns to its start value.
void CouponWorksheet::resetValues()
{
    set(F::CouponType, QStringLiteral("Other"));
    if (!batchMode) {
        set(F::SequenceNumber, QStringLiteral("0"));
        set(F::Alloy, QString());
        m_alloyPosition = 0;
        set(F::AlloyDensity, QStringLiteral("0.00"));
    }
    m_geometryEnabled = true;
    shape = CouponShape::Rectangle;
    set(F::Shape, shapeText(CouponShape::Rectangle));
    set(F::HoleCount, QStringLiteral("0"));
    for (F field : {F::Length, F::Width, F::Thickness, F::HoleDiameter})
        set(field, QStringLiteral("0.00"));
    resetExposureValues();
}

void CouponWorksheet::resetExposureValues()
{
    // Dates use d/M/yyyy (four-digit year, no leading zeros) and times use 24-hour HH:mm. Both
    // moments are set to now, so the exposure is zero until the user changes them, and calculate
    // refuses a zero elapsed time.
    const QString today = m_clock.today().toString(QStringLiteral("d/M/yyyy"));
    const QString now = m_clock.now().time().toString(QStringLiteral("HH:mm"));
    set(F::InstallationDate, today);
    set(F::RemovalDate, today);
    set(F::InstallationTime, now);
    set(F::RemovalTime, now);
    for (F field : {F::InitialWeight, F::FinalWeight, F::SurfaceArea, F::TotalExposure, F::MetalLoss, F::CorrosionRate})
        set(field, QStringLiteral("0.00"));
    set(F::Comments, QString());
}

void CouponWorksheet::convert(CouponField field, double factor, bool divide, const char16_t *pattern)
{
    normalise(field);
    const double value = number(field);
    set(field, formatPattern(divide ? value / factor : value * factor, pattern));
}

QString CouponWorksheet::unitText(CouponLabel label, UnitSystem unit)
{
    const bool english = unit == English;
    switch (label) {
    case L::DensityUnit:
        return english ? QStringLiteral("lb/in^3") : QStringLiteral("g/cm^3");
    case L::LengthUnit:
    case L::WidthUnit:
    case L::ThicknessUnit:
    case L::HoleDiameterUnit:
        return english ? QStringLiteral("in") : QStringLiteral("cm");
    case L::SurfaceAreaUnit:
        return english ? QStringLiteral("sq in") : QStringLiteral("sq cm");
    case L::InitialWeightUnit:
    case L::FinalWeightUnit:
        return english ? QStringLiteral("oz") : QStringLiteral("g");
    case L::MetalLossUnit:
        return english ? QStringLiteral("mils") : QStringLiteral("mm");
    case L::CorrosionRateUnit:
        return english ? QStringLiteral("mils per year (mpy)") : QStringLiteral("mm per year (mm/yr)");
    // Any label without a unit gets an empty text.
    default:
        return {};
    }
}

void CouponWorksheet::chooseDensityUnit(UnitSystem unit)
{
    // NotSet and the unit already in force are ignored, so the value is converted once per real
    // change; Metric multiplies by the factor and English divides by it.
    if (unit == NotSet || unit == densityUnit)
        return;
    densityUnit = unit;
    setLabel(L::DensityUnit, unitText(L::DensityUnit, unit));
    if (unit == Metric)
        convert(F::AlloyDensity, GramsPerCubicCmPerPoundPerCubicInch, false, u"##0.00##");
    else
        convert(F::AlloyDensity, GramsPerCubicCmPerPoundPerCubicInch, true, u"##0.000####");
}

void CouponWorksheet::chooseDimensionUnit(UnitSystem unit)
{
    if (unit == NotSet || unit == dimensionUnit)
        return;
    dimensionUnit = unit;
    convertDimensions(unit);
}

void CouponWorksheet::convertDimensions(UnitSystem to)
{
    // Inches to centimetres multiply, centimetres to inches divide; the patterns are the same.
    const bool toInches = to == English;
    const struct
    {
        F field;
        L label;
        const char16_t *pattern;
    } dimensions[] = {
        {F::HoleDiameter, L::HoleDiameterUnit, u"0.000"},
        {F::Length, L::LengthUnit, u"0.000"},
        {F::Width, L::WidthUnit, u"0.000"},
        {F::Thickness, L::ThicknessUnit, u"0.0000"},
    };
    for (const auto &d : dimensions) {
        // Each dimension and its unit label change together; the area then converts by the square
        // factor, so 10 sq in becomes 64.516 sq cm.
        convert(d.field, CmPerInch, toInches, d.pattern);
        setLabel(d.label, unitText(d.label, to));
    }
    convert(F::SurfaceArea, SquareCmPerSquareInch, toInches, u"0.00##");
    setLabel(L::SurfaceAreaUnit, unitText(L::SurfaceAreaUnit, to));
}

void CouponWorksheet::chooseMetalLossUnit(UnitSystem unit)
{
    if (unit == NotSet || unit == metalLossUnit)
        return;
    metalLossUnit = unit;
    setLabel(L::MetalLossUnit, unitText(L::MetalLossUnit, unit));
    setLabel(L::CorrosionRateUnit, unitText(L::CorrosionRateUnit, unit));
    // The results never hold a comma; they are written back as general texts.
    for (F field : {F::MetalLoss, F::CorrosionRate}) {
        const double value = number(field);
        set(field, generalText(unit == Metric ? value * MmPerMil : value / MmPerMil));
    }
}

void CouponWorksheet::chooseWeightUnit(UnitSystem unit)
{
    if (unit == NotSet || unit == weightUnit)
        return;
    weightUnit = unit;
    setLabel(L::InitialWeightUnit, unitText(L::InitialWeightUnit, unit));
    setLabel(L::FinalWeightUnit, unitText(L::FinalWeightUnit, unit));
    // Ounces to grams multiplies by 28.3495; grams to ounces divides and keeps up to two more
    // decimals.
    for (F field : {F::InitialWeight, F::FinalWeight}) {
        if (unit == Metric)
            convert(field, GramsPerOunce, false, u"#####0.0####");
        else
            convert(field, GramsPerOunce, true, u"#####0.0######");
    }
}

void CouponWorksheet::setText(CouponField field, const QString &text)
{
    // Stores any text as given, except a comment holding a line break: every CR, LF or CR LF in it
    // becomes CR LF, the pair that recordLine later turns into two blanks.
    if (field != F::Comments || (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))) {
        m_texts[size_t(field)] = text;
        return;
    }
    // Static, so the expression is built once and reused by every call.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    m_texts[size_t(field)] = QString(text).replace(lineBreak, QStringLiteral("\r\n"));
}

QStringList CouponWorksheet::settingsLines() const
{
    // Nine lines: a title, a rule of 35 dashes, one line per setting with its number right after
    // the colon, and a trailing empty line; the number has to be the last character of its line,
    // since loadSettings reads it from there.
    return {QStringLiteral("Corrosion Coupon Worksheet Settings"),
            QString(35, QLatin1Char('-')),
            QStringLiteral("Density       :%1").arg(settingsNumber(densityUnit)),
            QStringLiteral("Dimensions    :%1").arg(settingsNumber(dimensionUnit)),
            QStringLiteral("Metal Loss    :%1").arg(settingsNumber(metalLossUnit)),
            QStringLiteral("Weight        :%1").arg(settingsNumber(weightUnit)),
            QStringLiteral("Increment     :%1").arg(settingsNumber(autoIncrement)),
            QStringLiteral("Confirm       :%1").arg(settingsNumber(confirmEach)),
            QString()};
}

bool CouponWorksheet::loadSettings(const QString &path)
{
    // The settings file is a few lines; anything far larger, or not a regular file (a fifo
    // would wait for a writer, a device never end), is not one and counts as unreadable.
    constexpr qint64 MaxSettingsBytes = 1024 * 1024;
    const Result<QByteArray> content = readSmallFile(path, MaxSettingsBytes);
    if (!content) {
        // The default units first, so that the message is read over the worksheet as it will be.
        chooseDensityUnit(Metric);
        chooseDimensionUnit(Metric);
        chooseMetalLossUnit(Metric);
        chooseWeightUnit(Metric);
        m_messages.show(QStringLiteral("The settings file could not be found.  Default values will be loaded."),
                        QStringLiteral("Warning!"), MessageIcon::Information);
        return false;
    }

    // Each setting is on the line that holds its keyword, its value the line's last digit.
    // A setting whose line is missing or ends in something else keeps its default: metric
    // for the units (which are never left unset), the start values for the batch options.
    enum Setting { Density, Dimensions, MetalLoss, Weight, Increment, Confirm, SettingCount };
    // Each keyword is tested on every line, so a line holding two keywords sets both settings.
    const char *const keywords[SettingCount]
        = {"Density", "Dimensions", "Metal Loss", "Weight", "Increment", "Confirm"};
    std::array<bool, SettingCount> read {};
    const QStringList lines = decodeTextFile(*content).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &line : lines) {
        for (int setting = 0; setting < SettingCount; ++setting) {
            // The keyword test comes first, so an empty line never reaches line.back().
            if (!line.contains(QLatin1String(keywords[setting])))
                continue;
            const QChar last = line.back();
            // A line that ends in anything but a digit leaves its setting unread, so the setting
            // gets the default below and the warning is shown.
            if (last < QLatin1Char('0') || last > QLatin1Char('9'))
                continue;
            read[size_t(setting)] = true;
            // Any digit other than 1 means metric or off, so a line ending in 7 reads as metric.
            const bool one = settingsDigitIsOne(last);
            const UnitSystem unit = one ? English : Metric;
            switch (setting) {
            case Density:
                chooseDensityUnit(unit);
                break;
            case Dimensions:
                chooseDimensionUnit(unit);
                break;
            case MetalLoss:
                chooseMetalLossUnit(unit);
                break;
            case Weight:
                chooseWeightUnit(unit);
                break;
            case Increment:
                autoIncrement = one;
                break;
            case Confirm:
                confirmEach = one;
                break;
            }
        }
    }
    // Units that were not read fall back to metric; a chooser does nothing when metric is already
    // in force.
    if (!read[Density])
        chooseDensityUnit(Metric);
    if (!read[Dimensions])
        chooseDimensionUnit(Metric);
    if (!read[MetalLoss])
        chooseMetalLossUnit(Metric);
    if (!read[Weight])
        chooseWeightUnit(Metric);
    // Returns true only when all six settings were read; otherwise the warning is shown and false
    // returned, while the values that were read are kept.
    if (std::find(read.cbegin(), read.cend(), false) == read.cend())
        return true;
    m_messages.show(QStringLiteral("Some of the settings could not be read from the settings file.  "
                                   "Default values will be loaded for them."),
                    QStringLiteral("Warning!"), MessageIcon::Information);
    return false;
}

bool CouponWorksheet::saveSettings(const QString &path)
{
    const Result<void> written = writeTextFile(path, settingsLines());
    if (written)
        return true;
    // On a failed write, the message carries the cause line of the failure.
    m_messages.showFailure(QStringLiteral("File access denied!\r\nThe file may be read-only, or may\r\n"
                                          "be in use by another application."),
                           QStringLiteral("Error Writing To File!"), MessageIcon::Exclamation,
                           causeLine(written.failure()));
    return false;
}

void CouponWorksheet::refuse(CouponField field, const QString &message)
{
    // Shows the message as an error and asks for focus on the refused field.
    m_messages.show(message, ErrorTitle, MessageIcon::Critical);
    m_focus = FocusRequest {field, false};
}

// Checks one field by its kind: numbers may use a comma as the decimal mark, dates must convert
// and have a month below 13, and times go through checkTime; any other field always passes. A
// refused field gets the message and the focus request.
bool CouponWorksheet::checkField(CouponField field)
{
    auto numeric = [this](F f) { return isNumeric(commaToPoint(text(f))); };
    auto date = [this](F f) {
        const QString &typed = text(f);
        if (!tryConvertDataFileDate(typed) || dateMonth(typed) >= 13)
            return false;
        set(f, expandTypedDateYear(typed));
        return true;
    };
    QString message;
    switch (field) {
    case F::HoleCount:
        if (!numeric(field))
            message = QStringLiteral("Invalid Number of Holes!");
        break;
    case F::Length:
    case F::Width:
    case F::Thickness:
        if (!numeric(field))
            message = QStringLiteral("Invalid value entered!");
        break;
    case F::HoleDiameter:
        if (!numeric(field))
            message = QStringLiteral("Invalid Hole Diameter value!");
        break;
    case F::InstallationDate:
        if (!date(field))
            message = QStringLiteral("Invalid Install Date");
        break;
    case F::InstallationTime:
        if (!checkTime(text(field)))
            message = QStringLiteral("Invalid Install Time!");
        break;
    case F::RemovalDate:
        if (!date(field))
            message = QStringLiteral("Invalid Removal Date");
        break;
    case F::RemovalTime:
        if (!checkTime(text(field)))
            message = QStringLiteral("Invalid Removal Time");
        break;
    case F::InitialWeight:
        if (!numeric(field))
            message = QStringLiteral("Invalid installation weight value!");
        break;
    case F::FinalWeight:
        if (!numeric(field))
            message = QStringLiteral("Invalid removal weight value!");
        break;
    default:
        break;
    }
    if (message.isEmpty())
        return true;
    refuse(field, message);
    return false;
}

bool CouponWorksheet::checkDensity()
{
    const std::optional<double> density = numericValue(text(F::AlloyDensity));
    // The density must read as a number above zero, so the default 0.00 fails and an alloy with no
    // catalogue density needs a typed one.
    if (density && *density > 0)
        return true;
    m_messages.show(QStringLiteral("Invalid Alloy Density value!"), ErrorTitle, MessageIcon::Critical);
    m_focus = FocusRequest {F::AlloyDensity, false};
    return false;
}

// Area in the dimension unit in force, with the hole count used only by Rectangle and Disc.
// Rectangle example: length 2, width 1, thickness 0.1, no holes gives 2 * (0.2 + (0.1 + 2)) = 4.6.
// Cylinder, reading Length and Width: with 2 and 1 it gives 0.785 + 6.283 = 7.068.
double CouponWorksheet::calcSurfaceArea() const
{
    const double n = number(F::HoleCount);
    switch (shape) {
    case CouponShape::Rectangle: {
        const double l = number(F::Length);
        const double w = number(F::Width);
        const double t = number(F::Thickness);
        const double d = number(F::HoleDiameter);
        return 2 * (t * l + (t * w + l * w)) - n * (2 * ((d * d * Pi) / 4));
    }
    case CouponShape::Cylinder: {
        const double l = number(F::Length);
        const double d = number(F::Width);
        return (d * d) * (Pi / 4) + l * (d * Pi);
    }
    case CouponShape::Disc: {
        const double t = number(F::Length);
        const double od = number(F::Width);
        const double hd = number(F::Thickness);
        return (od * od - hd * (hd * n)) * ((Pi / 4) * 2) + t * (od * Pi);
    }
    }
    // Reached only for a shape value outside the three cases.
    return 0;
}

// Minutes from installation to removal; if either moment cannot be read, there is no result. A
// removal one day after the installation, at the same time, gives 1440.
std::optional<double> CouponWorksheet::calcExposureMinutes() const
{
    const std::optional<QDateTime> start = readMoment(text(F::InstallationDate), text(F::InstallationTime));
    const std::optional<QDateTime> end = readMoment(text(F::RemovalDate), text(F::RemovalTime));
    if (!start || !end)
        return std::nullopt;
    return double(start->secsTo(*end)) / 60.0;
}

std::optional<CorrosionSeverity> CouponWorksheet::rateSeverity() const
{
    // A cleared worksheet shows 0.00, and a weight gain a negative rate: neither is classed.
    const double rate = number(F::CorrosionRate);
    if (!(rate > 0))
        return std::nullopt;
    // The second argument is true unless the metal loss unit is English, so NotSet counts as
    // metric.
    return severityOfRate(rate, metalLossUnit != English);
}

void CouponWorksheet::calculationError()
{
    m_messages.show(QStringLiteral("A calculation error occurred.  Please\r\ncheck your entries and calculate again."),
                    ErrorTitle, MessageIcon::Exclamation);
}

// Normalises the inputs, checks the density, then computes area, exposure hours, metal loss and
// rate. A failed check shows a message and leaves the result fields as they were, except the
// surface area once it has been written.
bool CouponWorksheet::calculate()
{
    for (F field :
         {F::AlloyDensity, F::HoleDiameter, F::Length, F::Width, F::Thickness, F::InitialWeight, F::FinalWeight})
        normalise(field);
    if (!checkDensity())
        return false;
    double area = calcSurfaceArea();
    const std::optional<double> minutes = calcExposureMinutes();
    if (!minutes) {
        calculationError();
        return false;
    }
    const double hours = *minutes / 60;
    // Zero or negative hours, as with a removal before the installation, stop the calculation.
    if (hours <= 0) {
        m_messages.show(QStringLiteral("Elapse time(hours) is Negative or Zero! Aborting calculations..."),
                        QStringLiteral("Error Message"), MessageIcon::Critical);
        return false;
    }
    double weightLoss = number(F::InitialWeight) - number(F::FinalWeight);
    double density = number(F::AlloyDensity);
    if (!std::isfinite(area)) {
        calculationError();
        return false;
    }
    set(F::SurfaceArea, commaToPoint(formatPattern(area, u"##0.0000")));

    // The area has already been written in the chosen unit; from here the sums run in grams,
    // square centimetres and g/cm^3.
    if (densityUnit == English)
        density *= GramsPerCubicCmPerPoundPerCubicInch;
    if (dimensionUnit == English)
        area *= SquareCmPerSquareInch;
    if (weightUnit == English)
        weightLoss *= GramsPerOunce;
    const double divisor = density * area;
    if (divisor == 0 || !std::isfinite(divisor)) {
        calculationError();
        return false;
    }
    // Grams over g/cm^3 times cm^2 gives centimetres, and times 10 gives millimetres. Example: 0.5
    // g lost, density 7.86, area 20 sq cm gives 5 / 157.2 = 0.0318 mm.
    double metalLoss = (weightLoss * 10) / divisor;
    if (metalLossUnit == English)
        metalLoss /= MmPerMil;
    // Loss scaled to a 365-day year: 0.0318 mm over 720 hours gives 0.0318 * 8760 / 720 = 0.387
    // mm/y.
    const double rate = (metalLoss * HoursPerYear) / hours;
    if (!std::isfinite(metalLoss) || !std::isfinite(rate)) {
        calculationError();
        return false;
    }
    set(F::TotalExposure, commaToPoint(formatPattern(hours, u"####0.00")));
    set(F::MetalLoss, commaToPoint(formatPattern(metalLoss, u"###0.0000")));
    set(F::CorrosionRate, commaToPoint(formatPattern(rate, u"###0.0000")));
    // In batch mode, a successful calculation goes straight to the batch file.
    if (batchMode)
        batchHandOff();
    return true;
}

// Adds the record unless the user declines the confirmation, then clears the exposure data whether
// or not the record was added. With auto-increment the focus goes to the installation date and a
// numeric sequence number goes up by one, so 7 becomes 8; a non-numeric one stays as it is.
void CouponWorksheet::batchHandOff()
{
    bool add = true;
    if (confirmEach)
        add = m_messages.show(QStringLiteral("Add To Batch Job?"), QStringLiteral("Confirm"), MessageIcon::None,
                              MessageButtons::YesNo)
              == MessageAnswer::Yes;
    if (add)
        appendToDatabase(m_batchFile, false);
    resetExposureValues();
    m_focus = FocusRequest {autoIncrement ? F::InstallationDate : F::SequenceNumber, true};
    if (autoIncrement) {
        if (const std::optional<double> sequence = numericValue(text(F::SequenceNumber)))
            set(F::SequenceNumber, generalText(*sequence + 1));
    }
}

// Column captions in the order recordLine writes them; a column the shape hides keeps an empty
// caption, so both lines always have 21 columns.
QString CouponWorksheet::headingLine() const
{
    const ShapeLayout shape = layout();
    const QString length = label(L::LengthUnit);
    auto withUnit = [](const QString &caption, const QString &unit) { return caption + u'(' + unit + u')'; };
    const QStringList columns {
        QStringLiteral("Sequence Number"),
        QStringLiteral("Alloy"),
        withUnit(QStringLiteral("Density"), label(L::DensityUnit)),
        QStringLiteral("Coupon Type"),
        QStringLiteral("Shape"),
        shape.holesShown ? NumberOfHolesCaption : QString(),
        shape.holeDiameterShown ? withUnit(HoleDiameterCaption, length) : QString(),
        withUnit(shape.lengthCaption, length),
        withUnit(shape.widthCaption, length),
        shape.thicknessShown ? withUnit(shape.thicknessCaption, length) : QString(),
        withUnit(QStringLiteral("Surface Area"), label(L::SurfaceAreaUnit)),
        QStringLiteral("Installation Date(dd/mm/yy)"),
        QStringLiteral("Installation Time(hh:mm)"),
        QStringLiteral("Removal Date(dd/mm/yy)"),
        QStringLiteral("Removal Time(hh:mm)"),
        QStringLiteral("Exposure (Hours)"),
        withUnit(QStringLiteral("Initial Weight"), label(L::InitialWeightUnit)),
        withUnit(QStringLiteral("Final Weight"), label(L::InitialWeightUnit)),
        withUnit(QStringLiteral("Metal Loss"), label(L::MetalLossUnit)),
        withUnit(QStringLiteral("Corrosion Rate"), label(L::CorrosionRateUnit)),
        QStringLiteral("Comments"),
    };
    return columns.join(QLatin1Char(','));
}

QString CouponWorksheet::recordLine() const
{
    // Every line break of the comments (a CR LF pair) becomes two blanks, so that the record
    // stays on one line of the file.
    QString comments = text(F::Comments);
    comments.replace(QLatin1Char('\r'), QLatin1Char(' '));
    comments.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A field the shape hides is written empty, which keeps the column positions of headingLine.
    auto shown = [this](F field) { return isShown(field) ? text(field) : QString(); };
    const QStringList columns {
        text(F::SequenceNumber),   text(F::Alloy),         text(F::AlloyDensity),
        text(F::CouponType),       text(F::Shape),         shown(F::HoleCount),
        shown(F::HoleDiameter),    text(F::Length),        text(F::Width),
        shown(F::Thickness),       text(F::SurfaceArea),   text(F::InstallationDate),
        text(F::InstallationTime), text(F::RemovalDate),   text(F::RemovalTime),
        text(F::TotalExposure),    text(F::InitialWeight), text(F::FinalWeight),
        text(F::MetalLoss),        text(F::CorrosionRate), comments,
    };
    return columns.join(QLatin1Char(','));
}

bool CouponWorksheet::appendToDatabase(const QString &path, bool announce)
{
    // The title lines open a new (or empty) database; whether it is one is decided as the
    // record is added, so that two programs starting the same database write them once.
    const QStringList titleLines {QStringLiteral("Veldrin Corrosion Monitoring Systems"),
                                  QStringLiteral("Corrosion Coupon Database")};
    QStringList lines;
    // A record goes under a heading that describes it: a new heading block follows a change
    // of shape or of any unit. The heading state changes only once the lines are in the file.
    const QString heading = headingLine();
    // A new heading block comes when a batch has just started, when the shape changed, or when the
    // heading text differs, as after a unit change.
    const bool newHeader = newBatchHeader || shape != lastShape || heading != m_lastHeading;
    if (newHeader)
        lines << QString() << QStringLiteral("Coupon Batch Job ") + systemShortDate(m_clock.today()) << heading;
    lines << recordLine();
    // A false result from checkWritable stops before the file is touched.
    if (!checkWritable(lines, m_messages))
        return false;
    const Result<void> added = appendTextFile(path, lines, titleLines);
    if (!added) {
        m_messages.showFailure(fileWriteErrorMessage(path), QStringLiteral("File Error!"), MessageIcon::Exclamation,
                               causeLine(added.failure()));
        return false;
    }
    // The heading state moves on only after the write succeeds, so a failed write repeats the
    // heading next time.
    lastShape = shape;
    m_lastHeading = heading;
    newBatchHeader = false;
    if (announce)
        m_messages.show(QStringLiteral("The current coupon worksheet has been added to the datafile:\r\n\r\n") + path,
                        QStringLiteral("Success!"), MessageIcon::Information);
    return true;
}

void CouponWorksheet::startBatch(const QString &file)
{
    // Sets the batch file and forces a heading before the first batch record.
    m_batchFile = file;
    batchMode = true;
    newBatchHeader = true;
}

void CouponWorksheet::stopBatch()
{
    // Only leaves batch mode; the batch file path is kept.
    batchMode = false;
}

QString CouponWorksheet::batchCaption() const
{
    return batchMode ? QStringLiteral("Stop &Batch Job") : QStringLiteral("Start &Batch Job");
}

} // namespace zerith
