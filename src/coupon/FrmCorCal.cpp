/*
 * The coupon worksheet's main window: it builds the fields, captions, unit labels, buttons and
 * menus, and keeps all worksheet state in a CouponWorksheet. User input reaches the worksheet
 * through textEdited and activated signals and menu triggers. After each worksheet operation,
 * refresh() copies the worksheet's texts, labels, shape layout, unit check marks and batch state
 * back into the widgets. The event filter turns focus changes and Enter into field checks and
 * calculations, and applyFocusRequest moves the focus wherever the worksheet asks. runLoadStep has
 * to be called after construction to start the worksheet up and read the settings; closing the
 * window saves them again.
 */
#include "coupon/FrmCorCal.h"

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
    // Only the hole count, the dimensions, the dates, the times and the two weights are checked on
    // leaving. The sequence number, type, alloy, density, shape, results and comments pass without
    // a check.
    switch (field) {
    case F::TxtNumHole:
    case F::txtFinLength:
    case F::txtFinWidth:
    case F::txtFinThick:
    case F::txtFinHoleDia:
    case F::TxtInitDate:
    case F::TxtInitTime:
    case F::TxtFinDate:
    case F::TxtFinTime:
    case F::txtInitWeight:
    case F::txtFinWeight:
        return true;
    default:
        return false;
    }
}

