// The coupon worksheet window's controls, their layout and its menus, built once when the
// window is made (see CouponWindow.cpp for what the window does with them).

#include "coupon/CouponReports.h"
#include "coupon/CouponWindow.h"
#include "files/TextFile.h"
#include "frame/HelpMenu.h"
#include "frame/WindowNames.h"
#include "platform/ClockService.h"
#include "platform/FileDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/TextFileFields.h"
#include "platform/qt/WindowKeys.h"
#include "text/ShortDate.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zerith {

using F = CouponField;
using L = CouponLabel;

namespace {

// Creates a label owned by the given parent, so it is deleted with the group box that holds it;
// the shape-dependent captions are kept as members, the others are used once and not kept.
QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

// Creates the four window buttons on the central widget and wires each one to its window slot;
// layOutControls and orderTabStops read these button pointers, so this runs before them.
void CouponWindow::buildButtons()
{
    QWidget *central = centralWidget();
    m_calculateButton = new QPushButton(QStringLiteral("Calculate"), central);
    m_calculateButton->setObjectName(QStringLiteral("calculateButton"));
    m_calculateButton->setToolTip(QStringLiteral("Calculates the corrosion rate."));
    // Calculate is the only button marked as the default one.
    m_calculateButton->setDefault(true);
    m_clearButton = new QPushButton(QStringLiteral("Clear"), central);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setToolTip(QStringLiteral("Clears the form."));
    m_printButton = new QPushButton(QStringLiteral("Print"), central);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    m_printButton->setToolTip(QStringLiteral("Prints the calculation results."));
    m_exitButton = new QPushButton(QStringLiteral("Exit"), central);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));
    // The accessible name is taken once from the caption here, so it does not follow a later
    // caption change.
    for (QPushButton *button : {m_calculateButton, m_clearButton, m_printButton, m_exitButton})
        button->setAccessibleName(button->text());
    connect(m_calculateButton, &QPushButton::clicked, this, &CouponWindow::calculate);
    connect(m_clearButton, &QPushButton::clicked, this, &CouponWindow::clear);
    connect(m_printButton, &QPushButton::clicked, this, &CouponWindow::print);
    // Exit goes through QWidget::close, so the window's close event handling runs just as it does
    // when the title-bar close button is used.
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

// The build calls here create every field and label, so keepLabelWidths and orderTabStops can only
// do their work after this has run.
void CouponWindow::layOutControls()
{
    // The configuration on the left, the exposure data over the results on the right, the
    // buttons in a row below.
    auto *right = new QVBoxLayout;
    right->addWidget(buildExposure());
    // The result group takes stretch 1, so extra height goes to it, and within it to the comments
    // row, rather than to the exposure group.
    right->addWidget(buildResult(), 1);
    auto *groups = new QHBoxLayout;
    groups->addWidget(buildConfiguration());
    // The right column takes the spare width; the configuration group keeps its preferred width.
    groups->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right end of their row.
    buttons->addStretch();
    for (QPushButton *button : {m_calculateButton, m_clearButton, m_printButton, m_exitButton}) {
        // A common minimum of 96 pixels keeps the four buttons the same width unless a caption
        // needs more.
        button->setMinimumWidth(96);
        buttons->addWidget(button);
    }
    // Passing the central widget installs this layout on it; the group row gets stretch 1, so the
    // button row keeps its height when the window grows.
    auto *layout = new QVBoxLayout(centralWidget());
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);
}

