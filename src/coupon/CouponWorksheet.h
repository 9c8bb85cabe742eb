#pragma once

#include "coupon/CouponCatalogue.h"
#include "corrosion/CorrosionSeverity.h"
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
    SequenceNumber, Alloy, AlloyDensity, CouponType, Shape, HoleCount,
    Length, Width, Thickness, HoleDiameter,
    InstallationDate, InstallationTime, RemovalDate, RemovalTime, InitialWeight, FinalWeight,
    SurfaceArea, TotalExposure, MetalLoss, CorrosionRate, Comments,
    Count
};
QString couponFieldName(CouponField field);

// The unit labels beside the fields.
enum class CouponLabel {
    DensityUnit, LengthUnit, WidthUnit, ThicknessUnit, HoleDiameterUnit, SurfaceAreaUnit, InitialWeightUnit, FinalWeightUnit,
    MetalLossUnit, CorrosionRateUnit,
    Count
};

// One weight-loss coupon as the worksheet holds it: the texts of its fields, its shape, the
// unit state (0 metric, 1 English, 2 not yet set) and the batch state, with every operation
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
    // The text of a unit label for a unit choice (0 metric, 1 English).
    static QString unitText(CouponLabel label, int unit);

    // Shape and geometry.
    int shapeCode = CouponCatalogue::Rectangle;
    CouponCatalogue::ShapeLayout layout() const { return CouponCatalogue::shapeLayout(shapeCode); }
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
    static QList<CaptionedField> dimensionFields(int shapeCode);
    // False while a catalogue type locks holes, shape and dimensions.
    bool geometryEnabled() const { return m_geometryEnabled; }
    int alloyPosition() const { return m_alloyPosition; }       // -1: a typed alloy
    int couponTypeIndex() const { return m_couponTypeIndex; }   // -1: a typed type

    // Units and batch options.
    int densityUnit = 2;
    int dimensionUnit = 2;
    int metalLossUnit = 2;
    int weightUnit = 2;
    // Both options start on, as their check marks show when the worksheet opens.
    int autoIncrement = 1;
    int confirmEach = 1;
    // Which item of a unit submenu carries the check mark (item 0 while the unit is not set).
    static bool unitItemChecked(int unit, int item) { return unit == item || (unit == 2 && item == 0); }

    // Batch state.
    bool batchMode = false;
    bool newBatchHeader = true;
    int lastShapeCode = CouponCatalogue::Rectangle;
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
    void chooseShape(int code);
    void alloyClicked(int position);
    void alloyTextChanged(const QString &text);

    void resetValues();
    void resetExposureValues();

    // Unit switches (index 0 metric, 1 English) and the batch option toggles.
    void chooseDensityUnit(int index);
    void chooseDimensionUnit(int index);
    void chooseMetalLossUnit(int index);
    void chooseWeightUnit(int index);
    void convertDimsToCm();
    void convertDimsToInches();
    void toggleAutoIncrement() { autoIncrement = autoIncrement == 1 ? 0 : 1; }
    void toggleConfirmEach() { confirmEach = confirmEach == 1 ? 0 : 1; }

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
    // no loss rate is shown (a cleared worksheet, a weight gain). Shown beside the rate only: the database and printouts keep their layout.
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
    void convertDimensions(bool toInches);
    void calculationError();
    void batchHandOff();
    void refuse(CouponField field, const QString &message);

    MessageBoxService &m_messages;
    ClockService &m_clock;
    std::array<QString, size_t(CouponField::Count)> m_texts;
    std::array<QString, size_t(CouponLabel::Count)> m_labels;
    bool m_geometryEnabled = true;
    int m_alloyPosition = 0;
    int m_couponTypeIndex = 0;
    QString m_batchFile;
    QString m_lastHeading; // the heading line above the last appended record
    std::optional<FocusRequest> m_focus;
};

} // namespace zerith