// A plain caption owned by the given parent widget, so Qt deletes it with that widget.
QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// QLineEdit::setText moves the cursor to the end and clears the undo history. Skipping an
// unchanged text keeps the field the user is typing in undisturbed when refresh runs after each
// keystroke.
void setIfDifferent(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// The dialog shared by Add To Data File and Start Batch Job. It has no overwrite prompt, as the
// chosen file is appended to, not replaced.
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

// m_sheet keeps a reference to m_messages, so m_messages must be declared before m_sheet: members
// are initialised in declaration order, whatever the order of this list. m_messages wraps the
// message-box service with a callback that runs refresh().
FrmCorCal::FrmCorCal(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_messages(*context.services.messageBox, [this] { refresh(); })
    , m_sheet(m_messages, *context.services.clock)
{
    setObjectName(WindowNames::CouponWorksheet);
    setWindowTitle(QStringLiteral("Corrosion Coupon Worksheet"));

    auto *central = new QWidget(this);
    setCentralWidget(central);
    CmdCalculate = new QPushButton(QStringLiteral("Calculate"), central);
    CmdCalculate->setObjectName(QStringLiteral("CmdCalculate"));
    CmdCalculate->setToolTip(QStringLiteral("Calculates the corrosion rate."));
    // Calculate is the default button, so Enter presses it. The event filter takes this away while
    // the comments have the focus and gives it back when they lose it.
    CmdCalculate->setDefault(true);
    CmdReset = new QPushButton(QStringLiteral("Clear"), central);
    CmdReset->setObjectName(QStringLiteral("CmdReset"));
    CmdReset->setToolTip(QStringLiteral("Clears the form."));
    CmdPrint = new QPushButton(QStringLiteral("Print"), central);
    CmdPrint->setObjectName(QStringLiteral("CmdPrint"));
    CmdPrint->setToolTip(QStringLiteral("Prints the calculation results."));
    cmdExit = new QPushButton(QStringLiteral("Exit"), central);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton *button : {CmdCalculate, CmdReset, CmdPrint, cmdExit})
        button->setAccessibleName(button->text());
    connect(CmdCalculate, &QPushButton::clicked, this, &FrmCorCal::Calculate);
    connect(CmdReset, &QPushButton::clicked, this, &FrmCorCal::Clear);
    connect(CmdPrint, &QPushButton::clicked, this, &FrmCorCal::Print);
    // Exit closes the window the usual way, so closeEvent runs and the settings are saved.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    // The configuration group sits on the left. Exposure data sits above the results on the right,
    // and the results take the spare height.
    auto *right = new QVBoxLayout;
    right->addWidget(buildExposure());
    right->addWidget(buildResult(), 1);
    auto *groups = new QHBoxLayout;
    groups->addWidget(buildConfiguration());
    groups->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // The stretch pushes the four buttons, each at least 96 pixels wide, to the right edge.
    for (QPushButton *button : {CmdCalculate, CmdReset, CmdPrint, cmdExit}) {
        button->setMinimumWidth(96);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);

    // The menus must exist before refresh runs, because refresh sets their check marks and the
    // batch caption.
    buildMenus();

    // Every field ends up in the text files; none takes a character they cannot hold.
    MessageBoxService &messages = *context.services.messageBox;
    // m_widgets is complete only after the build functions have run. A non-editable list (the
    // shape list) gets no character filter, because nothing can be typed into it.
    for (QWidget *field : std::as_const(m_widgets)) {
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            refuseUnwritableCharacters(edit, messages);
        else if (auto *list = qobject_cast<QComboBox *>(field); list && list->isEditable())
            refuseUnwritableCharacters(list, messages);
    }
    // The comments field is a QPlainTextEdit, which neither cast above matches, so it gets its
    // filter here.
    refuseUnwritableCharacters(txtComments, messages);

    // A list changes the worksheet only when the user chooses from it, never by a wheel
    // turn over it; the menu shortcuts and Enter on a button work wherever the focus is.
    for (QComboBox *list : {CboCouponType, TxtAlloy, CboShape})
        ignoreWheelWhileClosed(list);
    giveMenuShortcutsPriority(this);
    pressButtonsWithEnter(this);

    // A label whose text follows the shape or a unit keeps the width of its widest text, so
    // that nothing beside it moves when the text changes.
    const auto keepWidest = [](QLabel *label, const QStringList &texts) {
        // The width is the widest text's pixel width plus 4. A minimum that is already larger is
        // never reduced.
        int widest = 0;
        for (const QString &text : texts)
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(text));
        label->setMinimumWidth(qMax(label->minimumWidth(), widest + 4));
    };
    // Any of the five caption labels can show any shape's captions, so every label is sized for
    // all of them. The loop assumes the shape codes run without gaps from Rectangle to Disc.
    QStringList captions{CouponCatalogue::NumberOfHolesCaption, CouponCatalogue::HoleDiameterCaption};
    for (int shape = CouponCatalogue::Rectangle; shape <= CouponCatalogue::Disc; ++shape) {
        const CouponCatalogue::ShapeLayout layout = CouponCatalogue::shapeLayout(shape);
        captions << layout.lengthCaption << layout.widthCaption << layout.thicknessCaption;
    }
    for (QLabel *caption : {LblNumHole, LblFinLength, LblFinWidth, LblFinThick, lblFinHoleDia})
        keepWidest(caption, captions);
    // Each unit label is sized for both its metric text (0) and its English text (1).
    for (const UnitLabel &unit : unitLabels())
        keepWidest(unit.label, {CouponWorksheet::unitText(unit.which, 0), CouponWorksheet::unitText(unit.which, 1)});

    // Tab goes through the fields as they are read: the configuration top to bottom, the
    // exposure data row by row, the results and comments, then the buttons.
    QWidget *const tabOrder[] = {TxtSeqNum,     CboCouponType, TxtAlloy,    TxtAlloyDen, CboShape,
                                 TxtNumHole,    txtFinLength,  txtFinWidth, txtFinThick, txtFinHoleDia,
                                 TxtInitDate,   TxtInitTime,   TxtFinDate,  TxtFinTime,  txtInitWeight,
                                 txtFinWeight,  txtCalcArea,   TxtTotHours, txtMLoss,    TxtCorRate,
                                 txtComments,   CmdCalculate,  CmdReset,    CmdPrint,    cmdExit};
    // Links each widget to the next one, from the first pair onwards; the last button is left
    // where Qt puts it.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // An editable list passes its keys and focus changes through its inner line edit. That line
    // edit is therefore mapped to the same field and filtered too, and it takes the list's
    // accessible name for screen readers.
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

FrmCorCal::~FrmCorCal()
{
    // The worksheet goes before the child widgets; whatever they signal while they are
    // taken down must not reach it.
    for (QObject *child : findChildren<QObject *>()) {
        // Removing the filter and the connections here stops focus-out or text-change events from
        // child widgets being destroyed from calling into the worksheet, which by then is already
        // gone.
        child->removeEventFilter(this);
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

// The object name comes from the field, and the field is registered in m_widgets for refresh,
// focus requests and the event filter. textEdited fires only when the user types, not on setText,
// so refresh writing a text never feeds back into the worksheet.
QLineEdit *FrmCorCal::lineField(CouponField field, const QString &accessibleName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(couponFieldName(field));
    edit->setAccessibleName(accessibleName);
    edit->setMinimumWidth(110);
    m_widgets.insert(field, edit);
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) { m_sheet.setText(field, text); });
    return edit;
}

// Pairs each of the ten unit labels with the worksheet label whose text it shows. The constructor
// uses the pairs for widths and refresh for texts.
QList<FrmCorCal::UnitLabel> FrmCorCal::unitLabels() const
{
    return {
        {DenLabel, L::DenLabel},     {LblLength, L::LblLength},     {LblWidth, L::LblWidth},   {LblThick, L::LblThick},
        {lblHoleDia, L::lblHoleDia}, {LblSurfArea, L::LblSurfArea}, {LblInitWt, L::LblInitWt}, {LblFinWt, L::LblFinWt},
        {LblMLoss, L::LblMLoss},     {LblCorRate, L::LblCorRate},
    };
}

// The label starts empty; refresh fills it from the worksheet's label texts.
QLabel *FrmCorCal::unitLabel(const char *name)
{
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(40);
    return label;
}

QWidget *FrmCorCal::buildConfiguration()
{
    auto *box = new QGroupBox(QStringLiteral("Coupon Configuration"), this);
    auto *grid = new QGridLayout(box);
    TxtSeqNum = lineField(F::TxtSeqNum, QStringLiteral("Sequence #"));

    CboCouponType = new QComboBox(box);
    CboCouponType->setObjectName(QStringLiteral("CboCouponType"));
    CboCouponType->setAccessibleName(QStringLiteral("Coupon Type"));
    // Editable with NoInsert: a typed type is never added to the list, which always holds just the
    // catalogue's types.
    CboCouponType->setEditable(true);
    CboCouponType->setInsertPolicy(QComboBox::NoInsert);
    // No completion: a typed text counts as it was typed, letter case included.
    CboCouponType->setCompleter(nullptr);
    CboCouponType->addItems(CouponCatalogue::couponTypeList());
    CboCouponType->setToolTip(
        QStringLiteral("Select a standard coupon type or select \"Other\" for a user-defined type."));
    m_widgets.insert(F::CboCouponType, CboCouponType);
    // activated fires only when the user picks an entry. A pick replaces anything typed, so the
    // pending flag is cleared before the worksheet applies the type.
    connect(CboCouponType, &QComboBox::activated, this, [this](int index) {
        m_typeTyped = false;
        m_sheet.chooseCouponType(CboCouponType->itemText(index));
        refresh();
    });
    // Typing only stores the text and marks it as pending. The type is applied when the field is
    // left (see the FocusOut case), not on every keystroke.
    connect(CboCouponType->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_typeTyped = true;
        m_sheet.setText(F::CboCouponType, text);
    });

    TxtAlloy = new QComboBox(box);
    TxtAlloy->setObjectName(QStringLiteral("TxtAlloy"));
    TxtAlloy->setAccessibleName(QStringLiteral("Alloy"));
    TxtAlloy->setEditable(true);
    TxtAlloy->setInsertPolicy(QComboBox::NoInsert);
    TxtAlloy->setCompleter(nullptr);
    TxtAlloy->addItems(CouponCatalogue::alloyList());
    TxtAlloy->setMinimumWidth(170);
    m_widgets.insert(F::TxtAlloy, TxtAlloy);
    // Picking passes the list position; typing passes the text on each keystroke. Both refresh at
    // once, so whatever the worksheet changes shows immediately.
    connect(TxtAlloy, &QComboBox::activated, this, [this](int index) {
        m_sheet.alloyClicked(index);
        refresh();
    });
    connect(TxtAlloy->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_sheet.alloyTextChanged(text);
        refresh();
    });

    TxtAlloyDen = lineField(F::TxtAlloyDen, QStringLiteral("Alloy Density"));
    DenLabel = unitLabel("DenLabel");

    CboShape = new QComboBox(box);
    CboShape->setObjectName(QStringLiteral("CboShape"));
    CboShape->setAccessibleName(QStringLiteral("Shape"));
    CboShape->addItems(CouponCatalogue::shapeList());
    m_widgets.insert(F::CboShape, CboShape);
    connect(CboShape, &QComboBox::activated, this, [this](int index) {
        // List positions start at 0 and shape codes at 1: the second entry (index 1) chooses shape
        // 2. refresh maps back with ShapeCode - 1.
        m_sheet.chooseShape(index + 1);
        refresh();
    });

    // These captions are only a start; refresh replaces the dimension captions with those of the
    // current shape.
    TxtNumHole = lineField(F::TxtNumHole, CouponCatalogue::NumberOfHolesCaption);
    txtFinLength = lineField(F::txtFinLength, QStringLiteral("Length"));
    txtFinWidth = lineField(F::txtFinWidth, QStringLiteral("Width"));
    txtFinThick = lineField(F::txtFinThick, QStringLiteral("Thickness"));
    txtFinHoleDia = lineField(F::txtFinHoleDia, CouponCatalogue::HoleDiameterCaption);
    LblNumHole = caption(CouponCatalogue::NumberOfHolesCaption, box);
    LblNumHole->setObjectName(QStringLiteral("LblNumHole"));
    LblFinLength = caption(QStringLiteral("Length"), box);
    LblFinLength->setObjectName(QStringLiteral("LblFinLength"));
    LblFinWidth = caption(QStringLiteral("Width"), box);
    LblFinWidth->setObjectName(QStringLiteral("LblFinWidth"));
    LblFinThick = caption(QStringLiteral("Thickness"), box);
    LblFinThick->setObjectName(QStringLiteral("LblFinThick"));
    lblFinHoleDia = caption(CouponCatalogue::HoleDiameterCaption, box);
    lblFinHoleDia->setObjectName(QStringLiteral("lblFinHoleDia"));
    LblLength = unitLabel("LblLength");
    LblWidth = unitLabel("LblWidth");
    LblThick = unitLabel("LblThick");
    lblHoleDia = unitLabel("lblHoleDia");

    // A row with its own caption label uses that label, because refresh changes its text. Other
    // rows get a fixed caption made here. The unit column is filled only where a row has a unit
    // label.
    const struct
    {
        QString caption;
        QWidget *captionLabel;
        QWidget *field;
        QWidget *unit;
    } rows[] = {
        {QStringLiteral("Sequence #"), nullptr, TxtSeqNum, nullptr},
        {QStringLiteral("Coupon Type"), nullptr, CboCouponType, nullptr},
        {QStringLiteral("Alloy"), nullptr, TxtAlloy, nullptr},
        {QStringLiteral("Alloy Density"), nullptr, TxtAlloyDen, DenLabel},
        {QStringLiteral("Shape"), nullptr, CboShape, nullptr},
        {QString(), LblNumHole, TxtNumHole, nullptr},
        {QString(), LblFinLength, txtFinLength, LblLength},
        {QString(), LblFinWidth, txtFinWidth, LblWidth},
        {QString(), LblFinThick, txtFinThick, LblThick},
        {QString(), lblFinHoleDia, txtFinHoleDia, lblHoleDia},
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
    // The stretch below the last row keeps the rows packed at the top of the group.
    grid->setRowStretch(row, 1);
    return box;
}