// Every caption label is sized for the widest caption that any shape uses, not only its own
// shape's captions, so the field column beside it stays put when the shape changes.
void CouponWindow::keepLabelWidths()
{
    // A label whose text follows the shape or a unit keeps the width of its widest text, so
    // that nothing beside it moves when the text changes.
    const auto keepWidest = [](QLabel *label, const QStringList &texts) {
        int widest = 0;
        for (const QString &text : texts)
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(text));
        // Widths are measured with each label's own font and 4 pixels are added; the larger of
        // that and the current minimum is kept, so a minimum already set, such as the 40 of a unit
        // label, is never lowered. Example: texts of 52 and 70 pixels give a minimum of 74.
        label->setMinimumWidth(qMax(label->minimumWidth(), widest + 4));
    };
    // The two hole captions are fixed; the length, width and thickness captions are gathered from
    // the layout of every shape.
    QStringList captions {CouponCatalogue::NumberOfHolesCaption, CouponCatalogue::HoleDiameterCaption};
    for (const CouponShape shape : CouponCatalogue::Shapes) {
        const CouponCatalogue::ShapeLayout layout = CouponCatalogue::shapeLayout(shape);
        captions << layout.lengthCaption << layout.widthCaption << layout.thicknessCaption;
    }
    // All five shape-dependent caption labels share one list, so they end up with the same minimum
    // width.
    for (QLabel *caption :
         {m_holeCountCaption, m_lengthCaption, m_widthCaption, m_thicknessCaption, m_holeDiameterCaption})
        keepWidest(caption, captions);
    // A unit label only ever shows its metric or its English text, so the widest of those two is
    // enough.
    for (const UnitLabel &unit : unitLabels())
        keepWidest(unit.label, {CouponWorksheet::unitText(unit.which, UnitSystem::Metric),
                                CouponWorksheet::unitText(unit.which, UnitSystem::English)});
}

