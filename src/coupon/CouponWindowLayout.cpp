// The coupon worksheet window's controls, their layout and its menus, built once when the
// window is made (see CouponWindow.cpp for what the window does with them).

#include "coupon/CouponWindow.h"
#include "coupon/CouponReports.h"
#include "platform/ClockService.h"
#include "platform/FileDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/TextFileFields.h"
#include "platform/qt/WindowKeys.h"
#include "frame/HelpMenu.h"
#include "text/ShortDate.h"
#include "files/TextFile.h"
#include "frame/WindowNames.h"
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

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

void CouponWindow::buildButtons()
{
    QWidget *central = centralWidget();
    calculateButton = new QPushButton(QStringLiteral("Calculate"), central);
    calculateButton->setObjectName(QStringLiteral("calculateButton"));
    calculateButton->setToolTip(QStringLiteral("Calculates the corrosion rate."));
    calculateButton->setDefault(true);
    clearButton = new QPushButton(QStringLiteral("Clear"), central);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    clearButton->setToolTip(QStringLiteral("Clears the form."));
    printButton = new QPushButton(QStringLiteral("Print"), central);
    printButton->setObjectName(QStringLiteral("printButton"));
    printButton->setToolTip(QStringLiteral("Prints the calculation results."));
    exitButton = new QPushButton(QStringLiteral("Exit"), central);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    for (QPushButton *button : {calculateButton, clearButton, printButton, exitButton})
        button->setAccessibleName(button->text());
    connect(calculateButton, &QPushButton::clicked, this, &CouponWindow::calculate);
    connect(clearButton, &QPushButton::clicked, this, &CouponWindow::clear);
    connect(printButton, &QPushButton::clicked, this, &CouponWindow::print);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void CouponWindow::layOutControls()
{
    // The configuration on the left, the exposure data over the results on the right, the
    // buttons in a row below.
    auto *right = new QVBoxLayout;
    right->addWidget(buildExposure());
    right->addWidget(buildResult(), 1);
    auto *groups = new QHBoxLayout;
    groups->addWidget(buildConfiguration());
    groups->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {calculateButton, clearButton, printButton, exitButton}) {
        button->setMinimumWidth(96);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(centralWidget());
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);
}

void CouponWindow::keepLabelWidths()
{
    // A label whose text follows the shape or a unit keeps the width of its widest text, so
    // that nothing beside it moves when the text changes.
    const auto keepWidest = [](QLabel *label, const QStringList &texts) {
        int widest = 0;
        for (const QString &text : texts)
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(text));
        label->setMinimumWidth(qMax(label->minimumWidth(), widest + 4));
    };
    QStringList captions{CouponCatalogue::NumberOfHolesCaption, CouponCatalogue::HoleDiameterCaption};
    for (const CouponShape shape : CouponCatalogue::Shapes) {
        const CouponCatalogue::ShapeLayout layout = CouponCatalogue::shapeLayout(shape);
        captions << layout.lengthCaption << layout.widthCaption << layout.thicknessCaption;
    }
    for (QLabel *caption : {holeCountCaption, lengthCaption, widthCaption, thicknessCaption, holeDiameterCaption})
        keepWidest(caption, captions);
    for (const UnitLabel &unit : unitLabels())
        keepWidest(unit.label, {CouponWorksheet::unitText(unit.which, UnitSystem::Metric),
                                CouponWorksheet::unitText(unit.which, UnitSystem::English)});
}

void CouponWindow::orderTabStops()
{
    // Tab goes through the fields as they are read: the configuration top to bottom, the
    // exposure data row by row, the results and comments, then the buttons.
    QWidget *const tabOrder[] = {sequenceField,     typeList, alloyList,    densityField, shapeList,
                                 holeCountField,    lengthField,  widthField, thicknessField, holeDiameterField,
                                 installationDateField,   installationTimeField,   removalDateField,  removalTimeField,  initialWeightField,
                                 finalWeightField,  areaField,   exposureField, metalLossField,    rateField,
                                 commentsField,   calculateButton,  clearButton,    printButton,    exitButton};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

QLineEdit *CouponWindow::lineField(CouponField field, const QString &accessibleName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(couponFieldName(field));
    edit->setAccessibleName(accessibleName);
    edit->setMinimumWidth(110);
    m_widgets.insert(field, edit);
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) { m_sheet.setText(field, text); });
    return edit;
}

