/*
 * Builds the Chart Setup dialog and moves its fields to and from the chart window's document.
 * runLoadStep fills the fields from ChartDocument::setupFields and disables the chart window. ok
 * gathers the fields into a Setup for applySetup and keeps the dialog open when that is refused.
 * closed runs however the dialog finishes and re-enables and redraws the chart. The chart window
 * is looked up by name in the window registry at each step, and every step copes with it being
 * absent.
 */
#include "chart/frmChartNotes.h"

#include "chart/FrmChart.h"
#include "shell/WindowNames.h"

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

frmChartNotes::frmChartNotes(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(WindowNames::ChartSetup);
    setWindowTitle(QStringLiteral("Chart Setup"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setAccessibleName(QStringLiteral("Chart Setup"));

    auto *titlePage = new QWidget;
    txtTitle = new QLineEdit(titlePage);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setAccessibleName(QStringLiteral("Chart Title:"));
    chkTitle = new QCheckBox(QStringLiteral("Show Title"), titlePage);
    chkTitle->setObjectName(QStringLiteral("chkTitle"));
    txtFootnote = new QPlainTextEdit(titlePage);
    txtFootnote->setObjectName(QStringLiteral("txtFootnote"));
    txtFootnote->setAccessibleName(QStringLiteral("Footnotes:"));
    // Tab leaves the footnote instead of inserting a tab character.
    txtFootnote->setTabChangesFocus(true);
    ChkFootnote = new QCheckBox(QStringLiteral("Show Footnotes"), titlePage);
    ChkFootnote->setObjectName(QStringLiteral("ChkFootnote"));
    auto *titleLayout = new QVBoxLayout(titlePage);
    titleLayout->addWidget(new QLabel(QStringLiteral("Chart Title:"), titlePage));
    titleLayout->addWidget(txtTitle);
    titleLayout->addWidget(chkTitle);
    titleLayout->addSpacing(8);
    titleLayout->addWidget(new QLabel(QStringLiteral("Footnotes:"), titlePage));
    titleLayout->addWidget(txtFootnote, 1);
    titleLayout->addWidget(ChkFootnote);
    SSTab1->addTab(titlePage, QStringLiteral("Title/Footnote Setup"));

    auto *plotPage = new QWidget;
    auto *typeBox = new QGroupBox(QStringLiteral("Chart Type"), plotPage);
    auto *typeLayout = new QVBoxLayout(typeBox);
    // The button ids 0 to 2 are the Setup's typeIndex; checkedId gives -1 when no button is
    // checked.
    m_types = new QButtonGroup(this);
    const QString typeCaptions[] = {QStringLiteral("Line Chart"), QStringLiteral("Bar Chart"),
                                    QStringLiteral("Area Chart")};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(typeCaptions[i], typeBox);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        m_types->addButton(Option1[i], i);
        typeLayout->addWidget(Option1[i]);
    }
    chkAuto = new QCheckBox(QStringLiteral("Auto Scaling"), plotPage);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    frmScale = new QGroupBox(QStringLiteral("Y-Axis"), plotPage);
    frmScale->setObjectName(QStringLiteral("frmScale"));
    lblMin = new QLabel(QStringLiteral("Minimum"), frmScale);
    lblMin->setObjectName(QStringLiteral("lblMin"));
    txtMin = new QLineEdit(frmScale);
    txtMin->setObjectName(QStringLiteral("txtMin"));
    txtMin->setAccessibleName(QStringLiteral("Minimum"));
    lblMax = new QLabel(QStringLiteral("Maximum"), frmScale);
    lblMax->setObjectName(QStringLiteral("lblMax"));
    txtMax = new QLineEdit(frmScale);
    txtMax->setObjectName(QStringLiteral("txtMax"));
    txtMax->setAccessibleName(QStringLiteral("Maximum"));
    auto *scaleLayout = new QFormLayout(frmScale);
    scaleLayout->addRow(lblMin, txtMin);
    scaleLayout->addRow(lblMax, txtMax);
    auto *plotLayout = new QHBoxLayout(plotPage);
    plotLayout->addWidget(typeBox);
    auto *scaleColumn = new QVBoxLayout;
    scaleColumn->addWidget(chkAuto);
    scaleColumn->addWidget(frmScale);
    scaleColumn->addStretch();
    plotLayout->addLayout(scaleColumn);
    SSTab1->addTab(plotPage, QStringLiteral("Plot Setup"));
    // The scale fields are editable only while automatic scaling is off.
    connect(chkAuto, &QCheckBox::toggled, this, [this](bool automatic) { EnableScaleFields(!automatic); });

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // With autoDefault off on both buttons, a focused button never takes over Enter, so Enter
    // presses OK unless the footnote has removed its default.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmChartNotes::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // finished is emitted on accept, on reject and on Escape, so closed runs for every way the
    // dialog ends.
    connect(this, &QDialog::finished, this, &frmChartNotes::closed);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    // The filter selects a field's text on entry and lets Enter make new lines in the footnote.
    for (QWidget *field : {static_cast<QWidget *>(txtTitle), static_cast<QWidget *>(txtFootnote),
                           static_cast<QWidget *>(txtMin), static_cast<QWidget *>(txtMax)})
        field->installEventFilter(this);
    resize(460, 340);
}

FrmChart *frmChartNotes::chart() const
{
    return m_context.windows.find<FrmChart>(WindowNames::Chart);
}

void frmChartNotes::runLoadStep()
{
    FrmChart *window = chart();
    // With no chart window the dialog closes at once, leaving its fields untouched.
    if (!window) {
        close();
        return;
    }
    const ChartDocument::Setup fields = window->document().setupFields();
    txtFootnote->setPlainText(fields.footnote);
    txtTitle->setText(fields.title);
    ChkFootnote->setChecked(fields.footnoteVisible);
    chkTitle->setChecked(fields.titleVisible);
    chkAuto->setChecked(fields.autoScale);
    // Called directly because setChecked emits toggled only on a change, so the fields would
    // otherwise keep their old state when the box already matched.
    EnableScaleFields(!fields.autoScale);
    txtMin->setText(fields.minimum);
    txtMax->setText(fields.maximum);
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted while the
    // buttons are set; this also lets a typeIndex outside 0 to 2 leave all three unchecked.
    m_types->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        Option1[i]->setChecked(i == fields.typeIndex);
    m_types->setExclusive(true);
    // The chart window stays disabled until closed re-enables it.
    window->setEnabled(false);
}

void frmChartNotes::EnableScaleFields(bool enabled)
{
    for (QWidget *widget : {static_cast<QWidget *>(frmScale), static_cast<QWidget *>(lblMin),
                            static_cast<QWidget *>(lblMax), static_cast<QWidget *>(txtMin),
                            static_cast<QWidget *>(txtMax)})
        widget->setEnabled(enabled);
}

void frmChartNotes::ok()
{
    FrmChart *window = chart();
    if (!window) {
        // reject still emits finished, so closed runs and restores the chart window.
        reject();
        return;
    }
    ChartDocument::Setup fields;
    fields.title = txtTitle->text();
    fields.titleVisible = chkTitle->isChecked();
    fields.footnote = txtFootnote->toPlainText();
    fields.footnoteVisible = ChkFootnote->isChecked();
    fields.typeIndex = m_types->checkedId();
    fields.autoScale = chkAuto->isChecked();
    fields.minimum = txtMin->text();
    fields.maximum = txtMax->text();
    // When applySetup refuses, the dialog stays open on the second tab with focus on Minimum if it
    // is editable.
    if (!window->document().applySetup(fields)) {
        SSTab1->setCurrentIndex(1);
        if (txtMin->isEnabled())
            txtMin->setFocus();
        return;
    }
    accept();
}

void frmChartNotes::closed()
{
    if (FrmChart *window = chart()) {
        window->setEnabled(true);
        window->raise();
        window->activateWindow();
        // The chart is redrawn after Cancel as well as after OK.
        window->RedrawChart();
    }
    close();
}

bool frmChartNotes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Entering a field selects its whole text; in the footnote, Enter starts a new line.
        if (auto *line = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, line, &QLineEdit::selectAll);
        else if (watched == txtFootnote)
            QTimer::singleShot(0, txtFootnote, &QPlainTextEdit::selectAll);
        // While the footnote has focus OK is not the default, so Enter inserts a line break;
        // leaving the footnote makes OK the default again.
        if (watched == txtFootnote)
            cmdOK->setDefault(false);
    } else if (event->type() == QEvent::FocusOut && watched == txtFootnote) {
        cmdOK->setDefault(true);
    }
    // Events are never consumed here; they always pass on to the dialog.
    return QDialog::eventFilter(watched, event);
}

} // namespace zerith