void CouponWindow::orderTabStops()
{
    // Tab goes through the fields as they are read: the configuration top to bottom, the
    // exposure data row by row, the results and comments, then the buttons.
    QWidget *const tabOrder[] = {m_sequenceField,
                                 m_typeList,
                                 m_alloyList,
                                 m_densityField,
                                 m_shapeList,
                                 m_holeCountField,
                                 m_lengthField,
                                 m_widthField,
                                 m_thicknessField,
                                 m_holeDiameterField,
                                 m_installationDateField,
                                 m_installationTimeField,
                                 m_removalDateField,
                                 m_removalTimeField,
                                 m_initialWeightField,
                                 m_finalWeightField,
                                 m_areaField,
                                 m_exposureField,
                                 m_metalLossField,
                                 m_rateField,
                                 m_commentsField,
                                 m_calculateButton,
                                 m_clearButton,
                                 m_printButton,
                                 m_exitButton};
    // Each setTabOrder call puts a widget right after the one before it; starting at 1 pairs every
    // entry with its predecessor, so the 25 widgets give 24 calls and the read-only results stay
    // in the chain.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

// Creates a line edit for a worksheet field and registers it in m_widgets under that field; its
// object name comes from couponFieldName, so it matches the worksheet's FieldNames table.
QLineEdit *CouponWindow::lineField(CouponField field, const QString &accessibleName)
{
    // Parented to the window for now; adding it to a group box's grid later reparents it to that
    // box.
    auto *edit = new QLineEdit(this);
    edit->setObjectName(couponFieldName(field));
    edit->setAccessibleName(accessibleName);
    edit->setMinimumWidth(110);
    m_widgets.insert(field, edit);
    // textEdited fires only on the user's own edits, not when the text is set in code, so writing
    // a sheet value into the field does not feed it back into the sheet.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) { m_sheet.setText(field, text); });
    return edit;
}

// Pairs each of the ten unit labels with the worksheet label it displays; keepLabelWidths sizes
// them from this list. The exposure field has no entry, as its unit is the fixed caption hours.
QList<CouponWindow::UnitLabel> CouponWindow::unitLabels() const
{
    return {
        {m_densityUnitLabel, L::DensityUnit},
        {m_lengthUnitLabel, L::LengthUnit},
        {m_widthUnitLabel, L::WidthUnit},
        {m_thicknessUnitLabel, L::ThicknessUnit},
        {m_holeDiameterUnitLabel, L::HoleDiameterUnit},
        {m_areaUnitLabel, L::SurfaceAreaUnit},
        {m_initialWeightUnitLabel, L::InitialWeightUnit},
        {m_finalWeightUnitLabel, L::FinalWeightUnit},
        {m_metalLossUnitLabel, L::MetalLossUnit},
        {m_rateUnitLabel, L::CorrosionRateUnit},
    };
}

// The label starts without text; the minimum width of 40 keeps room for it in the grid even while
// empty, and keepLabelWidths may raise it.
QLabel *CouponWindow::unitLabel(const char *name)
{
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(40);
    return label;
}

// Builds the configuration group: the sequence field, the type, alloy and shape lists, the density
// field and the five dimension rows, each with its caption and, where it has one, a unit label.
QWidget *CouponWindow::buildConfiguration()
{
    auto *box = new QGroupBox(QStringLiteral("Coupon Configuration"), this);
    auto *grid = new QGridLayout(box);
    m_sequenceField = lineField(F::SequenceNumber, QStringLiteral("Sequence #"));

    m_typeList = new QComboBox(box);
    m_typeList->setObjectName(QStringLiteral("typeList"));
    m_typeList->setAccessibleName(QStringLiteral("Coupon Type"));
    m_typeList->setEditable(true);
    // Editable so that a type outside the catalogue can be typed; NoInsert keeps a typed text out
    // of the list's entries.
    m_typeList->setInsertPolicy(QComboBox::NoInsert);
    // No completion: a typed text counts as it was typed, letter case included.
    m_typeList->setCompleter(nullptr);
    m_typeList->addItems(CouponCatalogue::couponTypeList());
    m_typeList->setToolTip(
        QStringLiteral("Select a standard coupon type or select \"Other\" for a user-defined type."));
    m_widgets.insert(F::CouponType, m_typeList);
    // activated fires only when the user picks an entry, not when the index is set from code, so a
    // programmatic selection does not choose the type a second time.
    connect(m_typeList, &QComboBox::activated, this, [this](int index) {
        m_typeTyped = false;
        // A catalogue type can rewrite the shape and every dimension, so the whole window is
        // refreshed after it.
        m_sheet.chooseCouponType(m_typeList->itemText(index));
        refresh();
    });
    // Typing only stores the text and sets m_typeTyped; the type is not looked up in the catalogue
    // here and no refresh runs.
    connect(m_typeList->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_typeTyped = true;
        m_sheet.setText(F::CouponType, text);
    });

    m_alloyList = new QComboBox(box);
    m_alloyList->setObjectName(QStringLiteral("alloyList"));
    m_alloyList->setAccessibleName(QStringLiteral("Alloy"));
    m_alloyList->setEditable(true);
    m_alloyList->setInsertPolicy(QComboBox::NoInsert);
    // The same settings as the type list: free text allowed, no completion, and nothing typed is
    // inserted into the list.
    m_alloyList->setCompleter(nullptr);
    m_alloyList->addItems(CouponCatalogue::alloyList());
    m_alloyList->setMinimumWidth(170);
    m_widgets.insert(F::Alloy, m_alloyList);
    connect(m_alloyList, &QComboBox::activated, this, [this](int index) {
        // A picked entry brings that alloy's catalogue density, converted to the density unit in
        // force.
        m_sheet.alloyClicked(index);
        refresh();
    });
    connect(m_alloyList->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // Each keystroke checks the text against the list again: an exact match brings that
        // alloy's density, anything else sets the density to 0.00, and the refresh shows the
        // outcome.
        m_sheet.alloyTextChanged(text);
        refresh();
    });

    m_densityField = lineField(F::AlloyDensity, QStringLiteral("Alloy Density"));
    m_densityUnitLabel = unitLabel("densityUnitLabel");

    // This list is not editable, so only the catalogue shapes can be chosen.
    m_shapeList = new QComboBox(box);
    m_shapeList->setObjectName(QStringLiteral("shapeList"));
    m_shapeList->setAccessibleName(QStringLiteral("Shape"));
    m_shapeList->addItems(CouponCatalogue::shapeList());
    m_widgets.insert(F::Shape, m_shapeList);
    connect(m_shapeList, &QComboBox::activated, this, [this](int position) {
        // A position with no catalogue shape leaves the sheet's shape unchanged; the refresh runs
        // either way.
        if (const std::optional<CouponShape> shape = CouponCatalogue::shapeAt(position))
            m_sheet.chooseShape(*shape);
        refresh();
    });

    // The hole fields use the catalogue captions as accessible names, since those captions are
    // fixed; the other dimension fields get generic names, as their captions depend on the shape.
    m_holeCountField = lineField(F::HoleCount, CouponCatalogue::NumberOfHolesCaption);
    m_lengthField = lineField(F::Length, QStringLiteral("Length"));
    m_widthField = lineField(F::Width, QStringLiteral("Width"));
    m_thicknessField = lineField(F::Thickness, QStringLiteral("Thickness"));
    m_holeDiameterField = lineField(F::HoleDiameter, CouponCatalogue::HoleDiameterCaption);
    // These five caption labels are kept as members because their text can change with the shape;
    // they start out with generic texts.
    m_holeCountCaption = caption(CouponCatalogue::NumberOfHolesCaption, box);
    m_holeCountCaption->setObjectName(QStringLiteral("holeCountCaption"));
    m_lengthCaption = caption(QStringLiteral("Length"), box);
    m_lengthCaption->setObjectName(QStringLiteral("lengthCaption"));
    m_widthCaption = caption(QStringLiteral("Width"), box);
    m_widthCaption->setObjectName(QStringLiteral("widthCaption"));
    m_thicknessCaption = caption(QStringLiteral("Thickness"), box);
    m_thicknessCaption->setObjectName(QStringLiteral("thicknessCaption"));
    m_holeDiameterCaption = caption(CouponCatalogue::HoleDiameterCaption, box);
    m_holeDiameterCaption->setObjectName(QStringLiteral("holeDiameterCaption"));
    m_lengthUnitLabel = unitLabel("lengthUnitLabel");
    m_widthUnitLabel = unitLabel("widthUnitLabel");
    m_thicknessUnitLabel = unitLabel("thicknessUnitLabel");
    m_holeDiameterUnitLabel = unitLabel("holeDiameterUnitLabel");

    // One row per field in grid order: a row either gives a caption text, for which a plain label
    // is made, or a kept caption label; a null unit leaves column 2 of that row empty.
    const struct
    {
        QString caption;
        QWidget *captionLabel;
        QWidget *field;
        QWidget *unit;
    } rows[] = {
        {QStringLiteral("Sequence #"), nullptr, m_sequenceField, nullptr},
        {QStringLiteral("Coupon Type"), nullptr, m_typeList, nullptr},
        {QStringLiteral("Alloy"), nullptr, m_alloyList, nullptr},
        {QStringLiteral("Alloy Density"), nullptr, m_densityField, m_densityUnitLabel},
        {QStringLiteral("Shape"), nullptr, m_shapeList, nullptr},
        {QString(), m_holeCountCaption, m_holeCountField, nullptr},
        {QString(), m_lengthCaption, m_lengthField, m_lengthUnitLabel},
        {QString(), m_widthCaption, m_widthField, m_widthUnitLabel},
        {QString(), m_thicknessCaption, m_thicknessField, m_thicknessUnitLabel},
        {QString(), m_holeDiameterCaption, m_holeDiameterField, m_holeDiameterUnitLabel},
    };
    int row = 0;
    for (const auto &r : rows) {
        // A kept caption label takes precedence over the text, which is why those rows pass an
        // empty QString as their caption.
        QWidget *label = r.captionLabel ? r.captionLabel : caption(r.caption, box);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.field, row, 1);
        if (r.unit)
            grid->addWidget(r.unit, row, 2);
        ++row;
    }
    // After the loop row is 10, one past the last field; giving that empty row all the stretch
    // keeps the fields packed at the top of the box.
    grid->setRowStretch(row, 1);
    return box;
}

