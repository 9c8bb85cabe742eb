#include "coupon/CouponWorksheet.h"

#include "platform/ClockService.h"
#include "platform/MessageBoxService.h"
#include "platform/TextEncoding.h"
#include "shell/Module1.h"
#include "shell/NumberText.h"
#include "shell/ShortDate.h"
#include "shell/TextFile.h"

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

namespace {

constexpr double Pi = 3.14159;
constexpr double CmPerInch = 2.54;
constexpr double SquareCmPerSquareInch = 6.4516;
constexpr double GramsPerOunce = 28.3495;
constexpr double MmPerMil = 0.0254;
constexpr double HoursPerYear = 365 * 24;

const char *const FieldNames[] = {
    "TxtSeqNum", "TxtAlloy", "TxtAlloyDen", "CboCouponType", "CboShape", "TxtNumHole",
    "txtFinLength", "txtFinWidth", "txtFinThick", "txtFinHoleDia",
    "TxtInitDate", "TxtInitTime", "TxtFinDate", "TxtFinTime", "txtInitWeight", "txtFinWeight",
    "txtCalcArea", "TxtTotHours", "txtMLoss", "TxtCorRate", "txtComments",
};
static_assert(std::size(FieldNames) == size_t(CouponField::Count));

const QString ErrorTitle = QStringLiteral("Error!");

// A time of day typed as "h:mm": whole hours 0-23 and minutes 0-59.
std::optional<QTime> readTime(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = parts[0].trimmed().toInt(&hoursOk);
    const int minutes = parts[1].trimmed().toInt(&minutesOk);
    if (!hoursOk || !minutesOk)
        return std::nullopt;
    const QTime time(hours, minutes);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// A date and time of the worksheet, as a moment without time zone.
std::optional<QDateTime> readMoment(const QString &date, const QString &time)
{
    const std::optional<QDate> day = tryConvertDate(date);
    const std::optional<QTime> clock = readTime(time);
    if (!day || !clock)
        return std::nullopt;
    return QDateTime(*day, *clock, Qt::UTC);
}

} // namespace

QString couponFieldName(CouponField field)
{
    return QString::fromLatin1(FieldNames[size_t(field)]);
}

std::optional<CouponField> couponFieldByName(const QString &name)
{
    for (size_t i = 0; i < std::size(FieldNames); ++i)
        if (name == QLatin1String(FieldNames[i]))
            return CouponField(i);
    return std::nullopt;
}

CouponWorksheet::CouponWorksheet(MessageBoxService &messages, ClockService &clock)
    : m_messages(messages)
    , m_clock(clock)
{
    // The labels as the window first shows them; loading the settings replaces them.
    m_labels = {QStringLiteral("g/cm^3"), QStringLiteral("in"), QStringLiteral("in"), QStringLiteral("in"),
                QStringLiteral("in"), QStringLiteral("sq. in."), QStringLiteral("oz"), QStringLiteral("oz"),
                QStringLiteral("mils"), QStringLiteral("mils per year (mpy)")};
    set(F::CboCouponType, QStringLiteral("Other"));
    set(F::CboShape, QStringLiteral("Rectangle"));
}

bool CouponWorksheet::isShown(CouponField field) const
{
    const ShapeLayout shape = layout();
    switch (field) {
    case F::TxtNumHole: return shape.holesShown;
    case F::txtFinThick: return shape.thicknessShown;
    case F::txtFinHoleDia: return shape.holeDiameterShown;
    default: return true;
    }
}

double CouponWorksheet::number(CouponField field) const
{
    return leadingNumber(text(field));
}

void CouponWorksheet::normalise(CouponField field)
{
    set(field, CommaToPoint(text(field)));
}

void CouponWorksheet::startUp()
{
    alloyClicked(0);
    ShapeCode = Rectangle;
    LastShapeCode = Rectangle;
    DensityUnit = DimensionUnit = MetalLossUnit = WeightUnit = 2;
    chooseCouponType(QStringLiteral("Other"));
    chooseShape(Rectangle);
    m_focus = FocusRequest{F::TxtSeqNum, true};
    BatchMode = false;
    NewBatchHeader = true;
}

void CouponWorksheet::chooseCouponType(const QString &typeText)
{
    set(F::CboCouponType, typeText);
    const std::optional<CouponType> type = couponType(typeText);
    if (!type) {
        ResetValues();
        return;
    }
    m_couponTypeIndex = int(couponTypeList().indexOf(typeText));
    set(F::TxtNumHole, QString::fromLatin1(type->holes));
    ShapeCode = type->shape;
    set(F::CboShape, shapeText(ShapeCode));
    set(F::txtFinLength, QString::fromLatin1(type->length));
    set(F::txtFinWidth, QString::fromLatin1(type->width));
    set(F::txtFinThick, QString::fromLatin1(type->thickness));
    if (type->holeDiameter)
        set(F::txtFinHoleDia, QString::fromLatin1(type->holeDiameter));
    m_geometryEnabled = false;
    // Catalogue dimensions are inches; the area was not computed for them, so it keeps its
    // text through the conversion.
    const QString area = text(F::txtCalcArea);
    if (DimensionUnit == 0)
        ConvertDimsToCm();
    set(F::txtCalcArea, area);
}

void CouponWorksheet::chooseShape(int code)
{
    if (code < Rectangle || code > Disc)
        return;
    ShapeCode = code;
    set(F::CboShape, shapeText(code));
}

void CouponWorksheet::alloyClicked(int position)
{
    const QStringList alloys = alloyList();
    if (position < 0 || position >= alloys.size()) {
        m_alloyPosition = -1;
        set(F::TxtAlloyDen, QStringLiteral("0.00"));
        return;
    }
    m_alloyPosition = position;
    set(F::TxtAlloy, alloys[position]);
    const QString density = alloyDensityText(position);
    if (DensityUnit == 1)
        set(F::TxtAlloyDen,
            formatPattern(leadingNumber(density) / GramsPerCubicCmPerPoundPerCubicInch, u"##0.000####"));
    else
        set(F::TxtAlloyDen, density);
}

void CouponWorksheet::alloyTextChanged(const QString &typed)
{
    set(F::TxtAlloy, typed);
    // A text equal to a list entry (case and blanks count) selects it and brings its
    // density; any other alloy leaves the density for the user to type.
    const int position = int(alloyList().indexOf(typed));
    if (position >= 0) {
        alloyClicked(position);
        return;
    }
    m_alloyPosition = -1;
    set(F::TxtAlloyDen, QStringLiteral("0.00"));
}

void CouponWorksheet::ResetValues()
{
    set(F::CboCouponType, QStringLiteral("Other"));
    m_couponTypeIndex = 0;
    if (!BatchMode) {
        set(F::TxtSeqNum, QStringLiteral("0"));
        set(F::TxtAlloy, QString());
        m_alloyPosition = 0;
        set(F::TxtAlloyDen, QStringLiteral("0.00"));
    }
    m_geometryEnabled = true;
    ShapeCode = Rectangle;
    set(F::CboShape, shapeText(Rectangle));
    set(F::TxtNumHole, QStringLiteral("0"));
    for (F field : {F::txtFinLength, F::txtFinWidth, F::txtFinThick, F::txtFinHoleDia})
        set(field, QStringLiteral("0.00"));
    ResetExposureValues();
}

void CouponWorksheet::ResetExposureValues()
{
    const QString today = m_clock.today().toString(QStringLiteral("d/M/yyyy"));
    const QString now = m_clock.now().time().toString(QStringLiteral("HH:mm"));
    set(F::TxtInitDate, today);
    set(F::TxtFinDate, today);
    set(F::TxtInitTime, now);
    set(F::TxtFinTime, now);
    for (F field : {F::txtInitWeight, F::txtFinWeight, F::txtCalcArea, F::TxtTotHours, F::txtMLoss, F::TxtCorRate})
        set(field, QStringLiteral("0.00"));
    set(F::txtComments, QString());
}

void CouponWorksheet::convert(CouponField field, double factor, bool divide, const char16_t *pattern)
{
    normalise(field);
    const double value = number(field);
    set(field, formatPattern(divide ? value / factor : value * factor, pattern));
}

QString CouponWorksheet::unitText(CouponLabel label, int unit)
{
    const bool english = unit == 1;
    switch (label) {
    case L::DenLabel: return english ? QStringLiteral("lb/in^3") : QStringLiteral("g/cm^3");
    case L::LblLength:
    case L::LblWidth:
    case L::LblThick:
    case L::lblHoleDia: return english ? QStringLiteral("in") : QStringLiteral("cm");
    case L::LblSurfArea: return english ? QStringLiteral("sq in") : QStringLiteral("sq cm");
    case L::LblInitWt:
    case L::LblFinWt: return english ? QStringLiteral("oz") : QStringLiteral("g");
    case L::LblMLoss: return english ? QStringLiteral("mils") : QStringLiteral("mm");
    case L::LblCorRate: return english ? QStringLiteral("mils per year (mpy)") : QStringLiteral("mm per year (mm/yr)");
    default: return {};
    }
}

void CouponWorksheet::chooseDensityUnit(int index)
{
    if (index == DensityUnit)
        return;
    DensityUnit = index;
    setLabel(L::DenLabel, unitText(L::DenLabel, index));
    if (index == 0)
        convert(F::TxtAlloyDen, GramsPerCubicCmPerPoundPerCubicInch, false, u"##0.00##");
    else
        convert(F::TxtAlloyDen, GramsPerCubicCmPerPoundPerCubicInch, true, u"##0.000####");
}

void CouponWorksheet::chooseDimensionUnit(int index)
{
    if (index == DimensionUnit)
        return;
    DimensionUnit = index;
    if (index == 0)
        ConvertDimsToCm();
    else
        ConvertDimsToInches();
}

void CouponWorksheet::ConvertDimsToCm()
{
    convertDimensions(false);
}

void CouponWorksheet::ConvertDimsToInches()
{
    convertDimensions(true);
}

void CouponWorksheet::convertDimensions(bool toInches)
{
    // Inches to centimetres multiply, centimetres to inches divide; the patterns are the same.
    const int unit = toInches ? 1 : 0;
    const struct { F field; L label; const char16_t *pattern; } dimensions[] = {
        {F::txtFinHoleDia, L::lblHoleDia, u"0.000"},
        {F::txtFinLength, L::LblLength, u"0.000"},
        {F::txtFinWidth, L::LblWidth, u"0.000"},
        {F::txtFinThick, L::LblThick, u"0.0000"},
    };
    for (const auto &d : dimensions) {
        convert(d.field, CmPerInch, toInches, d.pattern);
        setLabel(d.label, unitText(d.label, unit));
    }
    convert(F::txtCalcArea, SquareCmPerSquareInch, toInches, u"0.00##");
    setLabel(L::LblSurfArea, unitText(L::LblSurfArea, unit));
}

void CouponWorksheet::chooseMetalLossUnit(int index)
{
    if (index == MetalLossUnit)
        return;
    MetalLossUnit = index;
    setLabel(L::LblMLoss, unitText(L::LblMLoss, index));
    setLabel(L::LblCorRate, unitText(L::LblCorRate, index));
    // The results never hold a comma; they are written back as general texts.
    for (F field : {F::txtMLoss, F::TxtCorRate}) {
        const double value = number(field);
        set(field, generalText(index == 0 ? value * MmPerMil : value / MmPerMil));
    }
}

void CouponWorksheet::chooseWeightUnit(int index)
{
    if (index == WeightUnit)
        return;
    WeightUnit = index;
    setLabel(L::LblInitWt, unitText(L::LblInitWt, index));
    setLabel(L::LblFinWt, unitText(L::LblFinWt, index));
    for (F field : {F::txtInitWeight, F::txtFinWeight}) {
        if (index == 0)
            convert(field, GramsPerOunce, false, u"#####0.0####");
        else
            convert(field, GramsPerOunce, true, u"#####0.0######");
    }
}

void CouponWorksheet::setText(CouponField field, const QString &text)
{
    if (field != F::txtComments || (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))) {
        m_texts[size_t(field)] = text;
        return;
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    m_texts[size_t(field)] = QString(text).replace(lineBreak, QStringLiteral("\r\n"));
}

QStringList CouponWorksheet::settingsLines() const
{
    return {QStringLiteral("Corrosion Coupon Worksheet Settings"),
            QString(35, QLatin1Char('-')),
            QStringLiteral("Density       :%1").arg(DensityUnit),
            QStringLiteral("Dimensions    :%1").arg(DimensionUnit),
            QStringLiteral("Metal Loss    :%1").arg(MetalLossUnit),
            QStringLiteral("Weight        :%1").arg(WeightUnit),
            QStringLiteral("Increment     :%1").arg(AutoIncrement),
            QStringLiteral("Confirm       :%1").arg(ConfirmEach),
            QString()};
}

bool CouponWorksheet::LoadSettings(const QString &path)
{
    // The settings file is a few lines; anything far larger, or not a regular file (a fifo
    // would wait for a writer, a device never end), is not one and counts as unreadable.
    constexpr qint64 MaxSettingsBytes = 1024 * 1024;
    const std::optional<QByteArray> content = readSmallFile(path, MaxSettingsBytes);
    if (!content) {
        m_messages.show(QStringLiteral("The settings file could not be found.  Default values will be loaded."),
                        QStringLiteral("Warning!"), MessageIcon::Information);
        chooseDensityUnit(0);
        chooseDimensionUnit(0);
        chooseMetalLossUnit(0);
        chooseWeightUnit(0);
        return false;
    }

    // Each setting is on the line that holds its keyword, its value the line's last digit.
    // A setting whose line is missing or ends in something else keeps its default: metric
    // for the units (which are never left unset), the start values for the batch options.
    enum Setting { Density, Dimensions, MetalLoss, Weight, Increment, Confirm, SettingCount };
    const char *const keywords[SettingCount] = {"Density", "Dimensions", "Metal Loss", "Weight", "Increment",
                                                "Confirm"};
    std::array<bool, SettingCount> read{};
    const QStringList lines = decodeTextFile(*content).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &line : lines) {
        for (int setting = 0; setting < SettingCount; ++setting) {
            if (!line.contains(QLatin1String(keywords[setting])))
                continue;
            const QChar last = line.back();
            if (last < QLatin1Char('0') || last > QLatin1Char('9'))
                continue;
            read[size_t(setting)] = true;
            const int index = last == QLatin1Char('1') ? 1 : 0;
            switch (setting) {
            case Density: chooseDensityUnit(index); break;
            case Dimensions: chooseDimensionUnit(index); break;
            case MetalLoss: chooseMetalLossUnit(index); break;
            case Weight: chooseWeightUnit(index); break;
            case Increment: AutoIncrement = index; break;
            case Confirm: ConfirmEach = index; break;
            }
        }
    }
    if (!read[Density])
        chooseDensityUnit(0);
    if (!read[Dimensions])
        chooseDimensionUnit(0);
    if (!read[MetalLoss])
        chooseMetalLossUnit(0);
    if (!read[Weight])
        chooseWeightUnit(0);
    if (std::find(read.cbegin(), read.cend(), false) == read.cend())
        return true;
    m_messages.show(QStringLiteral("Some of the settings could not be read from the settings file.  "
                                   "Default values will be loaded for them."),
                    QStringLiteral("Warning!"), MessageIcon::Information);
    return false;
}

