/*
 * Builds the main menu and routes its pointer movement and clicks. The constructor lays out a
 * heading, five tiles made by buildChoice and the EXIT label with an Exit button, records each
 * tile part and the EXIT label under an item number in two hashes, then puts this window's event
 * filter on every child. The filter turns a move into pointerMovedOver, which updates the
 * MenuHighlight, copies its colours to the labels and chimes on entry; a left release over a
 * mapped label runs its item. Choices end in runChoice, which opens a workspace through the
 * registry or the data-analysis road.
 */
#include "frame/MainMenuWindow.h"

#include "files/SharedFiles.h"
#include "frame/Artwork.h"
#include "frame/HelpMenu.h"
#include "frame/LabelColours.h"
#include "frame/WindowNames.h"
#include "platform/FileDialogService.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/SoundService.h"
#include "platform/qt/WindowKeys.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zerith {

namespace {

// Side in pixels of each tile's square picture area; the icon inside is drawn 24 pixels smaller,
// 96 x 96.
constexpr int PictureSize = 120;

} // namespace

MainMenuWindow::MainMenuWindow(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(WindowNames::MainMenu);
    setWindowTitle(QStringLiteral("Veldrin - ZRT Main Menu"));
    // The window colour is painted only because auto-fill is on; labels without auto-fill show it
    // through.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x9c, 0xad, 0xc0));
    setPalette(background);

    // Heading: logo, product name and the menu's caption.
    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(Artwork::logo(72));
    logo->setAccessibleName(QStringLiteral("Zerith logo"));
    auto *product = new QLabel(QStringLiteral("Zerith"), this);
    product->setObjectName(QStringLiteral("productLabel"));
    product->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 30pt; font-weight: bold; color: #1f3550;"));
    auto *caption = new QLabel(QStringLiteral("Main Menu"), this);
    caption->setObjectName(QStringLiteral("captionLabel"));
    caption->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 16pt; font-weight: bold; color: #1f3550;"));
    auto *heading = new QHBoxLayout;
    heading->addWidget(logo);
    heading->addSpacing(12);
    heading->addWidget(product);
    heading->addStretch();
    heading->addWidget(caption, 0, Qt::AlignBottom);

    auto *choices = new QGridLayout;
    choices->setHorizontalSpacing(48);
    choices->setVerticalSpacing(24);
    // Four choices fill a two-by-two grid; the probe register sits on row 2, spanning both
    // columns.
    choices->addWidget(buildChoice(MenuHighlight::DataAnalysis, QStringLiteral("Data Analysis"), Artwork::chartsIcon(),
                                   m_dataAnalysisPicture, m_dataAnalysisCaption, m_dataAnalysisCover),
                       0, 0);
    choices->addWidget(buildChoice(MenuHighlight::DownloadCenter, QStringLiteral("Instrument Download Center"),
                                   Artwork::downloadIcon(), m_downloadPicture, m_downloadCaption, m_downloadCover),
                       0, 1);
    choices->addWidget(buildChoice(MenuHighlight::AlloyWorksheet, QStringLiteral("LPR Alloy Multiplier Worksheet"),
                                   Artwork::alloyIcon(), m_alloyPicture, m_alloyCaption, m_alloyCover),
                       1, 0);
    choices->addWidget(buildChoice(MenuHighlight::CouponWorksheet, QStringLiteral("Corrosion Coupon Worksheet"),
                                   Artwork::couponIcon(), m_couponPicture, m_couponCaption, m_couponCover),
                       1, 1);
    choices->addWidget(buildChoice(MenuHighlight::ProbeRegister, QStringLiteral("Probe Register"),
                                   Artwork::registerIcon(), m_registerPicture, m_registerCaption, m_registerCover),
                       2, 0, 1, 2);
    // The names can only be set now: buildChoice fills these pointers through its reference
    // arguments.
    m_registerPicture->setObjectName(QStringLiteral("registerPicture"));
    m_registerCaption->setObjectName(QStringLiteral("registerCaption"));
    m_registerCover->setObjectName(QStringLiteral("registerCover"));
    m_dataAnalysisPicture->setObjectName(QStringLiteral("dataAnalysisPicture"));
    m_downloadPicture->setObjectName(QStringLiteral("downloadPicture"));
    m_alloyPicture->setObjectName(QStringLiteral("alloyPicture"));
    m_couponPicture->setObjectName(QStringLiteral("couponPicture"));
    m_dataAnalysisCaption->setObjectName(QStringLiteral("dataAnalysisCaption"));
    m_downloadCaption->setObjectName(QStringLiteral("downloadCaption"));
    m_alloyCaption->setObjectName(QStringLiteral("alloyCaption"));
    m_couponCaption->setObjectName(QStringLiteral("couponCaption"));
    m_dataAnalysisCover->setObjectName(QStringLiteral("dataAnalysisCover"));
    m_downloadCover->setObjectName(QStringLiteral("downloadCover"));
    m_alloyCover->setObjectName(QStringLiteral("alloyCover"));
    m_couponCover->setObjectName(QStringLiteral("couponCover"));

    // Leaving: the EXIT label and the Exit button.
    m_exitLabel = new ClickableLabel(QStringLiteral("EXIT"), this);
    m_exitLabel->setObjectName(QStringLiteral("exitLabel"));
    m_exitLabel->setAccessibleName(QStringLiteral("EXIT"));
    m_exitLabel->setAlignment(Qt::AlignCenter);
    // Without auto-fill, the background colour that applyColours sets on EXIT would never be
    // painted.
    m_exitLabel->setAutoFillBackground(true);
    m_exitLabel->setMinimumSize(120, 40);
    m_exitLabel->setStyleSheet(QStringLiteral("font-family: 'Arial Black'; font-size: 16pt; font-weight: 900;"));
    m_exitLabel->setCursor(Qt::PointingHandCursor);
    m_exitButton = new QPushButton(QStringLiteral("Exit"), this);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));
    m_exitButton->setAccessibleName(QStringLiteral("Exit"));
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // Tab, Enter, Space and a screen reader's press reach EXIT as they reach a button.
    connect(m_exitLabel, &ClickableLabel::pressed, this, &QWidget::close);
    // ExitItem equals ChoiceCount, one past the last choice, so it shares the hashes with choice
    // numbers without clashing. The Exit button is in neither hash, so the pointer over it clears
    // the highlight.
    m_itemOf.insert(m_exitLabel, ExitItem);
    m_clickItemOf.insert(m_exitLabel, ExitItem);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_exitLabel);
    bottom->addSpacing(16);
    bottom->addWidget(m_exitButton, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 20);
    layout->addLayout(heading);
    layout->addSpacing(16);
    layout->addLayout(choices, 1);
    layout->addSpacing(12);
    layout->addLayout(bottom);

    // Pointer movement anywhere in the window is watched: over an item it lights that item,
    // elsewhere it puts every label back to normal.
    watchPointer(this, this);
    // Sets the starting colours before the window is first shown: dark red captions and white EXIT
    // text on dark red.
    applyColours();

    // The Help menu, outside the watched area: the menu bar keeps its own hover highlight.
    auto *menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("menuBar"));
    // Topic 1 is the one F1 opens from this window.
    const HelpMenu help = addHelpMenu(menus, m_context, 1);
    m_helpAction = help.helpAction;
    m_aboutAction = help.aboutAction;
    layout->setMenuBar(menus);

    // Enter on a focused choice or on Exit presses it, as Space does.
    pressButtonsWithEnter(this);
}