// Builds the exposure group as a small table: date and time column captions in row 0, installation
// and removal in rows 1 and 2, a Weight heading alone in row 3, and the initial and final weights
// with their unit labels in rows 4 and 5.
QWidget *CouponWindow::buildExposure()
{
    auto *box = new QGroupBox(QStringLiteral("Exposure Data"), this);
    auto *grid = new QGridLayout(box);
    // The accessible names carry the expected formats, since on screen the format appears only in
    // the column captions.
    m_installationDateField = lineField(F::InstallationDate, QStringLiteral("Installation Date(dd/mm/yy)"));
    m_installationTimeField = lineField(F::InstallationTime, QStringLiteral("Installation Time(hh:mm)"));
    m_removalDateField = lineField(F::RemovalDate, QStringLiteral("Removal Date(dd/mm/yy)"));
    m_removalTimeField = lineField(F::RemovalTime, QStringLiteral("Removal Time(hh:mm)"));
    m_initialWeightField = lineField(F::InitialWeight, QStringLiteral("Initial Weight"));
    m_finalWeightField = lineField(F::FinalWeight, QStringLiteral("Final Weight"));
    m_initialWeightUnitLabel = unitLabel("initialWeightUnitLabel");
    m_finalWeightUnitLabel = unitLabel("finalWeightUnitLabel");
    grid->addWidget(caption(QStringLiteral("Date(dd/mm/yy)"), box), 0, 1);
    grid->addWidget(caption(QStringLiteral("Time(hh:mm)"), box), 0, 2);
    grid->addWidget(caption(QStringLiteral("Installation"), box), 1, 0);
    grid->addWidget(m_installationDateField, 1, 1);
    grid->addWidget(m_installationTimeField, 1, 2);
    grid->addWidget(caption(QStringLiteral("Removal"), box), 2, 0);
    grid->addWidget(m_removalDateField, 2, 1);
    grid->addWidget(m_removalTimeField, 2, 2);
    grid->addWidget(caption(QStringLiteral("Weight"), box), 3, 0);
    grid->addWidget(caption(QStringLiteral("Initial"), box), 4, 0);
    grid->addWidget(m_initialWeightField, 4, 1);
    grid->addWidget(m_initialWeightUnitLabel, 4, 2);
    grid->addWidget(caption(QStringLiteral("Final"), box), 5, 0);
    grid->addWidget(m_finalWeightField, 5, 1);
    grid->addWidget(m_finalWeightUnitLabel, 5, 2);
    return box;
}