QWidget *FrmCorCal::buildExposure()
{
    auto *box = new QGroupBox(QStringLiteral("Exposure Data"), this);
    auto *grid = new QGridLayout(box);
    TxtInitDate = lineField(F::TxtInitDate, QStringLiteral("Installation Date(dd/mm/yy)"));
    TxtInitTime = lineField(F::TxtInitTime, QStringLiteral("Installation Time(hh:mm)"));
    TxtFinDate = lineField(F::TxtFinDate, QStringLiteral("Removal Date(dd/mm/yy)"));
    TxtFinTime = lineField(F::TxtFinTime, QStringLiteral("Removal Time(hh:mm)"));
    txtInitWeight = lineField(F::txtInitWeight, QStringLiteral("Initial Weight"));
    txtFinWeight = lineField(F::txtFinWeight, QStringLiteral("Final Weight"));
    LblInitWt = unitLabel("LblInitWt");
    LblFinWt = unitLabel("LblFinWt");
    // Row 0 holds the column headings, so dates line up in column 1 and times in column 2. The
    // weight rows put their unit labels in column 2.
    grid->addWidget(caption(QStringLiteral("Date(dd/mm/yy)"), box), 0, 1);
    grid->addWidget(caption(QStringLiteral("Time(hh:mm)"), box), 0, 2);
    grid->addWidget(caption(QStringLiteral("Installation"), box), 1, 0);
    grid->addWidget(TxtInitDate, 1, 1);
    grid->addWidget(TxtInitTime, 1, 2);
    grid->addWidget(caption(QStringLiteral("Removal"), box), 2, 0);
    grid->addWidget(TxtFinDate, 2, 1);
    grid->addWidget(TxtFinTime, 2, 2);
    grid->addWidget(caption(QStringLiteral("Weight"), box), 3, 0);
    grid->addWidget(caption(QStringLiteral("Initial"), box), 4, 0);
    grid->addWidget(txtInitWeight, 4, 1);
    grid->addWidget(LblInitWt, 4, 2);
    grid->addWidget(caption(QStringLiteral("Final"), box), 5, 0);
    grid->addWidget(txtFinWeight, 5, 1);
    grid->addWidget(LblFinWt, 5, 2);
    return box;
}