QList<CouponWindow::UnitLabel> CouponWindow::unitLabels() const
{
    return {
        {densityUnitLabel, L::DensityUnit},     {lengthUnitLabel, L::LengthUnit},     {widthUnitLabel, L::WidthUnit},   {thicknessUnitLabel, L::ThicknessUnit},
        {holeDiameterUnitLabel, L::HoleDiameterUnit}, {areaUnitLabel, L::SurfaceAreaUnit}, {initialWeightUnitLabel, L::InitialWeightUnit}, {finalWeightUnitLabel, L::FinalWeightUnit},
        {metalLossUnitLabel, L::MetalLossUnit},     {rateUnitLabel, L::CorrosionRateUnit},
    };
}

QLabel *CouponWindow::unitLabel(const char *name)
{
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(40);
    return label;
}

QWidget *CouponWindow::buildConfiguration()
{
    auto *box = new QGroupBox(QStringLiteral("Coupon Configuration"), this);
    auto *grid = new QGridLayout(box);
    sequenceField = lineField(F::SequenceNumber, QStringLiteral("Sequence #"));

    typeList = new QComboBox(box);
    typeList->setObjectName(QStringLiteral("typeList"));
    typeList->setAccessibleName(QStringLiteral("Coupon Type"));
    typeList->setEditable(true);
    typeList->setInsertPolicy(QComboBox::NoInsert);
    // No completion: a typed text counts as it was typed, letter case included.
    typeList->setCompleter(nullptr);
    typeList->addItems(CouponCatalogue::couponTypeList());
    typeList->setToolTip(
        QStringLiteral("Select a standard coupon type or select \"Other\" for a user-defined type."));
    m_widgets.insert(F::CouponType, typeList);
    connect(typeList, &QComboBox::activated, this, [this](int index) {
        m_typeTyped = false;
        m_sheet.chooseCouponType(typeList->itemText(index));
        refresh();
    });
    connect(typeList->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_typeTyped = true;
        m_sheet.setText(F::CouponType, text);
    });

    alloyList = new QComboBox(box);
    alloyList->setObjectName(QStringLiteral("alloyList"));
    alloyList->setAccessibleName(QStringLiteral("Alloy"));
    alloyList->setEditable(true);
    alloyList->setInsertPolicy(QComboBox::NoInsert);
    alloyList->setCompleter(nullptr);
    alloyList->addItems(CouponCatalogue::alloyList());
    alloyList->setMinimumWidth(170);
    m_widgets.insert(F::Alloy, alloyList);
    connect(alloyList, &QComboBox::activated, this, [this](int index) {
        m_sheet.alloyClicked(index);
        refresh();
    });
    connect(alloyList->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_sheet.alloyTextChanged(text);
        refresh();
    });

    densityField = lineField(F::AlloyDensity, QStringLiteral("Alloy Density"));
    densityUnitLabel = unitLabel("densityUnitLabel");

    shapeList = new QComboBox(box);
    shapeList->setObjectName(QStringLiteral("shapeList"));
    shapeList->setAccessibleName(QStringLiteral("Shape"));
    shapeList->addItems(CouponCatalogue::shapeList());
    m_widgets.insert(F::Shape, shapeList);
    connect(shapeList, &QComboBox::activated, this, [this](int position) {
        if (const std::optional<CouponShape> shape = CouponCatalogue::shapeAt(position))
            m_sheet.chooseShape(*shape);
        refresh();
    });

    holeCountField = lineField(F::HoleCount, CouponCatalogue::NumberOfHolesCaption);
    lengthField = lineField(F::Length, QStringLiteral("Length"));
    widthField = lineField(F::Width, QStringLiteral("Width"));
    thicknessField = lineField(F::Thickness, QStringLiteral("Thickness"));
    holeDiameterField = lineField(F::HoleDiameter, CouponCatalogue::HoleDiameterCaption);
    holeCountCaption = caption(CouponCatalogue::NumberOfHolesCaption, box);
    holeCountCaption->setObjectName(QStringLiteral("holeCountCaption"));
    lengthCaption = caption(QStringLiteral("Length"), box);
    lengthCaption->setObjectName(QStringLiteral("lengthCaption"));
    widthCaption = caption(QStringLiteral("Width"), box);
    widthCaption->setObjectName(QStringLiteral("widthCaption"));
    thicknessCaption = caption(QStringLiteral("Thickness"), box);
    thicknessCaption->setObjectName(QStringLiteral("thicknessCaption"));
    holeDiameterCaption = caption(CouponCatalogue::HoleDiameterCaption, box);
    holeDiameterCaption->setObjectName(QStringLiteral("holeDiameterCaption"));
    lengthUnitLabel = unitLabel("lengthUnitLabel");
    widthUnitLabel = unitLabel("widthUnitLabel");
    thicknessUnitLabel = unitLabel("thicknessUnitLabel");
    holeDiameterUnitLabel = unitLabel("holeDiameterUnitLabel");

    const struct
    {
        QString caption;
        QWidget *captionLabel;
        QWidget *field;
        QWidget *unit;
    } rows[] = {
        {QStringLiteral("Sequence #"), nullptr, sequenceField, nullptr},
        {QStringLiteral("Coupon Type"), nullptr, typeList, nullptr},
        {QStringLiteral("Alloy"), nullptr, alloyList, nullptr},
        {QStringLiteral("Alloy Density"), nullptr, densityField, densityUnitLabel},
        {QStringLiteral("Shape"), nullptr, shapeList, nullptr},
        {QString(), holeCountCaption, holeCountField, nullptr},
        {QString(), lengthCaption, lengthField, lengthUnitLabel},
        {QString(), widthCaption, widthField, widthUnitLabel},
        {QString(), thicknessCaption, thicknessField, thicknessUnitLabel},
        {QString(), holeDiameterCaption, holeDiameterField, holeDiameterUnitLabel},
    };
    int row = 0;
    for (const auto &r : rows) {
        QWidget *label = r.captionLabel ? r.captionLabel : caption(r.caption, box);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.field, row, 1);
        if (r.unit)
            grid->addWidget(r.unit, row, 2);
        ++row;
    }
    grid->setRowStretch(row, 1);
    return box;
}

