#pragma once

// The Corrosion Coupon Worksheet: one weight-loss coupon's configuration, exposure data and
// results. The worksheet itself (texts, units, checks, calculation, database, reports) is
// the CouponWorksheet; this window shows it, passes the user's typing and choices to it,
// checks a field when the user leaves it and puts the focus where the worksheet asks. The
// units and batch options are read from Settings.ini on opening and written on closing.

#include "coupon/CouponWorksheet.h"
#include "frame/AppContext.h"
#include "platform/WindowUpdatedFirst.h"
#include "platform/qt/WindowRegistry.h"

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

    // The window's controls; tests find each by its object name, the member's name without m_.
    QLineEdit *m_sequenceField = nullptr;
    QComboBox *m_typeList = nullptr;
    QComboBox *m_alloyList = nullptr;
    QLineEdit *m_densityField = nullptr;
    QComboBox *m_shapeList = nullptr;
    QLineEdit *m_holeCountField = nullptr;
    QLineEdit *m_lengthField = nullptr;
    QLineEdit *m_widthField = nullptr;
    QLineEdit *m_thicknessField = nullptr;
    QLineEdit *m_holeDiameterField = nullptr;
    QLineEdit *m_installationDateField = nullptr;
    QLineEdit *m_installationTimeField = nullptr;
    QLineEdit *m_removalDateField = nullptr;
    QLineEdit *m_removalTimeField = nullptr;
    QLineEdit *m_initialWeightField = nullptr;
    QLineEdit *m_finalWeightField = nullptr;
    QLineEdit *m_areaField = nullptr;
    QLineEdit *m_exposureField = nullptr;
    QLineEdit *m_metalLossField = nullptr;
    QLineEdit *m_rateField = nullptr;
    QPlainTextEdit *m_commentsField = nullptr;

    QLabel *m_holeCountCaption = nullptr;
    QLabel *m_lengthCaption = nullptr;
    QLabel *m_widthCaption = nullptr;
    QLabel *m_thicknessCaption = nullptr;
    QLabel *m_holeDiameterCaption = nullptr;
    QLabel *m_densityUnitLabel = nullptr;
    QLabel *m_lengthUnitLabel = nullptr;
    QLabel *m_widthUnitLabel = nullptr;
    QLabel *m_thicknessUnitLabel = nullptr;
    QLabel *m_holeDiameterUnitLabel = nullptr;
    QLabel *m_areaUnitLabel = nullptr;
    QLabel *m_initialWeightUnitLabel = nullptr;
    QLabel *m_finalWeightUnitLabel = nullptr;
    QLabel *m_metalLossUnitLabel = nullptr;
    QLabel *m_rateUnitLabel = nullptr;
    // The rate's severity class, beside its unit (empty while no rate is shown).
    QLabel *m_severityLabel = nullptr;

    QPushButton *m_calculateButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_exitButton = nullptr;

    QAction *m_appendAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_batchAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_calculateAction = nullptr;
    QAction *m_clearAction = nullptr;
    // Each unit submenu's two items, for the units of UnitMenuOrder.
    static constexpr UnitSystem UnitMenuOrder[2] = {UnitSystem::Metric, UnitSystem::English};
    QAction *m_densityUnitActions[2] = {};
    QAction *m_dimensionUnitActions[2] = {};
    QAction *m_metalLossUnitActions[2] = {};
    QAction *m_weightUnitActions[2] = {};
    QAction *m_autoIncrementAction = nullptr;
    QAction *m_confirmEachAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
};

} // namespace zerith
