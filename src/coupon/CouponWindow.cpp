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
#include "shell/AppState.h"
#include "shell/HelpMenu.h"
#include "shell/ShortDate.h"
#include "shell/TextFile.h"
#include "shell/WindowNames.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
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

// Fields checked when the user leaves them.
bool isCheckedField(F field)
{
    switch (field) {
    case F::HoleCount:
    case F::Length:
    case F::Width:
    case F::Thickness:
    case F::HoleDiameter:
    case F::InstallationDate:
    case F::InstallationTime:
    case F::RemovalDate:
    case F::RemovalTime:
    case F::InitialWeight:
    case F::FinalWeight:
        return true;
    default:
        return false;
    }
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

void setIfDifferent(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

FileDialogOptions databaseDialog()
{
    FileDialogOptions options;
    options.fileName = QStringLiteral("CorrosionCoupon.csv");
    options.defaultExt = QStringLiteral(".csv");
    options.filter = QStringLiteral("Comma Separated Values File(*.csv)|*.csv");
    options.flags = FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    return options;
}

} // namespace

CouponWindow::CouponWindow(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_messages(*context.services.messageBox, [this] { refresh(); })
    , m_sheet(m_messages, *context.services.clock)
{
    setObjectName(WindowNames::CouponWorksheet);
    setWindowTitle(QStringLiteral("Corrosion Coupon Worksheet"));

    auto *central = new QWidget(this);
    setCentralWidget(central);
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
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);

    buildMenus();

    // Every field ends up in the text files; none takes a character they cannot hold.
    MessageBoxService &messages = *context.services.messageBox;
    for (QWidget *field : std::as_const(m_widgets)) {
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            refuseUnwritableCharacters(edit, messages);
        else if (auto *list = qobject_cast<QComboBox *>(field); list && list->isEditable())
            refuseUnwritableCharacters(list, messages);
    }
    refuseUnwritableCharacters(commentsField, messages);

    // A list changes the worksheet only when the user chooses from it, never by a wheel
    // turn over it; the menu shortcuts and Enter on a button work wherever the focus is.
    for (QComboBox *list : {typeList, alloyList, shapeList})
        ignoreWheelWhileClosed(list);
    giveMenuShortcutsPriority(this);
    pressButtonsWithEnter(this);

    // A label whose text follows the shape or a unit keeps the width of its widest text, so
    // that nothing beside it moves when the text changes.
    const auto keepWidest = [](QLabel *label, const QStringList &texts) {
        int widest = 0;
        for (const QString &text : texts)
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(text));
        label->setMinimumWidth(qMax(label->minimumWidth(), widest + 4));
    };
    QStringList captions{CouponCatalogue::NumberOfHolesCaption, CouponCatalogue::HoleDiameterCaption};
    for (int shape = CouponCatalogue::Rectangle; shape <= CouponCatalogue::Disc; ++shape) {
        const CouponCatalogue::ShapeLayout layout = CouponCatalogue::shapeLayout(shape);
        captions << layout.lengthCaption << layout.widthCaption << layout.thicknessCaption;
    }
    for (QLabel *caption : {holeCountCaption, lengthCaption, widthCaption, thicknessCaption, holeDiameterCaption})
        keepWidest(caption, captions);
    for (const UnitLabel &unit : unitLabels())
        keepWidest(unit.label, {CouponWorksheet::unitText(unit.which, 0), CouponWorksheet::unitText(unit.which, 1)});

    // Tab goes through the fields as they are read: the configuration top to bottom, the
    // exposure data row by row, the results and comments, then the buttons.
    QWidget *const tabOrder[] = {sequenceField,     typeList, alloyList,    densityField, shapeList,
                                 holeCountField,    lengthField,  widthField, thicknessField, holeDiameterField,
                                 installationDateField,   installationTimeField,   removalDateField,  removalTimeField,  initialWeightField,
                                 finalWeightField,  areaField,   exposureField, metalLossField,    rateField,
                                 commentsField,   calculateButton,  clearButton,    printButton,    exitButton};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        QWidget *widget = it.value();
        m_fieldOf.insert(widget, it.key());
        widget->installEventFilter(this);
        if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit()) {
            m_fieldOf.insert(combo->lineEdit(), it.key());
            combo->lineEdit()->installEventFilter(this);
            combo->lineEdit()->setAccessibleName(combo->accessibleName());
        }
    }
}