// Builds the result group: four read-only result fields with their unit labels, the severity label
// beside the rate, and the comments editor across the bottom row.
QWidget *CouponWindow::buildResult()
{
    auto *box = new QGroupBox(QStringLiteral("Result"), this);
    auto *grid = new QGridLayout(box);
    m_areaField = lineField(F::SurfaceArea, QStringLiteral("Surface Area"));
    m_exposureField = lineField(F::TotalExposure, QStringLiteral("Total Exposure"));
    m_metalLossField = lineField(F::MetalLoss, QStringLiteral("Metal Loss"));
    m_rateField = lineField(F::CorrosionRate, QStringLiteral("Corrosion Rate"));
    // Results are read-only and wide enough for the longest text a unit change writes into
    // them (a general number of 15 digits, "-0.00123456789012345").
    const int longest = QFontMetrics(font()).horizontalAdvance(QStringLiteral("-0.00123456789012345")) + 12;
    // The results still come from lineField, so they are in m_widgets and carry a field name, but
    // being read-only they never emit textEdited.
    for (QLineEdit *result : {m_areaField, m_exposureField, m_metalLossField, m_rateField}) {
        result->setReadOnly(true);
        result->setMinimumWidth(longest);
    }
    m_areaUnitLabel = unitLabel("areaUnitLabel");
    m_metalLossUnitLabel = unitLabel("metalLossUnitLabel");
    m_rateUnitLabel = unitLabel("rateUnitLabel");
    // The severity label has no text here and no grid row of its own: it sits in column 3 of the
    // rate row.
    m_severityLabel = new QLabel(box);
    m_severityLabel->setObjectName(QStringLiteral("severityLabel"));
    m_severityLabel->setAccessibleName(QStringLiteral("Severity class"));
    m_severityLabel->setToolTip(
        QStringLiteral("Severity class of the corrosion rate (%1): below 1.0 mpy (0.025 mm/y) "
                       "Low, 1.0 to 4.9 mpy Moderate, 5.0 to 10 mpy High, above 10 mpy Severe. "
                       "A rate in mm/y is classed by its value in mpy (1 mpy = 0.0254 mm/y), so "
                       "a coupon has the same class in both units.")
            .arg(SeveritySource));
    // Wide enough for the longest class, so that the unit label beside it does not move.
    QFont bold = m_severityLabel->font();
    bold.setBold(true);
    m_severityLabel->setFont(bold);
    // Measured with the bold font the label actually uses, with 8 pixels added as a margin.
    m_severityLabel->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("Moderate")) + 8);
    m_commentsField = new QPlainTextEdit(box);
    m_commentsField->setObjectName(QStringLiteral("commentsField"));
    m_commentsField->setAccessibleName(QStringLiteral("Comments"));
    m_commentsField->setToolTip(QStringLiteral("Enter notes or comments."));
    // Tab moves on to the next widget instead of inserting a tab character, which lets the tab
    // order chain continue to the buttons.
    m_commentsField->setTabChangesFocus(true);
    m_widgets.insert(F::Comments, m_commentsField);
    // textChanged, unlike textEdited, also fires when the text is set from code, so changes made
    // while m_refreshing is set are not written back to the sheet.
    connect(m_commentsField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_sheet.setText(F::Comments, m_commentsField->toPlainText());
    });
    grid->addWidget(caption(QStringLiteral("Surface Area"), box), 0, 0);
    grid->addWidget(m_areaField, 0, 1);
    grid->addWidget(m_areaUnitLabel, 0, 2);
    grid->addWidget(caption(QStringLiteral("Total Exposure"), box), 1, 0);
    grid->addWidget(m_exposureField, 1, 1);
    grid->addWidget(caption(QStringLiteral("hours"), box), 1, 2);
    grid->addWidget(caption(QStringLiteral("Metal Loss"), box), 2, 0);
    grid->addWidget(m_metalLossField, 2, 1);
    grid->addWidget(m_metalLossUnitLabel, 2, 2);
    grid->addWidget(caption(QStringLiteral("Corrosion Rate"), box), 3, 0);
    grid->addWidget(m_rateField, 3, 1);
    grid->addWidget(m_rateUnitLabel, 3, 2);
    grid->addWidget(m_severityLabel, 3, 3);
    // The caption is top-aligned so that it stays beside the first line of a tall comments box.
    grid->addWidget(caption(QStringLiteral("Comments"), box), 4, 0, Qt::AlignTop);
    // The comments span columns 1 to 3, and row 4 takes all of the group's spare height.
    grid->addWidget(m_commentsField, 4, 1, 1, 3);
    grid->setRowStretch(4, 1);
    return box;
}