// Builds one tile: a fixed square holder with the picture button and its cover stacked in it,
// above the caption. The picture, cover and caption pointers are handed back through the reference
// arguments.
QWidget *MainMenuWindow::buildChoice(MenuHighlight::Choice choice, const QString &caption, const QIcon &icon,
                                     QToolButton *&picture, QLabel *&captionLabel, QLabel *&overlay)
{
    auto *tile = new QWidget(this);
    auto *holder = new QWidget(tile);
    holder->setFixedSize(PictureSize, PictureSize);

    picture = new QToolButton(holder);
    picture->setIcon(icon);
    picture->setIconSize(QSize(PictureSize - 24, PictureSize - 24));
    picture->setGeometry(0, 0, PictureSize, PictureSize);
    picture->setAccessibleName(caption);
    picture->setToolTip(caption);
    picture->setCursor(Qt::PointingHandCursor);
    // The choice is copied into the slot, so each button runs its own choice whenever it emits
    // clicked.
    connect(picture, &QToolButton::clicked, this, [this, choice] { runChoice(choice); });

    // The caption-less label lies over the picture and takes its clicks.
    overlay = new QLabel(holder);
    overlay->setGeometry(0, 0, PictureSize, PictureSize);
    overlay->setCursor(Qt::PointingHandCursor);

    captionLabel = new QLabel(caption, tile);
    captionLabel->setAccessibleName(caption);
    captionLabel->setAlignment(Qt::AlignCenter);
    captionLabel->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 13pt; font-weight: bold;"));
    captionLabel->setCursor(Qt::PointingHandCursor);

    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(holder, 0, Qt::AlignHCenter);
    layout->addWidget(captionLabel, 0, Qt::AlignHCenter);

    // All three parts map to the same choice, so a move from caption to picture stays inside one
    // item and does not chime again; the tile and holder are unmapped and count as background.
    for (QObject *part :
         {static_cast<QObject *>(picture), static_cast<QObject *>(overlay), static_cast<QObject *>(captionLabel)}) {
        m_itemOf.insert(part, choice);
        m_clickItemOf.insert(part, choice);
    }
    return tile;
}

QString MainMenuWindow::soundPath()
{
    return locateSharedFile(SoundFile);
}

// Hands the sound service the chime's path before it is first played.
void MainMenuWindow::runLoadStep()
{
    m_context.services.sound->prepare(soundPath());
}

void MainMenuWindow::playDing()
{
    m_context.services.sound->play(soundPath());
}

// Clears the highlight and repaints the labels at once, with no chime.
void MainMenuWindow::resetMenuHighlight()
{
    m_highlight.reset();
    applyColours();
}

