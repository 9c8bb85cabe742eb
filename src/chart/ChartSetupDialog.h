#pragma once

// Chart Setup: the chart's title and footnote (first tab), its type and value-axis scale
// (second tab). The dialog reads everything from the chart when it opens; while it is open
// the chart window is disabled; however it closes, the chart window comes back to the front
// and is drawn again.

#include "frame/AppContext.h"
#include "frame/WindowNames.h"
#include "platform/qt/WindowRegistry.h"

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

class ChartWindow;

// The window name of a chart's setup dialog: Chart Setup for the data table's chart, the
// chart's own name followed by " Setup" for another.
QString chartSetupWindowName(const QString &chartName);

class ChartSetupDialog final : public QDialog, public WindowLoadStep
{
    Q_OBJECT

public:
    // The setup dialog of the chart window named `chartName`.
    explicit ChartSetupDialog(AppContext &context, const QString &chartName = WindowNames::Chart,
                              QWidget *parent = nullptr);

    void runLoadStep() override;
    void enableScaleFields(bool enabled);
    // Brings the first (0) or second (1) tab to the front.
    void showTab(int tab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ok();
    void closed();
    ChartWindow *chart() const;

    AppContext &m_context;
    QString m_chartName;
    QButtonGroup *m_types = nullptr;

    // The window's controls; tests find each by its object name, the member's name without m_.
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_titleField = nullptr;
    QCheckBox *m_titleShown = nullptr;
    QPlainTextEdit *m_footnoteField = nullptr;
    QCheckBox *m_footnoteShown = nullptr;
    QRadioButton *m_chartTypeOptions[3] = {}; // object names "Option1_0" to "Option1_2"
    QCheckBox *m_automaticScale = nullptr;
    QGroupBox *m_scaleGroup = nullptr;
    QLabel *m_scaleMinimumLabel = nullptr;
    QLineEdit *m_scaleMinimum = nullptr;
    QLabel *m_scaleMaximumLabel = nullptr;
    QLineEdit *m_scaleMaximum = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace zerith