bool CouponWorksheet::SaveSettings(const QString &path)
{
    if (!writeTextFile(path, settingsLines()))
        return true;
    m_messages.show(QStringLiteral("File access denied!\r\nThe file may be read-only, or may\r\n"
                                   "be in use by another application."),
                    QStringLiteral("Error Writing To File!"), MessageIcon::Exclamation);
    return false;
}

void CouponWorksheet::refuse(CouponField field, const QString &message)
{
    m_messages.show(message, ErrorTitle, MessageIcon::Critical);
    m_focus = FocusRequest{field, false};
}

bool CouponWorksheet::checkField(CouponField field)
{
    auto numeric = [this](F f) { return isNumeric(CommaToPoint(text(f))); };
    auto date = [this](F f) {
        const QString &typed = text(f);
        if (!tryConvertDate(typed) || GetDateMonth(typed) >= 13)
            return false;
        set(f, ExpandDateYear(typed));
        return true;
    };
    QString message;
    switch (field) {
    case F::TxtNumHole: if (!numeric(field)) message = QStringLiteral("Invalid Number of Holes!"); break;
    case F::txtFinLength:
    case F::txtFinWidth:
    case F::txtFinThick: if (!numeric(field)) message = QStringLiteral("Invalid value entered!"); break;
    case F::txtFinHoleDia: if (!numeric(field)) message = QStringLiteral("Invalid Hole Diameter value!"); break;
    case F::TxtInitDate: if (!date(field)) message = QStringLiteral("Invalid Install Date"); break;
    case F::TxtInitTime: if (!CheckTime(text(field))) message = QStringLiteral("Invalid Install Time!"); break;
    case F::TxtFinDate: if (!date(field)) message = QStringLiteral("Invalid Removal Date"); break;
    case F::TxtFinTime: if (!CheckTime(text(field))) message = QStringLiteral("Invalid Removal Time"); break;
    case F::txtInitWeight: if (!numeric(field)) message = QStringLiteral("Invalid installation weight value!"); break;
    case F::txtFinWeight: if (!numeric(field)) message = QStringLiteral("Invalid removal weight value!"); break;
    default: break;
    }
    if (message.isEmpty())
        return true;
    refuse(field, message);
    return false;
}