QWidget *FrmCorCal::buildResult()
{
    auto *box = new QGroupBox(QStringLiteral("Result"), this);
    auto *grid = new QGridLayout(box);
    txtCalcArea = lineField(F::txtCalcArea, QStringLiteral("Surface Area"));
    TxtTotHours = lineField(F::TxtTotHours, QStringLiteral("Total Exposure"));
    txtMLoss = lineField(F::txtMLoss, QStringLiteral("Metal Loss"));
    TxtCorRate = lineField(F::TxtCorRate, QStringLiteral("Corrosion Rate"));
    // The results are read-only: only the worksheet's calculation writes them, and refresh shows
    // them.
    for (QLineEdit *result : {txtCalcArea, TxtTotHours, txtMLoss, TxtCorRate})
        result->setReadOnly(true);
    LblSurfArea = unitLabel("LblSurfArea");
    LblMLoss = unitLabel("LblMLoss");
    LblCorRate = unitLabel("LblCorRate");
    txtComments = new QPlainTextEdit(box);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    txtComments->setAccessibleName(QStringLiteral("Comments"));
    txtComments->setToolTip(QStringLiteral("Enter notes or comments."));
    // Tab moves the focus on instead of inserting a tab character, so the tab order runs through
    // the comments to the buttons.
    txtComments->setTabChangesFocus(true);
    m_widgets.insert(F::txtComments, txtComments);
    // textChanged also fires for setPlainText inside refresh. The guard stops refresh's own update
    // from being written back into the worksheet.
    connect(txtComments, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_sheet.setText(F::txtComments, txtComments->toPlainText());
    });
    grid->addWidget(caption(QStringLiteral("Surface Area"), box), 0, 0);
    grid->addWidget(txtCalcArea, 0, 1);
    grid->addWidget(LblSurfArea, 0, 2);
    grid->addWidget(caption(QStringLiteral("Total Exposure"), box), 1, 0);
    grid->addWidget(TxtTotHours, 1, 1);
    grid->addWidget(caption(QStringLiteral("hours"), box), 1, 2);
    grid->addWidget(caption(QStringLiteral("Metal Loss"), box), 2, 0);
    grid->addWidget(txtMLoss, 2, 1);
    grid->addWidget(LblMLoss, 2, 2);
    grid->addWidget(caption(QStringLiteral("Corrosion Rate"), box), 3, 0);
    grid->addWidget(TxtCorRate, 3, 1);
    grid->addWidget(LblCorRate, 3, 2);
    // The caption stays at the top of its cell while the comments span the text and unit columns
    // and take the spare height.
    grid->addWidget(caption(QStringLiteral("Comments"), box), 4, 0, Qt::AlignTop);
    grid->addWidget(txtComments, 4, 1, 1, 2);
    grid->setRowStretch(4, 1);
    return box;
}

