#pragma once

// The Corrosion Coupon Worksheet: one weight-loss coupon's configuration, exposure data and
// results. The worksheet itself (texts, units, checks, calculation, database, reports) is
// the CouponWorksheet; this window shows it, passes the user's typing and choices to it,
// checks a field when the user leaves it and puts the focus where the worksheet asks. The
// units and batch options are read from Settings.ini on opening and written on closing.

#include "coupon/CouponWorksheet.h"
#include "platform/WindowUpdatedFirst.h"
#include "platform/qt/WindowRegistry.h"
#include "shell/AppContext.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zerith {

class FrmCorCal final : public QMainWindow, public WindowLoadStep, public ProgramEndStep
{
    Q_OBJECT

public:
    explicit FrmCorCal(AppContext &context, QWidget *parent = nullptr);
    ~FrmCorCal() override;

    void runLoadStep() override;
    void programEnding() override;

    CouponWorksheet &worksheet() { return m_sheet; }

    // Commands.
    void Calculate();
    void Clear();
    void AddToDataFile();
    void BatchJob();
    void SaveToTextFile();
    void Print();

    static inline const QString SettingsFile = QStringLiteral("Settings.ini");

    // The widget that shows a field.
    QWidget *widgetOf(CouponField field) const { return m_widgets.value(field); }

    QLineEdit *TxtSeqNum = nullptr;
    QComboBox *CboCouponType = nullptr;
    QComboBox *TxtAlloy = nullptr;
    QLineEdit *TxtAlloyDen = nullptr;
    QComboBox *CboShape = nullptr;
    QLineEdit *TxtNumHole = nullptr;
    QLineEdit *txtFinLength = nullptr;
    QLineEdit *txtFinWidth = nullptr;
    QLineEdit *txtFinThick = nullptr;
    QLineEdit *txtFinHoleDia = nullptr;
    QLineEdit *TxtInitDate = nullptr;
    QLineEdit *TxtInitTime = nullptr;
    QLineEdit *TxtFinDate = nullptr;
    QLineEdit *TxtFinTime = nullptr;
    QLineEdit *txtInitWeight = nullptr;
    QLineEdit *txtFinWeight = nullptr;
    QLineEdit *txtCalcArea = nullptr;
    QLineEdit *TxtTotHours = nullptr;
    QLineEdit *txtMLoss = nullptr;
    QLineEdit *TxtCorRate = nullptr;
    QPlainTextEdit *txtComments = nullptr;

    QLabel *LblNumHole = nullptr;
    QLabel *LblFinLength = nullptr;
    QLabel *LblFinWidth = nullptr;
    QLabel *LblFinThick = nullptr;
    QLabel *lblFinHoleDia = nullptr;
    QLabel *DenLabel = nullptr;
    QLabel *LblLength = nullptr;
    QLabel *LblWidth = nullptr;
    QLabel *LblThick = nullptr;
    QLabel *lblHoleDia = nullptr;
    QLabel *LblSurfArea = nullptr;
    QLabel *LblInitWt = nullptr;
    QLabel *LblFinWt = nullptr;
    QLabel *LblMLoss = nullptr;
    QLabel *LblCorRate = nullptr;

    QPushButton *CmdCalculate = nullptr;
    QPushButton *CmdReset = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

    QAction *mnuAppend = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuBatch = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuExit = nullptr;
    QAction *mnuCalculate = nullptr;
    QAction *mnuReset = nullptr;
    QAction *mnuDen[2] = {};
    QAction *mnuDim[2] = {};
    QAction *mnuMLoss[2] = {};
    QAction *mnuWght[2] = {};
    QAction *optAutoInc = nullptr;
    QAction *optConfirm = nullptr;
    QAction *mnuHelp = nullptr;
    QAction *mnuAbout = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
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