bool CouponWorksheet::CheckDensity()
{
    const std::optional<double> density = numericValue(text(F::TxtAlloyDen));
    if (density && *density > 0)
        return true;
    m_messages.show(QStringLiteral("Invalid Alloy Density value!"), ErrorTitle, MessageIcon::Critical);
    m_focus = FocusRequest{F::TxtAlloyDen, false};
    return false;
}

double CouponWorksheet::CalcSurfaceArea() const
{
    const double n = number(F::TxtNumHole);
    switch (ShapeCode) {
    case Rectangle: {
        const double l = number(F::txtFinLength);
        const double w = number(F::txtFinWidth);
        const double t = number(F::txtFinThick);
        const double d = number(F::txtFinHoleDia);
        return 2 * (t * l + (t * w + l * w)) - n * (2 * ((d * d * Pi) / 4));
    }
    case Cylinder: {
        const double l = number(F::txtFinLength);
        const double d = number(F::txtFinWidth);
        return (d * d) * (Pi / 4) + l * (d * Pi);
    }
    case Disc: {
        const double t = number(F::txtFinLength);
        const double od = number(F::txtFinWidth);
        const double hd = number(F::txtFinThick);
        return (od * od - hd * (hd * n)) * ((Pi / 4) * 2) + t * (od * Pi);
    }
    default:
        return 0;
    }
}