CouponWindow::~CouponWindow()
{
    // The worksheet goes before the child widgets; whatever they signal while they are
    // taken down must not reach it.
    for (QObject *child : findChildren<QObject *>()) {
        child->removeEventFilter(this);
        QObject::disconnect(child, nullptr, this, nullptr);
    }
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
    connect(shapeList, &QComboBox::activated, this, [this](int index) {
        m_sheet.chooseShape(index + 1);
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
    for (QLineEdit *result : {areaField, exposureField, metalLossField, rateField})
        result->setReadOnly(true);
    areaUnitLabel = unitLabel("areaUnitLabel");
    metalLossUnitLabel = unitLabel("metalLossUnitLabel");
    rateUnitLabel = unitLabel("rateUnitLabel");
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
    grid->addWidget(caption(QStringLiteral("Comments"), box), 4, 0, Qt::AlignTop);
    grid->addWidget(commentsField, 4, 1, 1, 2);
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
                        const QString &metric, const QString &english, void (CouponWorksheet::*choose)(int)) {
        QMenu *menu = units->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        const QString captions[2] = {metric, english};
        for (int i = 0; i < 2; ++i) {
            items[i] = menu->addAction(captions[i]);
            items[i]->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(itemName)).arg(i));
            items[i]->setCheckable(true);
            connect(items[i], &QAction::triggered, this, [this, choose, i] {
                (m_sheet.*choose)(i);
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

void CouponWindow::runLoadStep()
{
    m_sheet.startUp();
    refresh();
    m_sheet.loadSettings(SettingsFile);
    refresh();
    applyFocusRequest();
}

void CouponWindow::refresh()
{
    m_refreshing = true;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        const QString &text = m_sheet.text(it.key());
        if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
            setIfDifferent(edit, text);
        else if (auto *notes = qobject_cast<QPlainTextEdit *>(it.value())) {
            // The edit field holds line breaks as LF; the worksheet as CR LF.
            const QString shown = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (notes->toPlainText() != shown)
                notes->setPlainText(shown);
        }
    }
    if (typeList->currentText() != m_sheet.text(F::CouponType)) {
        const int index = typeList->findText(m_sheet.text(F::CouponType));
        if (index >= 0)
            typeList->setCurrentIndex(index);
        else
            typeList->setEditText(m_sheet.text(F::CouponType));
    }
    if (alloyList->currentText() != m_sheet.text(F::Alloy)) {
        if (m_sheet.alloyPosition() >= 0)
            alloyList->setCurrentIndex(m_sheet.alloyPosition());
        else
            alloyList->setEditText(m_sheet.text(F::Alloy));
    }
    shapeList->setCurrentIndex(m_sheet.shapeCode - 1);

    const CouponCatalogue::ShapeLayout shape = m_sheet.layout();
    lengthCaption->setText(shape.lengthCaption);
    widthCaption->setText(shape.widthCaption);
    thicknessCaption->setText(shape.thicknessCaption);
    for (QWidget *widget :
         {static_cast<QWidget *>(thicknessField), static_cast<QWidget *>(thicknessCaption), static_cast<QWidget *>(thicknessUnitLabel)})
        widget->setVisible(shape.thicknessShown);
    for (QWidget *widget : {static_cast<QWidget *>(holeDiameterField), static_cast<QWidget *>(holeDiameterCaption),
                            static_cast<QWidget *>(holeDiameterUnitLabel)})
        widget->setVisible(shape.holeDiameterShown);
    for (QWidget *widget : {static_cast<QWidget *>(holeCountField), static_cast<QWidget *>(holeCountCaption)})
        widget->setVisible(shape.holesShown);
    thicknessField->setAccessibleName(shape.thicknessCaption);
    lengthField->setAccessibleName(shape.lengthCaption);
    widthField->setAccessibleName(shape.widthCaption);
    for (QWidget *widget : {static_cast<QWidget *>(holeCountField), static_cast<QWidget *>(shapeList),
                            static_cast<QWidget *>(lengthField), static_cast<QWidget *>(widthField),
                            static_cast<QWidget *>(thicknessField), static_cast<QWidget *>(holeDiameterField)})
        widget->setEnabled(m_sheet.geometryEnabled());

    for (const UnitLabel &unit : unitLabels())
        unit.label->setText(m_sheet.label(unit.which));

    for (int i = 0; i < 2; ++i) {
        densityUnitActions[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.densityUnit, i));
        dimensionUnitActions[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.dimensionUnit, i));
        metalLossUnitActions[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.metalLossUnit, i));
        weightUnitActions[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.weightUnit, i));
    }
    autoIncrementAction->setChecked(m_sheet.autoIncrement == 1);
    confirmEachAction->setChecked(m_sheet.confirmEach == 1);
    batchAction->setText(m_sheet.batchCaption());
    batchAction->setChecked(m_sheet.batchMode);
    m_refreshing = false;
}

