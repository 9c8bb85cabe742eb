#pragma once

// Chart Setup: the chart's title and footnote (first tab), its type and value-axis scale
// (second tab). The dialog reads everything from the chart when it opens; while it is open
// the chart window is disabled; however it closes, the chart window comes back to the front
// and is drawn again.

#include "platform/qt/WindowRegistry.h"
#include "frame/AppContext.h"
#include "frame/WindowNames.h"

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

    QTabWidget *tabs = nullptr;
    QLineEdit *titleField = nullptr;
    QCheckBox *titleShown = nullptr;
    QPlainTextEdit *footnoteField = nullptr;
    QCheckBox *footnoteShown = nullptr;
    QRadioButton *chartTypeOptions[3] = {};
    QCheckBox *automaticScale = nullptr;
    QGroupBox *scaleGroup = nullptr;
    QLabel *scaleMinimumLabel = nullptr;
    QLineEdit *scaleMinimum = nullptr;
    QLabel *scaleMaximumLabel = nullptr;
    QLineEdit *scaleMaximum = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ok();
    void closed();
    ChartWindow *chart() const;

    AppContext &m_context;
    QString m_chartName;
    QButtonGroup *m_types = nullptr;
};

} // namespace zerith