std::optional<double> CouponWorksheet::CalcExposureMinutes() const
{
    const std::optional<QDateTime> start = readMoment(text(F::TxtInitDate), text(F::TxtInitTime));
    const std::optional<QDateTime> end = readMoment(text(F::TxtFinDate), text(F::TxtFinTime));
    if (!start || !end)
        return std::nullopt;
    return double(start->secsTo(*end)) / 60.0;
}

void CouponWorksheet::calculationError()
{
    m_messages.show(QStringLiteral("A calculation error occurred.  Please\r\ncheck your entries and calculate again."),
                    ErrorTitle, MessageIcon::Exclamation);
}

bool CouponWorksheet::Calculate()
{
    for (F field : {F::TxtAlloyDen, F::txtFinHoleDia, F::txtFinLength, F::txtFinWidth, F::txtFinThick,
                    F::txtInitWeight, F::txtFinWeight})
        normalise(field);
    if (!CheckDensity())
        return false;
    double area = CalcSurfaceArea();
    const std::optional<double> minutes = CalcExposureMinutes();
    if (!minutes) {
        calculationError();
        return false;
    }
    const double hours = *minutes / 60;
    if (hours <= 0) {
        m_messages.show(QStringLiteral("Elapse time(hours) is Negative or Zero! Aborting calculations..."),
                        QStringLiteral("Error Message"), MessageIcon::Critical);
        return false;
    }
    double weightLoss = number(F::txtInitWeight) - number(F::txtFinWeight);
    double density = number(F::TxtAlloyDen);
    if (!std::isfinite(area)) {
        calculationError();
        return false;
    }
    set(F::txtCalcArea, CommaToPoint(formatPattern(area, u"##0.0000")));

    if (DensityUnit == 1)
        density *= GramsPerCubicCmPerPoundPerCubicInch;
    if (DimensionUnit == 1)
        area *= SquareCmPerSquareInch;
    if (WeightUnit == 1)
        weightLoss *= GramsPerOunce;
    const double divisor = density * area;
    if (divisor == 0 || !std::isfinite(divisor)) {
        calculationError();
        return false;
    }
    double metalLoss = (weightLoss * 10) / divisor;
    if (MetalLossUnit == 1)
        metalLoss /= MmPerMil;
    const double rate = (metalLoss * HoursPerYear) / hours;
    if (!std::isfinite(metalLoss) || !std::isfinite(rate)) {
        calculationError();
        return false;
    }
    set(F::TxtTotHours, CommaToPoint(formatPattern(hours, u"####0.00")));
    set(F::txtMLoss, CommaToPoint(formatPattern(metalLoss, u"###0.0000")));
    set(F::TxtCorRate, CommaToPoint(formatPattern(rate, u"###0.0000")));
    if (BatchMode)
        batchHandOff();
    return true;
}