void FrmCorCal::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuAppend = addMenuAction(file, "mnuAppend", QStringLiteral("Add To &Data File"),
                              QKeySequence(Qt::CTRL | Qt::Key_D), this, &FrmCorCal::AddToDataFile);
    mnuSave = addMenuAction(file, "mnuSave", QStringLiteral("&Save to Text File"), QKeySequence(Qt::CTRL | Qt::Key_S),
                            this, &FrmCorCal::SaveToTextFile);
    mnuBatch = addMenuAction(file, "mnuBatch", QStringLiteral("Start &Batch Job"), QKeySequence(Qt::CTRL | Qt::Key_B),
                             this, &FrmCorCal::BatchJob);
    // Checkable so that the check mark shows a running batch; refresh sets the caption and the
    // check from the worksheet.
    mnuBatch->setCheckable(true);
    mnuPrint = addMenuAction(file, "mnuPrint", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                             &FrmCorCal::Print);
    file->addSeparator();
    mnuExit = addMenuAction(file, "mnuExit", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                            &QWidget::close);

    QMenu *project = menuBar()->addMenu(QStringLiteral("&Project"));
    mnuCalculate = addMenuAction(project, "mnuCalculate", QStringLiteral("&Calculate"),
                                 QKeySequence(Qt::CTRL | Qt::Key_C), this, &FrmCorCal::Calculate);
    mnuReset = addMenuAction(project, "mnuReset", QStringLiteral("C&lear"), QKeySequence(Qt::CTRL | Qt::Key_L), this,
                             &FrmCorCal::Clear);

    QMenu *units = menuBar()->addMenu(QStringLiteral("&Units"));
    units->setObjectName(QStringLiteral("mnuSet"));
    // Builds one unit submenu with two checkable items: index 0 is metric and index 1 is English,
    // named like "mnuDen(0)". Each item passes its index to the worksheet's choose member and
    // refreshes. The items are not grouped; refresh sets both check marks from the worksheet. For
    // example, while the density unit is not set, mnuDen(0) is checked and mnuDen(1) is not.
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
    unitMenu("mnuDensity", QStringLiteral("&Density"), mnuDen, "mnuDen", QStringLiteral("&g/cm^3"),
             QStringLiteral("&lb/in^3"), &CouponWorksheet::chooseDensityUnit);
    unitMenu("mnuDimensions", QStringLiteral("Di&mensions"), mnuDim, "mnuDim", QStringLiteral("&cm"),
             QStringLiteral("&in"), &CouponWorksheet::chooseDimensionUnit);
    unitMenu("mnuMetalLoss", QStringLiteral("Metal&Loss/Corrosion Rate"), mnuMLoss, "mnuMLoss", QStringLiteral("&mm"),
             QStringLiteral("mi&ls"), &CouponWorksheet::chooseMetalLossUnit);
    unitMenu("mnuWeight", QStringLiteral("&Weight"), mnuWght, "mnuWght", QStringLiteral("&g"), QStringLiteral("&oz"),
             &CouponWorksheet::chooseWeightUnit);
    units->addSeparator();
    QMenu *batch = units->addMenu(QStringLiteral("Batch &Job Options"));
    batch->setObjectName(QStringLiteral("BtchOpt"));
    optAutoInc = batch->addAction(QStringLiteral("Auto-Increment Sequence#"));
    optAutoInc->setObjectName(QStringLiteral("optAutoInc"));
    optConfirm = batch->addAction(QStringLiteral("Confirm Each Entry"));
    optConfirm->setObjectName(QStringLiteral("optConfirm"));
    // Qt flips a checkable action's mark on its own, but refresh then resets the mark from the
    // worksheet's flag, so the menu always shows the worksheet's state.
    for (QAction *option : {optAutoInc, optConfirm})
        option->setCheckable(true);
    connect(optAutoInc, &QAction::triggered, this, [this] {
        m_sheet.toggleAutoIncrement();
        refresh();
    });
    connect(optConfirm, &QAction::triggered, this, [this] {
        m_sheet.toggleConfirmEach();
        refresh();
    });

    const HelpMenu help = addHelpMenu(menuBar(), m_context, 21);
    mnuHelp = help.mnuHelp;
    mnuAbout = help.mnuAbout;
}

