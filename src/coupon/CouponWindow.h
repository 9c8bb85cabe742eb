#pragma once

// The Corrosion Coupon Worksheet: one weight-loss coupon's configuration, exposure data and
// results. The worksheet itself (texts, units, checks, calculation, database, reports) is
// the CouponWorksheet; this window shows it, passes the user's typing and choices to it,
// checks a field when the user leaves it and puts the focus where the worksheet asks. The
// units and batch options are read from Settings.ini on opening and written on closing.

#include "coupon/CouponWorksheet.h"
#include "platform/WindowUpdatedFirst.h"
#include "platform/qt/WindowRegistry.h"
#include "frame/AppContext.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zerith {

class CouponWindow final : public QMainWindow, public WindowLoadStep, public ProgramEndStep
{
    Q_OBJECT

public:
    explicit CouponWindow(AppContext &context, QWidget *parent = nullptr);
    ~CouponWindow() override;

    void runLoadStep() override;
    void programEnding() override;

    CouponWorksheet &worksheet() { return m_sheet; }

    // Commands.
    void calculate();
    void clear();
    void addToDataFile();
    void batchJob();
    void saveToTextFile();
    void print();

    static inline const QString SettingsFile = QStringLiteral("Settings.ini");

    // The widget that shows a field.
    QWidget *widgetOf(CouponField field) const { return m_widgets.value(field); }

    QLineEdit *sequenceField = nullptr;
    QComboBox *typeList = nullptr;
    QComboBox *alloyList = nullptr;
    QLineEdit *densityField = nullptr;
    QComboBox *shapeList = nullptr;
    QLineEdit *holeCountField = nullptr;
    QLineEdit *lengthField = nullptr;
    QLineEdit *widthField = nullptr;
    QLineEdit *thicknessField = nullptr;
    QLineEdit *holeDiameterField = nullptr;
    QLineEdit *installationDateField = nullptr;
    QLineEdit *installationTimeField = nullptr;
    QLineEdit *removalDateField = nullptr;
    QLineEdit *removalTimeField = nullptr;
    QLineEdit *initialWeightField = nullptr;
    QLineEdit *finalWeightField = nullptr;
    QLineEdit *areaField = nullptr;
    QLineEdit *exposureField = nullptr;
    QLineEdit *metalLossField = nullptr;
    QLineEdit *rateField = nullptr;
    QPlainTextEdit *commentsField = nullptr;

    QLabel *holeCountCaption = nullptr;
    QLabel *lengthCaption = nullptr;
    QLabel *widthCaption = nullptr;
    QLabel *thicknessCaption = nullptr;
    QLabel *holeDiameterCaption = nullptr;
    QLabel *densityUnitLabel = nullptr;
    QLabel *lengthUnitLabel = nullptr;
    QLabel *widthUnitLabel = nullptr;
    QLabel *thicknessUnitLabel = nullptr;
    QLabel *holeDiameterUnitLabel = nullptr;
    QLabel *areaUnitLabel = nullptr;
    QLabel *initialWeightUnitLabel = nullptr;
    QLabel *finalWeightUnitLabel = nullptr;
    QLabel *metalLossUnitLabel = nullptr;
    QLabel *rateUnitLabel = nullptr;
    // The rate's severity class, beside its unit (empty while no rate is shown).
    QLabel *severityLabel = nullptr;

    QPushButton *calculateButton = nullptr;
    QPushButton *clearButton = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *exitButton = nullptr;

    QAction *appendAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *batchAction = nullptr;
    QAction *printAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *calculateAction = nullptr;
    QAction *clearAction = nullptr;
    // Each unit submenu's two items, for the units of UnitMenuOrder.
    static constexpr UnitSystem UnitMenuOrder[2] = {UnitSystem::Metric, UnitSystem::English};
    QAction *densityUnitActions[2] = {};
    QAction *dimensionUnitActions[2] = {};
    QAction *metalLossUnitActions[2] = {};
    QAction *weightUnitActions[2] = {};
    QAction *autoIncrementAction = nullptr;
    QAction *confirmEachAction = nullptr;
    QAction *helpAction = nullptr;
    QAction *aboutAction = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The constructor's steps, in order: the window made one part at a time.
    void buildButtons();
    void layOutControls();
    void buildMenus();
    void refuseUnwritableText();
    void setUpWheelAndKeys();
    void keepLabelWidths();
    void orderTabStops();
    void watchFields();
    // The three groups of fields, built by layOutControls.
    QWidget *buildConfiguration();
    QWidget *buildExposure();
    QWidget *buildResult();
    QLineEdit *lineField(CouponField field, const QString &accessibleName);
    QLabel *unitLabel(const char *name);
    // The labels that show a unit, each with the worksheet's label it shows.
    struct UnitLabel
    {
        QLabel *label;
        CouponLabel which;
    };
    QList<UnitLabel> unitLabels() const;
    // Shows the worksheet as it stands.
    void refresh();
    void applyFocusRequest();
    // The check of a field the user has left, once the focus has settled.
    void checkLeftField(CouponField field);
    void fileDialogFailed();

    AppContext &m_context;
    // The worksheet's messages: each shown with the window up to date.
    MessageBoxWindowUpdatedFirst m_messages;
    CouponWorksheet m_sheet;
    QHash<CouponField, QWidget *> m_widgets;
    QHash<QObject *, CouponField> m_fieldOf;
    bool m_checking = false;
    bool m_typeTyped = false;
    bool m_refreshing = false;
};

} // namespace zerith