void CouponWorksheet::batchHandOff()
{
    bool add = true;
    if (ConfirmEach == 1)
        add = m_messages.show(QStringLiteral("Add To Batch Job?"), QStringLiteral("Confirm"), MessageIcon::None,
                              MessageButtons::YesNo)
            == MessageAnswer::Yes;
    if (add)
        appendToDatabase(m_batchFile, false);
    ResetExposureValues();
    m_focus = FocusRequest{AutoIncrement == 1 ? F::TxtInitDate : F::TxtSeqNum, true};
    if (AutoIncrement == 1) {
        if (const std::optional<double> sequence = numericValue(text(F::TxtSeqNum)))
            set(F::TxtSeqNum, generalText(*sequence + 1));
    }
}

QString CouponWorksheet::headingLine() const
{
    const ShapeLayout shape = layout();
    const QString length = label(L::LblLength);
    auto withUnit = [](const QString &caption, const QString &unit) { return caption + u'(' + unit + u')'; };
    const QStringList columns{
        QStringLiteral("Sequence Number"),
        QStringLiteral("Alloy"),
        withUnit(QStringLiteral("Density"), label(L::DenLabel)),
        QStringLiteral("Coupon Type"),
        QStringLiteral("Shape"),
        shape.holesShown ? NumberOfHolesCaption : QString(),
        shape.holeDiameterShown ? withUnit(HoleDiameterCaption, length) : QString(),
        withUnit(shape.lengthCaption, length),
        withUnit(shape.widthCaption, length),
        shape.thicknessShown ? withUnit(shape.thicknessCaption, length) : QString(),
        withUnit(QStringLiteral("Surface Area"), label(L::LblSurfArea)),
        QStringLiteral("Installation Date(dd/mm/yy)"),
        QStringLiteral("Installation Time(hh:mm)"),
        QStringLiteral("Removal Date(dd/mm/yy)"),
        QStringLiteral("Removal Time(hh:mm)"),
        QStringLiteral("Exposure (Hours)"),
        withUnit(QStringLiteral("Initial Weight"), label(L::LblInitWt)),
        withUnit(QStringLiteral("Final Weight"), label(L::LblInitWt)),
        withUnit(QStringLiteral("Metal Loss"), label(L::LblMLoss)),
        withUnit(QStringLiteral("Corrosion Rate"), label(L::LblCorRate)),
        QStringLiteral("Comments"),
    };
    return columns.join(QLatin1Char(','));
}