// The order matters. The first refresh shows the start-up state before the settings are read,
// which may stop for a warning. The second refresh shows the units as loaded, and only then is the
// focus requested.
void FrmCorCal::runLoadStep()
{
    m_sheet.startUp();
    refresh();
    m_sheet.LoadSettings(SettingsFile);
    refresh();
    applyFocusRequest();
}

void FrmCorCal::refresh()
{
    // m_refreshing stays set for the whole pass, so text-change handlers that check it do not
    // write into the worksheet while it is being shown.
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
    // A type that matches a list entry selects that entry; any other type, such as one typed in,
    // is shown as edit text.
    if (CboCouponType->currentText() != m_sheet.text(F::CboCouponType)) {
        const int index = CboCouponType->findText(m_sheet.text(F::CboCouponType));
        if (index >= 0)
            CboCouponType->setCurrentIndex(index);
        else
            CboCouponType->setEditText(m_sheet.text(F::CboCouponType));
    }
    // The alloy selects its list entry when the worksheet has a position, and otherwise shows the
    // typed text.
    if (TxtAlloy->currentText() != m_sheet.text(F::TxtAlloy)) {
        if (m_sheet.alloyPosition() >= 0)
            TxtAlloy->setCurrentIndex(m_sheet.alloyPosition());
        else
            TxtAlloy->setEditText(m_sheet.text(F::TxtAlloy));
    }
    CboShape->setCurrentIndex(m_sheet.ShapeCode - 1);

    // The shape's layout sets the three dimension captions and which fields, captions and unit
    // labels are visible. The accessible names follow the captions.
    const CouponCatalogue::ShapeLayout shape = m_sheet.layout();
    LblFinLength->setText(shape.lengthCaption);
    LblFinWidth->setText(shape.widthCaption);
    LblFinThick->setText(shape.thicknessCaption);
    for (QWidget *widget :
         {static_cast<QWidget *>(txtFinThick), static_cast<QWidget *>(LblFinThick), static_cast<QWidget *>(LblThick)})
        widget->setVisible(shape.thicknessShown);
    for (QWidget *widget : {static_cast<QWidget *>(txtFinHoleDia), static_cast<QWidget *>(lblFinHoleDia),
                            static_cast<QWidget *>(lblHoleDia)})
        widget->setVisible(shape.holeDiameterShown);
    for (QWidget *widget : {static_cast<QWidget *>(TxtNumHole), static_cast<QWidget *>(LblNumHole)})
        widget->setVisible(shape.holesShown);
    txtFinThick->setAccessibleName(shape.thicknessCaption);
    txtFinLength->setAccessibleName(shape.lengthCaption);
    txtFinWidth->setAccessibleName(shape.widthCaption);
    // While a catalogue type locks the geometry, the hole count, shape and dimension fields are
    // disabled, but their values stay visible.
    for (QWidget *widget : {static_cast<QWidget *>(TxtNumHole), static_cast<QWidget *>(CboShape),
                            static_cast<QWidget *>(txtFinLength), static_cast<QWidget *>(txtFinWidth),
                            static_cast<QWidget *>(txtFinThick), static_cast<QWidget *>(txtFinHoleDia)})
        widget->setEnabled(m_sheet.geometryEnabled());

    for (const UnitLabel &unit : unitLabels())
        unit.label->setText(m_sheet.label(unit.which));

    // Both items of each unit submenu are set each time, so at most one carries the mark.
    for (int i = 0; i < 2; ++i) {
        mnuDen[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.DensityUnit, i));
        mnuDim[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.DimensionUnit, i));
        mnuMLoss[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.MetalLossUnit, i));
        mnuWght[i]->setChecked(CouponWorksheet::unitItemChecked(m_sheet.WeightUnit, i));
    }
    optAutoInc->setChecked(m_sheet.AutoIncrement == 1);
    optConfirm->setChecked(m_sheet.ConfirmEach == 1);
    mnuBatch->setText(m_sheet.batchCaption());
    mnuBatch->setChecked(m_sheet.BatchMode);
    m_refreshing = false;
}

