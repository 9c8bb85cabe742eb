/*
 * Shows a frameless, fixed-size splash window with a logo, product name, version, platform and
 * notice line. runLoadStep puts in the real version line, writes default chart state (automatic
 * scale on, series colour 0/0/255) and starts a single-shot timer. The timeout, a mouse press or
 * double-click on the window or any of its children (caught by an event filter), and any key press
 * all call ShowMainMenu. ShowMainMenu closes the splash and loads the main menu by name, and a
 * flag lets only the first of these calls act.
 */
#include "shell/frmSplash.h"

#include "Version.h"
#include "shell/AppState.h"
#include "shell/Artwork.h"
#include "shell/ProductInfo.h"
#include "shell/WindowNames.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zerith {

// Only builds the widgets; the timer is made here but not started, so the splash stays up until
// runLoadStep has been called.
frmSplash::frmSplash(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_context(context)
{
    setObjectName(WindowNames::Splash);
    setWindowTitle(QStringLiteral("Zerith"));
    // Strong focus lets the window take keyboard focus, which keyPressEvent needs before a key can
    // leave the splash.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(520, 300);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x2b, 0x3a, 0x4a));
    setPalette(background);

    fraMainFrame = new QFrame(this);
    fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    fraMainFrame->setFrameShape(QFrame::Box);
    fraMainFrame->setLineWidth(2);
    fraMainFrame->setStyleSheet(QStringLiteral("#fraMainFrame { background: #eef2f6; border: 2px solid #2b3a4a; }"));

    imgLogo = new QLabel(fraMainFrame);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(Artwork::logo(128));
    imgLogo->setAccessibleName(QStringLiteral("Zerith logo"));

    lblProductName = new QLabel(QStringLiteral("Zerith"), fraMainFrame);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    lblProductName->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 40pt; font-weight: bold; color: #1f3550;"));

    // This text shows only until runLoadStep replaces it with the line built from the version
    // numbers.
    lblVersion = new QLabel(QStringLiteral("Version 1.5"), fraMainFrame);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 12pt; font-weight: bold;"));

    // The system it really runs on, as the about box names it.
    lblPlatform = new QLabel(ProductInfo::platformLine(), fraMainFrame);
    lblPlatform->setObjectName(QStringLiteral("lblPlatform"));
    lblPlatform->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 11pt;"));

    lblCopyright = new QLabel(ProductInfo::NoticeLine, fraMainFrame);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 9pt;"));

    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(lblProductName);
    texts->addWidget(lblVersion);
    texts->addWidget(lblPlatform);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(imgLogo);
    top->addSpacing(24);
    top->addLayout(texts, 1);
    auto *frameLayout = new QVBoxLayout(fraMainFrame);
    frameLayout->setContentsMargins(24, 24, 24, 16);
    frameLayout->addLayout(top, 1);
    frameLayout->addWidget(lblCopyright, 0, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addWidget(fraMainFrame);

    // Each child gets the filter so that a press landing on it leads to ShowMainMenu whatever the
    // child itself would do with the press.
    for (QWidget *part : {static_cast<QWidget *>(fraMainFrame), static_cast<QWidget *>(imgLogo),
                          static_cast<QWidget *>(lblProductName), static_cast<QWidget *>(lblVersion),
                          static_cast<QWidget *>(lblPlatform), static_cast<QWidget *>(lblCopyright)})
        part->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(DisplayMilliseconds);
    // Single-shot, so the timeout fires once per start and never repeats.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::ShowMainMenu);
}

void frmSplash::runLoadStep()
{
    lblVersion->setText(ProductInfo::versionLine(VersionMajor, VersionMinor, VersionRevision));
    // These defaults are written into the shared state every time this step runs.
    m_context.state.AutoScale = true;
    m_context.state.SeriesRed = 0;
    m_context.state.SeriesGreen = 0;
    m_context.state.SeriesBlue = 255;
    Timer1->start();
    // Activating and focusing the window sends the next key press here.
    activateWindow();
    setFocus();
}

void frmSplash::ShowMainMenu()
{
    // The timer, a click and a key can all arrive before the window is gone; only the first
    // one opens the main menu.
    if (m_leaving)
        return;
    // Set before close and load, so that any event those calls deliver back to this window returns
    // at once.
    m_leaving = true;
    // Stopped so that a timeout does not arrive after a click or key has already left.
    Timer1->stop();
    close();
    m_context.windows.load(WindowNames::MainMenu);
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        ShowMainMenu();
        // Returning true consumes the press, so the child does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::mousePressEvent(QMouseEvent *)
{
    ShowMainMenu();
}

void frmSplash::mouseDoubleClickEvent(QMouseEvent *)
{
    ShowMainMenu();
}

void frmSplash::keyPressEvent(QKeyEvent *)
{
    // Any key leaves, a modifier key pressed alone included.
    ShowMainMenu();
}

} // namespace zerith
