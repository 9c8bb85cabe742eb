#pragma once

// Chart Setup: the chart's title and footnote (first tab), its type and value-axis scale
// (second tab). The dialog reads everything from the chart when it opens; while it is open
// the chart window is disabled; however it closes, the chart window comes back to the front
// and is drawn again.

#include "platform/qt/WindowRegistry.h"
#include "shell/AppContext.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zerith {

class FrmChart;

class frmChartNotes final : public QDialog, public WindowLoadStep
{
    Q_OBJECT

public:
    explicit frmChartNotes(AppContext &context, QWidget *parent = nullptr);

    void runLoadStep() override;
    void EnableScaleFields(bool enabled);

    QTabWidget *SSTab1 = nullptr;
    QLineEdit *txtTitle = nullptr;
    QCheckBox *chkTitle = nullptr;
    QPlainTextEdit *txtFootnote = nullptr;
    QCheckBox *ChkFootnote = nullptr;
    QRadioButton *Option1[3] = {};
    QCheckBox *chkAuto = nullptr;
    QGroupBox *frmScale = nullptr;
    QLabel *lblMin = nullptr;
    QLineEdit *txtMin = nullptr;
    QLabel *lblMax = nullptr;
    QLineEdit *txtMax = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ok();
    void closed();
    FrmChart *chart() const;

    AppContext &m_context;
    QButtonGroup *m_types = nullptr;
};

} // namespace zerith