// The request is taken out of the worksheet, so a second call does nothing until the worksheet
// asks again. A field without a widget is ignored. selectAll reaches a list's text through its
// inner line edit.
void FrmCorCal::applyFocusRequest()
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

void FrmCorCal::checkLeftField(CouponField field)
{
    // m_checking stays set while the check runs, so a focus-out caused by its message box or its
    // focus request does not schedule another check. The refresh afterwards shows a rewritten date
    // with its four-digit year.
    m_checking = true;
    if (!m_sheet.checkField(field))
        applyFocusRequest();
    refresh();
    m_checking = false;
}

bool FrmCorCal::eventFilter(QObject *watched, QEvent *event)
{
    // Only the registered field widgets and their inner line edits are handled; other watched
    // objects go to the base class.
    const auto found = m_fieldOf.constFind(watched);
    if (found == m_fieldOf.cend())
        return QMainWindow::eventFilter(watched, event);
    const F field = *found;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (field == F::txtComments) {
            // Enter in the comments must start a new line, so Calculate stops being the default
            // button while they have the focus.
            CmdCalculate->setDefault(false);
        } else if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            // Selecting everything is put off until the focus event has been handled, so the mouse
            // press that gave the focus does not undo the selection at once.
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (field == F::txtComments)
            CmdCalculate->setDefault(true);
        // Opening a menu or leaving the window is not leaving the field.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || m_checking)
            break;
        // The pending typed type is applied when the field is left. The check on the watched
        // object limits this to the combo's own event, because its inner line edit is filtered
        // under the same field.
        if (field == F::CboCouponType && m_typeTyped && watched == CboCouponType) {
            m_typeTyped = false;
            m_sheet.chooseCouponType(CboCouponType->currentText());
            refresh();
        }
        // Checked once the focus has settled, so that a refused field can take it back.
        if (isCheckedField(field))
            QTimer::singleShot(0, this, [this, field] {
                // A check that is still running when the timer fires means this focus change came
                // from it, so no second check starts.
                if (!m_checking)
                    checkLeftField(field);
            });
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in any field except the comments calculates.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && field != F::txtComments) {
            // The field is checked first, as leaving it would: a date's year is written out
            // before the calculation uses it, so Enter and Calculate give the same result.
            if (isCheckedField(field)) {
                m_checking = true;
                const bool accepted = m_sheet.checkField(field);
                refresh();
                m_checking = false;
                if (!accepted) {
                    applyFocusRequest();
                    // A refused field consumes Enter, so there is no calculation and the focus
                    // goes back to the field.
                    return true;
                }
            }
            Calculate();
            // Consuming the key keeps the default button from also reacting to it, so the
            // calculation runs once.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmCorCal::Calculate()
{
    // After calculating, refresh shows the results, and any focus request the calculation made is
    // followed.
    m_sheet.Calculate();
    refresh();
    applyFocusRequest();
}

void FrmCorCal::Clear()
{
    // Clears the worksheet's values, and refresh empties the widgets to match.
    m_sheet.ResetValues();
    refresh();
}

void FrmCorCal::fileDialogFailed()
{
    // The write-error message is given an empty path, since the dialog returned no path.
    m_context.services.messageBox->show(fileWriteErrorMessage(QString()), QStringLiteral("File Error!"),
                                        MessageIcon::Exclamation);
}

void FrmCorCal::AddToDataFile()
{
    // In a batch job the record goes to the batch file with no dialog and no success message.
    // Otherwise the user chooses a file: cancelling does nothing, and any other failure shows the
    // file error.
    QString path = m_sheet.batchFile();
    if (!m_sheet.BatchMode) {
        const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(databaseDialog());
        if (chosen.cancelled())
            return;
        if (!chosen.accepted()) {
            fileDialogFailed();
            return;
        }
        path = chosen.path;
    }
    m_sheet.appendToDatabase(path, !m_sheet.BatchMode);
    refresh();
}

void FrmCorCal::BatchJob()
{
    // The menu item toggles. Stopping needs no file; starting asks for the batch file, and a
    // cancelled dialog leaves batch mode off with no message.
    if (m_sheet.BatchMode) {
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

void FrmCorCal::SaveToTextFile()
{
    FileDialogOptions options;
    options.fileName = proposedTextFileName(m_sheet);
    options.defaultExt = QStringLiteral(".txt");
    options.filter = QStringLiteral("Text File(*.txt)|*.txt");
    // The text file replaces any existing file, so this dialog, unlike the database dialog, asks
    // before overwriting.
    options.flags = FileDialogFlags::OverwritePrompt | FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir
                    | FileDialogFlags::LongNames;
    const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(options);
    if (chosen.cancelled())
        return;
    MessageBoxService &messages = *m_context.services.messageBox;
    // The text file's lines carry today's date in the system's short form. They are checked for
    // characters the file cannot hold before anything is written, and the check itself reports a
    // refusal.
    const QStringList lines = couponTextFileLines(m_sheet, systemShortDate(m_context.services.clock->today()));
    if (!checkWritable(lines, messages))
        return;
    // The error message shows when the dialog returned no accepted path or when writeTextFile
    // returns true; otherwise the success message names the file.
    if (!chosen.accepted() || writeTextFile(chosen.path, lines)) {
        messages.show(fileWriteErrorMessage(chosen.path), QStringLiteral("File Error!"), MessageIcon::Exclamation);
        return;
    }
    messages.show(QStringLiteral("The current coupon worksheet has been saved to the file:\r\n\r\n") + chosen.path,
                  QStringLiteral("Success!"), MessageIcon::Information);
}

void FrmCorCal::Print()
{
    const QString number = m_sheet.text(F::TxtSeqNum).trimmed();
    // The job is named after the trimmed sequence number, and the lines are printed in a
    // fixed-width font at size 12.
    printLines(m_context.services, printJobName(QStringLiteral("Coupon ") + number).trimmed(),
               couponPrintLines(m_sheet), QStringLiteral("Courier"), 12);
}

void FrmCorCal::programEnding()
{
    // Called when the program ends, so the settings are saved even if the window is not closed the
    // usual way.
    m_sheet.SaveSettings(SettingsFile);
}

void FrmCorCal::closeEvent(QCloseEvent *event)
{
    // The settings are saved before the close goes on, whichever way the window is closed: the
    // Exit button, the Exit menu item or the title bar.
    m_sheet.SaveSettings(SettingsFile);
    QMainWindow::closeEvent(event);
}

} // namespace zerith
