/*
 * Builds a two-tab dialog that edits one chart window's title, footnote, chart type and value-axis
 * scale, reading them from that window's document and writing them back. The chart window is
 * looked up by name through the app's window registry on every use, and each caller checks for
 * null. runLoadStep fills the controls from the document's setup fields and disables the chart
 * window. ok hands the fields to the document and keeps the dialog open if they are refused.
 * closed runs on finished, whichever way the dialog ends, and gives the window back. The event
 * filter on the four text fields selects their text on entry and lets Enter start a new line in
 * the footnote.
 */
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
    // Only the name in WindowNames::Chart maps to WindowNames::ChartSetup; any other chart name,
    // such as "Trend", gives "Trend Setup".
    return chartName == WindowNames::Chart ? WindowNames::ChartSetup : chartName + QStringLiteral(" Setup");
}

ChartSetupDialog::ChartSetupDialog(AppContext &context, const QString &chartName, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_chartName(chartName)
{
    // ChartWindow loads and unloads this dialog through the registry under this same computed
    // name, so the two must stay in step.
    setObjectName(chartSetupWindowName(chartName));
    setWindowTitle(QStringLiteral("Chart Setup"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Chart Setup"));

    auto *titlePage = new QWidget;
    m_titleField = new QLineEdit(titlePage);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setAccessibleName(QStringLiteral("Chart Title:"));
    m_titleShown = new QCheckBox(QStringLiteral("Show Title"), titlePage);
    m_titleShown->setObjectName(QStringLiteral("titleShown"));
    m_footnoteField = new QPlainTextEdit(titlePage);
    m_footnoteField->setObjectName(QStringLiteral("footnoteField"));
    m_footnoteField->setAccessibleName(QStringLiteral("Footnotes:"));
    // Tab moves focus instead of inserting a tab character, so keyboard users can leave the
    // footnote.
    m_footnoteField->setTabChangesFocus(true);
    m_footnoteShown = new QCheckBox(QStringLiteral("Show Footnotes"), titlePage);
    m_footnoteShown->setObjectName(QStringLiteral("footnoteShown"));
    auto *titleLayout = new QVBoxLayout(titlePage);
    titleLayout->addWidget(new QLabel(QStringLiteral("Chart Title:"), titlePage));
    titleLayout->addWidget(m_titleField);
    titleLayout->addWidget(m_titleShown);
    titleLayout->addSpacing(8);
    titleLayout->addWidget(new QLabel(QStringLiteral("Footnotes:"), titlePage));
    titleLayout->addWidget(m_footnoteField, 1);
    titleLayout->addWidget(m_footnoteShown);
    m_tabs->addTab(titlePage, QStringLiteral("Title/Footnote Setup"));

    auto *plotPage = new QWidget;
    auto *typeBox = new QGroupBox(QStringLiteral("Chart Type"), plotPage);
    auto *typeLayout = new QVBoxLayout(typeBox);
    // The button ids 0 to 2 are the positions in the caption list; ok reads the chosen one back
    // through checkedId as the type index.
    m_types = new QButtonGroup(this);
    const QString typeCaptions[]
        = {QStringLiteral("Line Chart"), QStringLiteral("Bar Chart"), QStringLiteral("Area Chart")};
    for (int i = 0; i < 3; ++i) {
        m_chartTypeOptions[i] = new QRadioButton(typeCaptions[i], typeBox);
        m_chartTypeOptions[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        m_types->addButton(m_chartTypeOptions[i], i);
        typeLayout->addWidget(m_chartTypeOptions[i]);
    }
    m_automaticScale = new QCheckBox(QStringLiteral("Auto Scaling"), plotPage);
    m_automaticScale->setObjectName(QStringLiteral("automaticScale"));
    m_scaleGroup = new QGroupBox(QStringLiteral("Y-Axis"), plotPage);
    m_scaleGroup->setObjectName(QStringLiteral("scaleGroup"));
    m_scaleMinimumLabel = new QLabel(QStringLiteral("Minimum"), m_scaleGroup);
    m_scaleMinimumLabel->setObjectName(QStringLiteral("scaleMinimumLabel"));
    m_scaleMinimum = new QLineEdit(m_scaleGroup);
    m_scaleMinimum->setObjectName(QStringLiteral("scaleMinimum"));
    m_scaleMinimum->setAccessibleName(QStringLiteral("Minimum"));
    m_scaleMaximumLabel = new QLabel(QStringLiteral("Maximum"), m_scaleGroup);
    m_scaleMaximumLabel->setObjectName(QStringLiteral("scaleMaximumLabel"));
    m_scaleMaximum = new QLineEdit(m_scaleGroup);
    m_scaleMaximum->setObjectName(QStringLiteral("scaleMaximum"));
    m_scaleMaximum->setAccessibleName(QStringLiteral("Maximum"));
    auto *scaleLayout = new QFormLayout(m_scaleGroup);
    scaleLayout->addRow(m_scaleMinimumLabel, m_scaleMinimum);
    scaleLayout->addRow(m_scaleMaximumLabel, m_scaleMaximum);
    auto *plotLayout = new QHBoxLayout(plotPage);
    plotLayout->addWidget(typeBox);
    auto *scaleColumn = new QVBoxLayout;
    scaleColumn->addWidget(m_automaticScale);
    scaleColumn->addWidget(m_scaleGroup);
    scaleColumn->addStretch();
    plotLayout->addLayout(scaleColumn);
    m_tabs->addTab(plotPage, QStringLiteral("Plot Setup"));
    // Unchecking Auto Scaling is what enables the minimum and maximum fields; checking it greys
    // them out again.
    connect(m_automaticScale, &QCheckBox::toggled, this, [this](bool automatic) { enableScaleFields(!automatic); });

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    // With auto-default off, focusing a button never makes it the default, so Enter presses OK
    // unless the footnote has focus.
    m_okButton->setAutoDefault(false);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, &ChartSetupDialog::ok);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // finished is emitted on accept and reject alike, so closed runs after OK, Cancel or closing
    // the window.
    connect(this, &QDialog::finished, this, &ChartSetupDialog::closed);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    // These four fields are the ones eventFilter handles.
    for (QWidget *field : {static_cast<QWidget *>(m_titleField), static_cast<QWidget *>(m_footnoteField),
                           static_cast<QWidget *>(m_scaleMinimum), static_cast<QWidget *>(m_scaleMaximum)})
        field->installEventFilter(this);
    resize(460, 340);
}

void ChartSetupDialog::showTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

ChartWindow *ChartSetupDialog::chart() const
{
    return m_context.windows.find<ChartWindow>(m_chartName);
}

void ChartSetupDialog::runLoadStep()
{
    ChartWindow *window = chart();
    // With the chart window gone there is nothing to load, so the dialog closes without touching
    // its fields.
    if (!window) {
        close();
        return;
    }
    const ChartDocument::Setup fields = window->document().setupFields();
    m_footnoteField->setPlainText(fields.footnote);
    m_titleField->setText(fields.title);
    m_footnoteShown->setChecked(fields.footnoteVisible);
    m_titleShown->setChecked(fields.titleVisible);
    m_automaticScale->setChecked(fields.autoScale);
    // Set directly because setChecked emits toggled only on a change, and the fields could
    // otherwise keep the state of an earlier load.
    enableScaleFields(!fields.autoScale);
    m_scaleMinimum->setText(fields.minimum);
    m_scaleMaximum->setText(fields.maximum);
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted for the
    // loop; a type index outside 0 to 2 then leaves all three unchecked.
    m_types->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        m_chartTypeOptions[i]->setChecked(i == fields.typeIndex);
    m_types->setExclusive(true);
    // The chart window stays disabled until closed enables it again.
    window->setEnabled(false);
}

void ChartSetupDialog::enableScaleFields(bool enabled)
{
    for (QWidget *widget : {static_cast<QWidget *>(m_scaleGroup), static_cast<QWidget *>(m_scaleMinimumLabel),
                            static_cast<QWidget *>(m_scaleMaximumLabel), static_cast<QWidget *>(m_scaleMinimum),
                            static_cast<QWidget *>(m_scaleMaximum)})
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
    fields.title = m_titleField->text();
    fields.titleVisible = m_titleShown->isChecked();
    fields.footnote = m_footnoteField->toPlainText();
    fields.footnoteVisible = m_footnoteShown->isChecked();
    // If no button is checked, checkedId gives -1, and that goes to the document as the type
    // index.
    fields.typeIndex = m_types->checkedId();
    fields.autoScale = m_automaticScale->isChecked();
    fields.minimum = m_scaleMinimum->text();
    fields.maximum = m_scaleMaximum->text();
    // When the document refuses the fields, the dialog stays open on the Plot Setup tab. The
    // minimum field gets focus only if it is enabled, because a disabled widget cannot take focus.
    if (!window->document().applySetup(fields)) {
        m_tabs->setCurrentIndex(1);
        if (m_scaleMinimum->isEnabled())
            m_scaleMinimum->setFocus();
        return;
    }
    accept();
}

void ChartSetupDialog::closed()
{
    // The chart window may have closed while the dialog was open; in that case only the dialog
    // closes.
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
        else if (watched == m_footnoteField)
            QTimer::singleShot(0, m_footnoteField, &QPlainTextEdit::selectAll);
        // While the footnote has focus, OK stops being the default, so Enter inserts a line break;
        // losing focus makes OK the default again.
        if (watched == m_footnoteField)
            m_okButton->setDefault(false);
    } else if (event->type() == QEvent::FocusOut && watched == m_footnoteField) {
        m_okButton->setDefault(true);
    }
    // The base result is returned, so no event is ever consumed here.
    return QDialog::eventFilter(watched, event);
}

} // namespace zerith