QWidget *CouponWindow::buildExposure()
{
    auto *box = new QGroupBox(QStringLiteral("Exposure Data"), this);
    auto *grid = new QGridLayout(box);
    installationDateField = lineField(F::InstallationDate, QStringLiteral("Installation Date(dd/mm/yy)"));
    installationTimeField = lineField(F::InstallationTime, QStringLiteral("Installation Time(hh:mm)"));
    removalDateField = lineField(F::RemovalDate, QStringLiteral("Removal Date(dd/mm/yy)"));
    removalTimeField = lineField(F::RemovalTime, QStringLiteral("Removal Time(hh:mm)"));
    initialWeightField = lineField(F::InitialWeight, QStringLiteral("Initial Weight"));
    finalWeightField = lineField(F::FinalWeight, QStringLiteral("Final Weight"));
    initialWeightUnitLabel = unitLabel("initialWeightUnitLabel");
    finalWeightUnitLabel = unitLabel("finalWeightUnitLabel");
    grid->addWidget(caption(QStringLiteral("Date(dd/mm/yy)"), box), 0, 1);
    grid->addWidget(caption(QStringLiteral("Time(hh:mm)"), box), 0, 2);
    grid->addWidget(caption(QStringLiteral("Installation"), box), 1, 0);
    grid->addWidget(installationDateField, 1, 1);
    grid->addWidget(installationTimeField, 1, 2);
    grid->addWidget(caption(QStringLiteral("Removal"), box), 2, 0);
    grid->addWidget(removalDateField, 2, 1);
    grid->addWidget(removalTimeField, 2, 2);
    grid->addWidget(caption(QStringLiteral("Weight"), box), 3, 0);
    grid->addWidget(caption(QStringLiteral("Initial"), box), 4, 0);
    grid->addWidget(initialWeightField, 4, 1);
    grid->addWidget(initialWeightUnitLabel, 4, 2);
    grid->addWidget(caption(QStringLiteral("Final"), box), 5, 0);
    grid->addWidget(finalWeightField, 5, 1);
    grid->addWidget(finalWeightUnitLabel, 5, 2);
    return box;
}