void MainMenuWindow::applyColours()
{
    const MenuHighlight::Colours &colours = m_highlight.colours();
    setBackColour(m_exitLabel, colours.exitBack);
    setTextColour(m_exitLabel, colours.exitText);
    // The order must match the Choice enum, since captions[i] takes choiceText[i].
    QLabel *const captions[]
        = {m_dataAnalysisCaption, m_downloadCaption, m_alloyCaption, m_couponCaption, m_registerCaption};
    for (int i = 0; i < MenuHighlight::ChoiceCount; ++i)
        setTextColour(captions[i], colours.choiceText[size_t(i)]);
}

// Example: the pointer moves from the Data Analysis caption onto its picture; the caption is
// already white, so pointerOverChoice returns false and no chime plays. Onto EXIT it returns true
// and chimes; onto the bare window it resets, so returning to any item chimes again.
void MainMenuWindow::pointerMovedOver(int item)
{
    bool entered = false;
    if (item == ExitItem)
        entered = m_highlight.pointerOverExit();
    else if (item >= 0)
        entered = m_highlight.pointerOverChoice(MenuHighlight::Choice(item));
    else
        m_highlight.reset();
    // Called on every move; setColour leaves labels whose colour is unchanged untouched.
    applyColours();
    if (entered)
        playDing();
}

bool MainMenuWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Every move over a watched child is consumed here, including over children that belong to no
    // item.
    case QEvent::MouseMove:
        pointerMovedOver(m_itemOf.value(watched, NoItem));
        return true;
    case QEvent::MouseButtonRelease: {
        const int item = m_clickItemOf.value(watched, NoItem);
        // The picture buttons click themselves; the labels are clicked here.
        if (item == NoItem || qobject_cast<QToolButton *>(watched))
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        // A release counts only for the left button and inside the widget, so dragging off a label
        // before letting go cancels the click, as on a button.
        if (mouse->button() != Qt::LeftButton || !widget->rect().contains(mouse->position().toPoint()))
            break;
        if (item == ExitItem)
            close();
        else
            runChoice(item);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Reaches only moves over the window's own background, which the mouse tracking set by
// watchPointer lets arrive with no button held; children's moves are taken by the filter.
void MainMenuWindow::mouseMoveEvent(QMouseEvent *)
{
    pointerMovedOver(NoItem);
}

// Takes an int because the hashes hold ints; any number that is not a choice, such as ExitItem,
// does nothing.
void MainMenuWindow::runChoice(int choice)
{
    switch (choice) {
    case MenuHighlight::DataAnalysis:
        openDataAnalysis();
        break;
    case MenuHighlight::DownloadCenter:
        openDownloadCenter();
        break;
    case MenuHighlight::AlloyWorksheet:
        openAlloyWorksheet();
        break;
    case MenuHighlight::CouponWorksheet:
        openCouponWorksheet();
        break;
    case MenuHighlight::ProbeRegister:
        openProbeRegister();
        break;
    default:
        break;
    }
}

void MainMenuWindow::openDataAnalysis()
{
    FileDialogOptions options;
    options.flags = FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    options.title = QStringLiteral("Select File");
    // Each filter is a description and its pattern, the pairs and their parts separated by bars.
    options.filter = QStringLiteral("Comma Separated Values File (*.csv)|*.csv|Text (*.txt)|*.txt");
    options.filterIndex = 1;
    options.defaultExt = QStringLiteral("*.txt");
    const FileDialogResult result = m_context.services.fileDialogs->openFile(options);
    // A cancelled dialog returns quietly; any other result without an accepted, non-empty path is
    // reported as an invalid file.
    if (result.cancelled())
        return;
    if (!result.accepted() || result.path.isEmpty()) {
        m_context.services.messageBox->show(QStringLiteral("Invalid Data File"), QStringLiteral("File Error"),
                                            MessageIcon::Critical);
        return;
    }
    // When the data file windows have not set the road, the chosen file is dropped silently.
    if (m_context.openDataFile)
        m_context.openDataFile(result.path);
}

void MainMenuWindow::openDownloadCenter()
{
    m_context.windows.load(WindowNames::DownloadCenter);
}

void MainMenuWindow::openAlloyWorksheet()
{
    m_context.windows.load(WindowNames::AlloyWorksheet);
}

void MainMenuWindow::openCouponWorksheet()
{
    m_context.windows.load(WindowNames::CouponWorksheet);
}

void MainMenuWindow::openProbeRegister()
{
    m_context.windows.show(WindowNames::ProbeRegister);
}

// The Exit button, the EXIT label and the window's close box all end here through close(); the
// chime sounds before the question.
void MainMenuWindow::closeEvent(QCloseEvent *event)
{
    playDing();
    const MessageAnswer answer = m_context.services.messageBox->show(QStringLiteral("Are You Sure You Want To Exit?"),
                                                                     QStringLiteral("Veldrin ZRT"),
                                                                     MessageIcon::Question, MessageButtons::YesNo);
    // Any answer but Yes keeps the window open.
    if (answer != MessageAnswer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // Accepted first, then the registry is told to end the whole program.
    m_context.windows.endProgram();
}

} // namespace zerith
