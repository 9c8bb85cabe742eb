#include "chart/ChartSetupDialog.h"

#include "chart/ChartWindow.h"
#include "frame/WindowNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zerith {

QString chartSetupWindowName(const QString &chartName)
{
    return chartName == WindowNames::Chart ? WindowNames::ChartSetup : chartName + QStringLiteral(" Setup");
}

ChartSetupDialog::ChartSetupDialog(AppContext &context, const QString &chartName, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_chartName(chartName)
{
    setObjectName(chartSetupWindowName(chartName));
    setWindowTitle(QStringLiteral("Chart Setup"));

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setAccessibleName(QStringLiteral("Chart Setup"));

    auto *titlePage = new QWidget;
    titleField = new QLineEdit(titlePage);
    titleField->setObjectName(QStringLiteral("titleField"));
    titleField->setAccessibleName(QStringLiteral("Chart Title:"));
    titleShown = new QCheckBox(QStringLiteral("Show Title"), titlePage);
    titleShown->setObjectName(QStringLiteral("titleShown"));
    footnoteField = new QPlainTextEdit(titlePage);
    footnoteField->setObjectName(QStringLiteral("footnoteField"));
    footnoteField->setAccessibleName(QStringLiteral("Footnotes:"));
    footnoteField->setTabChangesFocus(true);
    footnoteShown = new QCheckBox(QStringLiteral("Show Footnotes"), titlePage);
    footnoteShown->setObjectName(QStringLiteral("footnoteShown"));
    auto *titleLayout = new QVBoxLayout(titlePage);
    titleLayout->addWidget(new QLabel(QStringLiteral("Chart Title:"), titlePage));
    titleLayout->addWidget(titleField);
    titleLayout->addWidget(titleShown);
    titleLayout->addSpacing(8);
    titleLayout->addWidget(new QLabel(QStringLiteral("Footnotes:"), titlePage));
    titleLayout->addWidget(footnoteField, 1);
    titleLayout->addWidget(footnoteShown);
    tabs->addTab(titlePage, QStringLiteral("Title/Footnote Setup"));

    auto *plotPage = new QWidget;
    auto *typeBox = new QGroupBox(QStringLiteral("Chart Type"), plotPage);
    auto *typeLayout = new QVBoxLayout(typeBox);
    m_types = new QButtonGroup(this);
    const QString typeCaptions[] = {QStringLiteral("Line Chart"), QStringLiteral("Bar Chart"),
                                    QStringLiteral("Area Chart")};
    for (int i = 0; i < 3; ++i) {
        chartTypeOptions[i] = new QRadioButton(typeCaptions[i], typeBox);
        chartTypeOptions[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        m_types->addButton(chartTypeOptions[i], i);
        typeLayout->addWidget(chartTypeOptions[i]);
    }
    automaticScale = new QCheckBox(QStringLiteral("Auto Scaling"), plotPage);
    automaticScale->setObjectName(QStringLiteral("automaticScale"));
    scaleGroup = new QGroupBox(QStringLiteral("Y-Axis"), plotPage);
    scaleGroup->setObjectName(QStringLiteral("scaleGroup"));
    scaleMinimumLabel = new QLabel(QStringLiteral("Minimum"), scaleGroup);
    scaleMinimumLabel->setObjectName(QStringLiteral("scaleMinimumLabel"));
    scaleMinimum = new QLineEdit(scaleGroup);
    scaleMinimum->setObjectName(QStringLiteral("scaleMinimum"));
    scaleMinimum->setAccessibleName(QStringLiteral("Minimum"));
    scaleMaximumLabel = new QLabel(QStringLiteral("Maximum"), scaleGroup);
    scaleMaximumLabel->setObjectName(QStringLiteral("scaleMaximumLabel"));
    scaleMaximum = new QLineEdit(scaleGroup);
    scaleMaximum->setObjectName(QStringLiteral("scaleMaximum"));
    scaleMaximum->setAccessibleName(QStringLiteral("Maximum"));
    auto *scaleLayout = new QFormLayout(scaleGroup);
    scaleLayout->addRow(scaleMinimumLabel, scaleMinimum);
    scaleLayout->addRow(scaleMaximumLabel, scaleMaximum);
    auto *plotLayout = new QHBoxLayout(plotPage);
    plotLayout->addWidget(typeBox);
    auto *scaleColumn = new QVBoxLayout;
    scaleColumn->addWidget(automaticScale);
    scaleColumn->addWidget(scaleGroup);
    scaleColumn->addStretch();
    plotLayout->addLayout(scaleColumn);
    tabs->addTab(plotPage, QStringLiteral("Plot Setup"));
    connect(automaticScale, &QCheckBox::toggled, this, [this](bool automatic) { enableScaleFields(!automatic); });

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    okButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &ChartSetupDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &ChartSetupDialog::closed);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    for (QWidget *field : {static_cast<QWidget *>(titleField), static_cast<QWidget *>(footnoteField),
                           static_cast<QWidget *>(scaleMinimum), static_cast<QWidget *>(scaleMaximum)})
        field->installEventFilter(this);
    resize(460, 340);
}

ChartWindow *ChartSetupDialog::chart() const
{
    return m_context.windows.find<ChartWindow>(m_chartName);
}

void ChartSetupDialog::runLoadStep()
{
    ChartWindow *window = chart();
    if (!window) {
        close();
        return;
    }
    const ChartDocument::Setup fields = window->document().setupFields();
    footnoteField->setPlainText(fields.footnote);
    titleField->setText(fields.title);
    footnoteShown->setChecked(fields.footnoteVisible);
    titleShown->setChecked(fields.titleVisible);
    automaticScale->setChecked(fields.autoScale);
    enableScaleFields(!fields.autoScale);
    scaleMinimum->setText(fields.minimum);
    scaleMaximum->setText(fields.maximum);
    m_types->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        chartTypeOptions[i]->setChecked(i == fields.typeIndex);
    m_types->setExclusive(true);
    window->setEnabled(false);
}

void ChartSetupDialog::enableScaleFields(bool enabled)
{
    for (QWidget *widget : {static_cast<QWidget *>(scaleGroup), static_cast<QWidget *>(scaleMinimumLabel),
                            static_cast<QWidget *>(scaleMaximumLabel), static_cast<QWidget *>(scaleMinimum),
                            static_cast<QWidget *>(scaleMaximum)})
        widget->setEnabled(enabled);
}

void ChartSetupDialog::ok()
{
    ChartWindow *window = chart();
    if (!window) {
        reject();
        return;
    }
    ChartDocument::Setup fields;
    fields.title = titleField->text();
    fields.titleVisible = titleShown->isChecked();
    fields.footnote = footnoteField->toPlainText();
    fields.footnoteVisible = footnoteShown->isChecked();
    fields.typeIndex = m_types->checkedId();
    fields.autoScale = automaticScale->isChecked();
    fields.minimum = scaleMinimum->text();
    fields.maximum = scaleMaximum->text();
    if (!window->document().applySetup(fields)) {
        tabs->setCurrentIndex(1);
        if (scaleMinimum->isEnabled())
            scaleMinimum->setFocus();
        return;
    }
    accept();
}

void ChartSetupDialog::closed()
{
    if (ChartWindow *window = chart()) {
        window->setEnabled(true);
        window->raise();
        window->activateWindow();
        window->redrawChart();
    }
    close();
}

bool ChartSetupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Entering a field selects its whole text; in the footnote, Enter starts a new line.
        if (auto *line = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, line, &QLineEdit::selectAll);
        else if (watched == footnoteField)
            QTimer::singleShot(0, footnoteField, &QPlainTextEdit::selectAll);
        if (watched == footnoteField)
            okButton->setDefault(false);
    } else if (event->type() == QEvent::FocusOut && watched == footnoteField) {
        okButton->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zerith