QWidget *CouponWindow::buildResult()
{
    auto *box = new QGroupBox(QStringLiteral("Result"), this);
    auto *grid = new QGridLayout(box);
    areaField = lineField(F::SurfaceArea, QStringLiteral("Surface Area"));
    exposureField = lineField(F::TotalExposure, QStringLiteral("Total Exposure"));
    metalLossField = lineField(F::MetalLoss, QStringLiteral("Metal Loss"));
    rateField = lineField(F::CorrosionRate, QStringLiteral("Corrosion Rate"));
    // Results are read-only and wide enough for the longest text a unit change writes into
    // them (a general number of 15 digits, "-0.00123456789012345").
    const int longest = QFontMetrics(font()).horizontalAdvance(QStringLiteral("-0.00123456789012345")) + 12;
    for (QLineEdit *result : {areaField, exposureField, metalLossField, rateField}) {
        result->setReadOnly(true);
        result->setMinimumWidth(longest);
    }
    areaUnitLabel = unitLabel("areaUnitLabel");
    metalLossUnitLabel = unitLabel("metalLossUnitLabel");
    rateUnitLabel = unitLabel("rateUnitLabel");
    severityLabel = new QLabel(box);
    severityLabel->setObjectName(QStringLiteral("severityLabel"));
    severityLabel->setAccessibleName(QStringLiteral("Severity class"));
    severityLabel->setToolTip(QStringLiteral("Severity class of the corrosion rate (%1): below 1.0 mpy (0.025 mm/y) "
                                             "Low, 1.0 to 4.9 mpy Moderate, 5.0 to 10 mpy High, above 10 mpy Severe. "
                                             "A rate in mm/y is classed by its value in mpy (1 mpy = 0.0254 mm/y), so "
                                             "a coupon has the same class in both units.")
                                  .arg(SeveritySource));
    // Wide enough for the longest class, so that the unit label beside it does not move.
    QFont bold = severityLabel->font();
    bold.setBold(true);
    severityLabel->setFont(bold);
    severityLabel->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("Moderate")) + 8);
    commentsField = new QPlainTextEdit(box);
    commentsField->setObjectName(QStringLiteral("commentsField"));
    commentsField->setAccessibleName(QStringLiteral("Comments"));
    commentsField->setToolTip(QStringLiteral("Enter notes or comments."));
    commentsField->setTabChangesFocus(true);
    m_widgets.insert(F::Comments, commentsField);
    connect(commentsField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_sheet.setText(F::Comments, commentsField->toPlainText());
    });
    grid->addWidget(caption(QStringLiteral("Surface Area"), box), 0, 0);
    grid->addWidget(areaField, 0, 1);
    grid->addWidget(areaUnitLabel, 0, 2);
    grid->addWidget(caption(QStringLiteral("Total Exposure"), box), 1, 0);
    grid->addWidget(exposureField, 1, 1);
    grid->addWidget(caption(QStringLiteral("hours"), box), 1, 2);
    grid->addWidget(caption(QStringLiteral("Metal Loss"), box), 2, 0);
    grid->addWidget(metalLossField, 2, 1);
    grid->addWidget(metalLossUnitLabel, 2, 2);
    grid->addWidget(caption(QStringLiteral("Corrosion Rate"), box), 3, 0);
    grid->addWidget(rateField, 3, 1);
    grid->addWidget(rateUnitLabel, 3, 2);
    grid->addWidget(severityLabel, 3, 3);
    grid->addWidget(caption(QStringLiteral("Comments"), box), 4, 0, Qt::AlignTop);
    grid->addWidget(commentsField, 4, 1, 1, 3);
    grid->setRowStretch(4, 1);
    return box;
}

void CouponWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    appendAction = addMenuAction(file, "appendAction", QStringLiteral("Add To &Data File"),
                              QKeySequence(Qt::CTRL | Qt::Key_D), this, &CouponWindow::addToDataFile);
    saveAction = addMenuAction(file, "saveAction", QStringLiteral("&Save to Text File"), QKeySequence(Qt::CTRL | Qt::Key_S),
                            this, &CouponWindow::saveToTextFile);
    batchAction = addMenuAction(file, "batchAction", QStringLiteral("Start &Batch Job"), QKeySequence(Qt::CTRL | Qt::Key_B),
                             this, &CouponWindow::batchJob);
    batchAction->setCheckable(true);
    printAction = addMenuAction(file, "printAction", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                             &CouponWindow::print);
    file->addSeparator();
    exitAction = addMenuAction(file, "exitAction", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                            &QWidget::close);

    QMenu *project = menuBar()->addMenu(QStringLiteral("&Project"));
    calculateAction = addMenuAction(project, "calculateAction", QStringLiteral("&Calculate"),
                                 QKeySequence(Qt::CTRL | Qt::Key_C), this, &CouponWindow::calculate);
    clearAction = addMenuAction(project, "clearAction", QStringLiteral("C&lear"), QKeySequence(Qt::CTRL | Qt::Key_L), this,
                             &CouponWindow::clear);

    QMenu *units = menuBar()->addMenu(QStringLiteral("&Units"));
    units->setObjectName(QStringLiteral("unitsMenu"));
    auto unitMenu = [&](const char *name, const QString &title, QAction **items, const char *itemName,
                        const QString &metric, const QString &english, void (CouponWorksheet::*choose)(UnitSystem)) {
        QMenu *menu = units->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        static_assert(UnitMenuOrder[0] == UnitSystem::Metric && UnitMenuOrder[1] == UnitSystem::English);
        const QString captions[2] = {metric, english};
        for (std::size_t i = 0; i < std::size(UnitMenuOrder); ++i) {
            const UnitSystem unit = UnitMenuOrder[i];
            items[i] = menu->addAction(captions[i]);
            items[i]->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(itemName)).arg(i));
            items[i]->setCheckable(true);
            connect(items[i], &QAction::triggered, this, [this, choose, unit] {
                (m_sheet.*choose)(unit);
                refresh();
            });
        }
    };
    unitMenu("densityMenu", QStringLiteral("&Density"), densityUnitActions, "densityUnitActions", QStringLiteral("&g/cm^3"),
             QStringLiteral("&lb/in^3"), &CouponWorksheet::chooseDensityUnit);
    unitMenu("dimensionsMenu", QStringLiteral("Di&mensions"), dimensionUnitActions, "dimensionUnitActions", QStringLiteral("&cm"),
             QStringLiteral("&in"), &CouponWorksheet::chooseDimensionUnit);
    unitMenu("metalLossMenu", QStringLiteral("Metal&Loss/Corrosion Rate"), metalLossUnitActions, "metalLossUnitActions", QStringLiteral("&mm"),
             QStringLiteral("mi&ls"), &CouponWorksheet::chooseMetalLossUnit);
    unitMenu("weightMenu", QStringLiteral("&Weight"), weightUnitActions, "weightUnitActions", QStringLiteral("&g"), QStringLiteral("&oz"),
             &CouponWorksheet::chooseWeightUnit);
    units->addSeparator();
    QMenu *batch = units->addMenu(QStringLiteral("Batch &Job Options"));
    batch->setObjectName(QStringLiteral("batchOptionsMenu"));
    autoIncrementAction = batch->addAction(QStringLiteral("Auto-Increment Sequence#"));
    autoIncrementAction->setObjectName(QStringLiteral("autoIncrementAction"));
    confirmEachAction = batch->addAction(QStringLiteral("Confirm Each Entry"));
    confirmEachAction->setObjectName(QStringLiteral("confirmEachAction"));
    for (QAction *option : {autoIncrementAction, confirmEachAction})
        option->setCheckable(true);
    connect(autoIncrementAction, &QAction::triggered, this, [this] {
        m_sheet.toggleAutoIncrement();
        refresh();
    });
    connect(confirmEachAction, &QAction::triggered, this, [this] {
        m_sheet.toggleConfirmEach();
        refresh();
    });

    const HelpMenu help = addHelpMenu(menuBar(), m_context, 21);
    helpAction = help.helpAction;
    aboutAction = help.aboutAction;
}

} // namespace zerith