QString CouponWorksheet::recordLine() const
{
    // Every line break of the comments (a CR LF pair) becomes two blanks, so that the record
    // stays on one line of the file.
    QString comments = text(F::txtComments);
    comments.replace(QLatin1Char('\r'), QLatin1Char(' '));
    comments.replace(QLatin1Char('\n'), QLatin1Char(' '));
    auto shown = [this](F field) { return isShown(field) ? text(field) : QString(); };
    const QStringList columns{
        text(F::TxtSeqNum), text(F::TxtAlloy), text(F::TxtAlloyDen), text(F::CboCouponType), text(F::CboShape),
        shown(F::TxtNumHole), shown(F::txtFinHoleDia), text(F::txtFinLength), text(F::txtFinWidth),
        shown(F::txtFinThick), text(F::txtCalcArea), text(F::TxtInitDate), text(F::TxtInitTime),
        text(F::TxtFinDate), text(F::TxtFinTime), text(F::TxtTotHours), text(F::txtInitWeight),
        text(F::txtFinWeight), text(F::txtMLoss), text(F::TxtCorRate), comments,
    };
    return columns.join(QLatin1Char(','));
}

bool CouponWorksheet::appendToDatabase(const QString &path, bool announce)
{
    // The title lines open a new (or empty) database; whether it is one is decided as the
    // record is added, so that two programs starting the same database write them once.
    const QStringList titleLines{QStringLiteral("Veldrin Corrosion Monitoring Systems"),
                                 QStringLiteral("Corrosion Coupon Database")};
    QStringList lines;
    // A record goes under a heading that describes it: a new heading block follows a change
    // of shape or of any unit. The heading state changes only once the lines are in the file.
    const QString heading = headingLine();
    const bool newHeader = NewBatchHeader || ShapeCode != LastShapeCode || heading != m_lastHeading;
    if (newHeader)
        lines << QString() << QStringLiteral("Coupon Batch Job ") + systemShortDate(m_clock.today()) << heading;
    lines << recordLine();
    if (!checkWritable(lines, m_messages))
        return false;
    if (path.isEmpty() || appendTextFile(path, lines, titleLines)) {
        m_messages.show(fileWriteErrorMessage(path), QStringLiteral("File Error!"), MessageIcon::Exclamation);
        return false;
    }
    LastShapeCode = ShapeCode;
    m_lastHeading = heading;
    NewBatchHeader = false;
    if (announce)
        m_messages.show(QStringLiteral("The current coupon worksheet has been added to the datafile:\r\n\r\n") + path,
                        QStringLiteral("Success!"), MessageIcon::Information);
    return true;
}

void CouponWorksheet::startBatch(const QString &file)
{
    m_batchFile = file;
    BatchMode = true;
    NewBatchHeader = true;
}

void CouponWorksheet::stopBatch()
{
    BatchMode = false;
}

QString CouponWorksheet::batchCaption() const
{
    return BatchMode ? QStringLiteral("Stop &Batch Job") : QStringLiteral("Start &Batch Job");
}

} // namespace zerith