// Builds the File, Project and Units menus and the help menu, and keeps each action as a member.
void CouponWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    m_appendAction = addMenuAction(file, "appendAction", QStringLiteral("Add To &Data File"),
                                   QKeySequence(Qt::CTRL | Qt::Key_D), this, &CouponWindow::addToDataFile);
    m_saveAction = addMenuAction(file, "saveAction", QStringLiteral("&Save to Text File"),
                                 QKeySequence(Qt::CTRL | Qt::Key_S), this, &CouponWindow::saveToTextFile);
    m_batchAction = addMenuAction(file, "batchAction", QStringLiteral("Start &Batch Job"),
                                  QKeySequence(Qt::CTRL | Qt::Key_B), this, &CouponWindow::batchJob);
    m_batchAction->setCheckable(true);
    m_printAction = addMenuAction(file, "printAction", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P),
                                  this, &CouponWindow::print);
    file->addSeparator();
    // Exit, like the Exit button, goes through QWidget::close.
    m_exitAction = addMenuAction(file, "exitAction", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                                 &QWidget::close);

    QMenu *project = menuBar()->addMenu(QStringLiteral("&Project"));
    m_calculateAction = addMenuAction(project, "calculateAction", QStringLiteral("&Calculate"),
                                      QKeySequence(Qt::CTRL | Qt::Key_C), this, &CouponWindow::calculate);
    m_clearAction = addMenuAction(project, "clearAction", QStringLiteral("C&lear"), QKeySequence(Qt::CTRL | Qt::Key_L),
                                  this, &CouponWindow::clear);

    QMenu *units = menuBar()->addMenu(QStringLiteral("&Units"));
    units->setObjectName(QStringLiteral("unitsMenu"));
    // Builds one submenu holding a checkable metric action and a checkable English action; items
    // must have room for two actions, and each trigger calls the given worksheet chooser with its
    // unit, then refreshes.
    auto unitMenu = [&](const char *name, const QString &title, QAction **items, const char *itemName,
                        const QString &metric, const QString &english, void (CouponWorksheet::*choose)(UnitSystem)) {
        QMenu *menu = units->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        // captions is built metric first, so the build fails if UnitMenuOrder does not start with
        // Metric followed by English.
        static_assert(UnitMenuOrder[0] == UnitSystem::Metric && UnitMenuOrder[1] == UnitSystem::English);
        const QString captions[2] = {metric, english};
        for (std::size_t i = 0; i < std::size(UnitMenuOrder); ++i) {
            const UnitSystem unit = UnitMenuOrder[i];
            items[i] = menu->addAction(captions[i]);
            // The object name carries the position, as in densityUnitActions(0) for the metric
            // entry.
            items[i]->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(itemName)).arg(i));
            items[i]->setCheckable(true);
            // The chooser is a member-function pointer, so one lambda serves all four menus; each
            // chooser returns at once when its unit is already in force.
            connect(items[i], &QAction::triggered, this, [this, choose, unit] {
                (m_sheet.*choose)(unit);
                refresh();
            });
        }
    };
    unitMenu("densityMenu", QStringLiteral("&Density"), m_densityUnitActions, "densityUnitActions",
             QStringLiteral("&g/cm^3"), QStringLiteral("&lb/in^3"), &CouponWorksheet::chooseDensityUnit);
    unitMenu("dimensionsMenu", QStringLiteral("Di&mensions"), m_dimensionUnitActions, "dimensionUnitActions",
             QStringLiteral("&cm"), QStringLiteral("&in"), &CouponWorksheet::chooseDimensionUnit);
    unitMenu("metalLossMenu", QStringLiteral("Metal&Loss/Corrosion Rate"), m_metalLossUnitActions,
             "metalLossUnitActions", QStringLiteral("&mm"), QStringLiteral("mi&ls"),
             &CouponWorksheet::chooseMetalLossUnit);
    unitMenu("weightMenu", QStringLiteral("&Weight"), m_weightUnitActions, "weightUnitActions", QStringLiteral("&g"),
             QStringLiteral("&oz"), &CouponWorksheet::chooseWeightUnit);
    units->addSeparator();
    QMenu *batch = units->addMenu(QStringLiteral("Batch &Job Options"));
    batch->setObjectName(QStringLiteral("batchOptionsMenu"));
    m_autoIncrementAction = batch->addAction(QStringLiteral("Auto-Increment Sequence#"));
    m_autoIncrementAction->setObjectName(QStringLiteral("autoIncrementAction"));
    m_confirmEachAction = batch->addAction(QStringLiteral("Confirm Each Entry"));
    m_confirmEachAction->setObjectName(QStringLiteral("confirmEachAction"));
    for (QAction *option : {m_autoIncrementAction, m_confirmEachAction})
        option->setCheckable(true);
    // Each trigger flips the sheet's flag through its toggle call rather than reading the action's
    // checked state.
    connect(m_autoIncrementAction, &QAction::triggered, this, [this] {
        m_sheet.toggleAutoIncrement();
        refresh();
    });
    connect(m_confirmEachAction, &QAction::triggered, this, [this] {
        m_sheet.toggleConfirmEach();
        refresh();
    });

    // The help menu comes from the shared addHelpMenu; only its two actions are kept.
    const HelpMenu help = addHelpMenu(menuBar(), m_context, 21);
    m_helpAction = help.helpAction;
    m_aboutAction = help.aboutAction;
}

} // namespace zerith
