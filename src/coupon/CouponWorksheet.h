#pragma once

#include "corrosion/CorrosionSeverity.h"
#include "coupon/CouponCatalogue.h"
#include "files/TextFile.h"

#include <QString>

#include <QStringList>

#include <array>
#include <optional>

namespace zerith {

class ClockService;
class MessageBoxService;

// The fields of the coupon worksheet.
enum class CouponField {
    SequenceNumber,
    Alloy,
    AlloyDensity,
    CouponType,
    Shape,
    HoleCount,
    Length,
    Width,
    Thickness,
    HoleDiameter,
    InstallationDate,
    InstallationTime,
    RemovalDate,
    RemovalTime,
    InitialWeight,
    FinalWeight,
    SurfaceArea,
    TotalExposure,
    MetalLoss,
    CorrosionRate,
    Comments,
    Count
};
QString couponFieldName(CouponField field);

// The unit labels beside the fields.
enum class CouponLabel {
    DensityUnit,
    LengthUnit,
    WidthUnit,
    ThicknessUnit,
    HoleDiameterUnit,
    SurfaceAreaUnit,
    InitialWeightUnit,
    FinalWeightUnit,
    MetalLossUnit,
    CorrosionRateUnit,
    Count
};

// The unit of one unit group (density, dimensions, metal loss, weight): metric or English,
// and not yet set while the worksheet opens, until the settings are read. The numbers are
// the ones the settings file holds.
enum class UnitSystem { Metric = 0, English = 1, NotSet = 2 };

// One weight-loss coupon as the worksheet holds it: the texts of its fields, its shape, the
// unit of each unit group and the batch state, with every operation
// of the worksheet: catalogue and alloy choices, unit switches with their conversions, the
// settings file, the checks made when a field is left, the calculation, the coupon database
// and batch jobs. Messages go through the message-box service; where the window should put
// the focus is left as a focus request.
class CouponWorksheet final
{
public:
    CouponWorksheet(MessageBoxService &messages, ClockService &clock);

    // Texts.
    const QString &text(CouponField field) const { return m_texts[size_t(field)]; }
    // A line break in the comments, however it was typed (LF from an edit field, CR, CR LF),
    // is kept as CR LF, the line end of the program's files: a record gives it as two blanks,
    // the text file and printout as a line end.
    void setText(CouponField field, const QString &text);
    const QString &label(CouponLabel label) const { return m_labels[size_t(label)]; }
    // The text of a unit label for a unit (a unit not yet set reads as metric).
    static QString unitText(CouponLabel label, UnitSystem unit);

    // Shape and geometry.
    CouponShape shape = CouponShape::Rectangle;
    CouponCatalogue::ShapeLayout layout() const { return CouponCatalogue::shapeLayout(shape); }
    // Whether a field (with its captions) is on screen for the current shape.
    bool isShown(CouponField field) const;
    // The dimension fields a shape shows, in the worksheet's order, each under the caption it
    // has for that shape (a disc's length field is its "Thickness", its thickness field its
    // "Hole Diameter").
    struct CaptionedField
    {
        CouponField field;
        QString caption;
    };
    static QList<CaptionedField> dimensionFields(CouponShape shape);
    // False while a catalogue type locks holes, shape and dimensions.
    bool geometryEnabled() const { return m_geometryEnabled; }
    // The alloy list's entry the alloy is; none for an alloy typed in that is not on the list.
    std::optional<int> alloyPosition() const { return m_alloyPosition; }

    // Units and batch options.
    UnitSystem densityUnit = UnitSystem::NotSet;
    UnitSystem dimensionUnit = UnitSystem::NotSet;
    UnitSystem metalLossUnit = UnitSystem::NotSet;
    UnitSystem weightUnit = UnitSystem::NotSet;
    // Both options start on, as their check marks show when the worksheet opens.
    bool autoIncrement = true;
    bool confirmEach = true;
    // Whether the item of a unit submenu that chooses `item` carries the check mark while the
    // unit is `unit`: the metric item while the unit is not set.
    static bool unitItemChecked(UnitSystem unit, UnitSystem item)
    {
        return unit == item || (unit == UnitSystem::NotSet && item == UnitSystem::Metric);
    }