void CouponWindow::applyFocusRequest()
{
    const std::optional<CouponWorksheet::FocusRequest> request = m_sheet.takeFocusRequest();
    if (!request)
        return;
    QWidget *widget = m_widgets.value(request->field);
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    if (request->selectAll) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->selectAll();
        else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
}

void CouponWindow::checkLeftField(CouponField field)
{
    m_checking = true;
    if (!m_sheet.checkField(field))
        applyFocusRequest();
    refresh();
    m_checking = false;
}

bool CouponWindow::eventFilter(QObject *watched, QEvent *event)
{
    const auto found = m_fieldOf.constFind(watched);
    if (found == m_fieldOf.cend())
        return QMainWindow::eventFilter(watched, event);
    const F field = *found;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (field == F::Comments) {
            calculateButton->setDefault(false);
        } else if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (field == F::Comments)
            calculateButton->setDefault(true);
        // Opening a menu or leaving the window is not leaving the field.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || m_checking)
            break;
        if (field == F::CouponType && m_typeTyped && watched == typeList) {
            m_typeTyped = false;
            m_sheet.chooseCouponType(typeList->currentText());
            refresh();
        }
        // Checked once the focus has settled, so that a refused field can take it back.
        if (isCheckedField(field))
            QTimer::singleShot(0, this, [this, field] {
                if (!m_checking)
                    checkLeftField(field);
            });
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && field != F::Comments) {
            // The field is checked first, as leaving it would: a date's year is written out
            // before the calculation uses it, so Enter and Calculate give the same result.
            if (isCheckedField(field)) {
                m_checking = true;
                const bool accepted = m_sheet.checkField(field);
                refresh();
                m_checking = false;
                if (!accepted) {
                    applyFocusRequest();
                    return true;
                }
            }
            calculate();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CouponWindow::calculate()
{
    m_sheet.calculate();
    refresh();
    applyFocusRequest();
}

void CouponWindow::clear()
{
    m_sheet.resetValues();
    refresh();
}

void CouponWindow::fileDialogFailed()
{
    m_context.services.messageBox->show(fileWriteErrorMessage(QString()), QStringLiteral("File Error!"),
                                        MessageIcon::Exclamation);
}

void CouponWindow::addToDataFile()
{
    QString path = m_sheet.batchFile();
    if (!m_sheet.batchMode) {
        const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(databaseDialog());
        if (chosen.cancelled())
            return;
        if (!chosen.accepted()) {
            fileDialogFailed();
            return;
        }
        path = chosen.path;
    }
    m_sheet.appendToDatabase(path, !m_sheet.batchMode);
    refresh();
}

void CouponWindow::batchJob()
{
    if (m_sheet.batchMode) {
        m_sheet.stopBatch();
    } else {
        const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(databaseDialog());
        if (chosen.accepted())
            m_sheet.startBatch(chosen.path);
        else if (!chosen.cancelled())
            fileDialogFailed();
    }
    refresh();
}

void CouponWindow::saveToTextFile()
{
    FileDialogOptions options;
    options.fileName = proposedTextFileName(m_sheet);
    options.defaultExt = QStringLiteral(".txt");
    options.filter = QStringLiteral("Text File(*.txt)|*.txt");
    options.flags = FileDialogFlags::OverwritePrompt | FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir
                    | FileDialogFlags::LongNames;
    const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(options);
    if (chosen.cancelled())
        return;
    MessageBoxService &messages = *m_context.services.messageBox;
    const QStringList lines = couponTextFileLines(m_sheet, systemShortDate(m_context.services.clock->today()));
    if (!checkWritable(lines, messages))
        return;
    if (!chosen.accepted() || writeTextFile(chosen.path, lines)) {
        messages.show(fileWriteErrorMessage(chosen.path), QStringLiteral("File Error!"), MessageIcon::Exclamation);
        return;
    }
    messages.show(QStringLiteral("The current coupon worksheet has been saved to the file:\r\n\r\n") + chosen.path,
                  QStringLiteral("Success!"), MessageIcon::Information);
}

void CouponWindow::print()
{
    const QString number = m_sheet.text(F::SequenceNumber).trimmed();
    printLines(m_context.services, printJobName(QStringLiteral("Coupon ") + number).trimmed(),
               couponPrintLines(m_sheet), QStringLiteral("Courier"), 12);
}

void CouponWindow::programEnding()
{
    m_sheet.saveSettings(SettingsFile);
}

void CouponWindow::closeEvent(QCloseEvent *event)
{
    m_sheet.saveSettings(SettingsFile);
    QMainWindow::closeEvent(event);
}

} // namespace zerith