    // Batch state.
    bool batchMode = false;
    bool newBatchHeader = true;
    CouponShape lastShape = CouponShape::Rectangle;
    const QString &batchFile() const { return m_batchFile; }

    // Where the window should put the focus (and whether to select the whole text), once.
    struct FocusRequest
    {
        CouponField field;
        bool selectAll;
    };
    std::optional<FocusRequest> takeFocusRequest() { return std::exchange(m_focus, std::nullopt); }

    // The worksheet's start-up, up to (not including) reading the settings file.
    void startUp();

    // Coupon type, shape and alloy choices.
    void chooseCouponType(const QString &text);
    void chooseShape(CouponShape shape);
    void alloyClicked(int position);
    void alloyTextChanged(const QString &text);

    void resetValues();
    void resetExposureValues();

    // Unit switches to metric or English (a unit once set is never unset: NotSet is ignored),
    // and the batch option toggles.
    void chooseDensityUnit(UnitSystem unit);
    void chooseDimensionUnit(UnitSystem unit);
    void chooseMetalLossUnit(UnitSystem unit);
    void chooseWeightUnit(UnitSystem unit);
    void toggleAutoIncrement() { autoIncrement = !autoIncrement; }
    void toggleConfirmEach() { confirmEach = !confirmEach; }

    // The settings file. Loading leaves every unit metric or English: a setting that cannot
    // be read keeps its default (metric for a unit), with one warning; saving replaces the
    // file only when the new one is complete.
    bool loadSettings(const QString &path);
    bool saveSettings(const QString &path);
    QStringList settingsLines() const;

    // The check made when the user leaves a field: false (after the message, with a focus
    // request back to the field) when the text is refused. An accepted date is rewritten with
    // a four-digit year.
    bool checkField(CouponField field);

    // The calculation.
    bool checkDensity();
    double calcSurfaceArea() const;
    std::optional<double> calcExposureMinutes() const;
    // Calculate: true when the results were written (and, in a batch job, handed on).
    bool calculate();
    // The severity class of the corrosion rate shown, in the unit it is shown in; none while
    // no loss rate is shown (a cleared worksheet, a weight gain). Shown beside the rate only: the database and
    // printouts keep their layout.
    std::optional<CorrosionSeverity> rateSeverity() const;

    // The coupon database.
    QString headingLine() const;
    QString recordLine() const;
    // Appends the worksheet to the database file; with `announce`, the success message.
    bool appendToDatabase(const QString &path, bool announce);
    void startBatch(const QString &file);
    void stopBatch();
    QString batchCaption() const;

    MessageBoxService &messages() { return m_messages; }
    const ClockService &clock() const { return m_clock; }

private:
    void set(CouponField field, const QString &value) { m_texts[size_t(field)] = value; }
    void setLabel(CouponLabel label, const QString &value) { m_labels[size_t(label)] = value; }
    double number(CouponField field) const;
    void normalise(CouponField field);
    void convert(CouponField field, double factor, bool divide, const char16_t *pattern);
    // Converts the dimensions and the area to centimetres or inches, with their labels.
    void convertDimensions(UnitSystem to);
    void calculationError();
    void batchHandOff();
    void refuse(CouponField field, const QString &message);

    MessageBoxService &m_messages;
    ClockService &m_clock;
    std::array<QString, size_t(CouponField::Count)> m_texts;
    std::array<QString, size_t(CouponLabel::Count)> m_labels;
    bool m_geometryEnabled = true;
    std::optional<int> m_alloyPosition = 0;
    QString m_batchFile;
    QString m_lastHeading; // the heading line above the last appended record
    std::optional<FocusRequest> m_focus;
};

} // namespace zerith
