/*
 * Builds the start-up window: a fixed 520 by 300 frameless splash whose framed panel holds the
 * logo, product name, version, platform and notice lines. The constructor only lays out the
 * widgets and prepares a single-shot timer. runLoadStep fills in the real version line, sets the
 * shared chart defaults and starts that timer. The timeout, a mouse press or double click on the
 * window or any of its parts, or a key press all lead to showMainMenu, which acts once, closes the
 * splash and loads the main menu through the context's windows.
 */
#include "frame/SplashWindow.h"

#include "Version.h"
#include "base/ProductInfo.h"
#include "frame/Artwork.h"
#include "frame/ChartDefaults.h"
#include "frame/WindowNames.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zerith {

SplashWindow::SplashWindow(AppContext &context, ChartDefaults &chartDefaults, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_context(context)
    , m_chartDefaults(chartDefaults)
{
    setObjectName(WindowNames::Splash);
    setWindowTitle(QStringLiteral("Zerith"));
    // Strong focus lets the splash take the keyboard focus that runLoadStep gives it, so a key
    // press reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(520, 300);
    // Auto-fill paints the palette's window colour, which shows as a border around the framed
    // panel through the 10-pixel outer margin set below.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x2b, 0x3a, 0x4a));
    setPalette(background);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setLineWidth(2);
    m_frame->setStyleSheet(QStringLiteral("#frame { background: #eef2f6; border: 2px solid #2b3a4a; }"));

    m_logo = new QLabel(m_frame);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setPixmap(Artwork::logo(128));
    m_logo->setAccessibleName(QStringLiteral("Zerith logo"));

    m_productName = new QLabel(QStringLiteral("Zerith"), m_frame);
    m_productName->setObjectName(QStringLiteral("productName"));
    m_productName->setStyleSheet(
        QStringLiteral("font-family: Arial; font-size: 40pt; font-weight: bold; color: #1f3550;"));

    // Placeholder text; runLoadStep replaces it with the line built from the build's version
    // numbers.
    m_versionLabel = new QLabel(QStringLiteral("Version 1.5"), m_frame);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 12pt; font-weight: bold;"));

    // The system it really runs on, as the about box names it.
    m_platformLabel = new QLabel(ProductInfo::platformLine(), m_frame);
    m_platformLabel->setObjectName(QStringLiteral("platformLabel"));
    m_platformLabel->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 11pt;"));

    m_copyrightLabel = new QLabel(ProductInfo::NoticeLine, m_frame);
    m_copyrightLabel->setObjectName(QStringLiteral("copyrightLabel"));
    m_copyrightLabel->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 9pt;"));

    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(m_productName);
    texts->addWidget(m_versionLabel);
    texts->addWidget(m_platformLabel);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_logo);
    top->addSpacing(24);
    top->addLayout(texts, 1);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(24, 24, 24, 16);
    frameLayout->addLayout(top, 1);
    frameLayout->addWidget(m_copyrightLabel, 0, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addWidget(m_frame);

    // A press or double click on the frame or any label is seen first by eventFilter; presses on
    // the outer margin reach mousePressEvent instead.
    for (QWidget *part : {static_cast<QWidget *>(m_frame), static_cast<QWidget *>(m_logo),
                          static_cast<QWidget *>(m_productName), static_cast<QWidget *>(m_versionLabel),
                          static_cast<QWidget *>(m_platformLabel), static_cast<QWidget *>(m_copyrightLabel)})
        part->installEventFilter(this);

    // Only configured here: runLoadStep starts it, so the 4000 ms count begins when the load step
    // runs, not at construction.
    m_closeTimer = new QTimer(this);
    m_closeTimer->setObjectName(QStringLiteral("closeTimer"));
    m_closeTimer->setInterval(DisplayMilliseconds);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &SplashWindow::showMainMenu);
}

void SplashWindow::runLoadStep()
{
    m_versionLabel->setText(ProductInfo::versionLine(VersionMajor, VersionMinor, VersionRevision));
    m_chartDefaults.autoScale = true;
    m_chartDefaults.seriesColour = ChartDefaults::Blue;
    m_closeTimer->start();
    activateWindow();
    setFocus();
}

void SplashWindow::showMainMenu()
{
    // The timer, a click and a key can all arrive before the window is gone; only the first
    // one opens the main menu.
    if (m_leaving)
        return;
    // Set before anything else, so a trigger arriving while the window closes returns at the check
    // above.
    m_leaving = true;
    // Keeps a pending timeout from firing after a click or key has already left.
    m_closeTimer->stop();
    close();
    m_context.windows.load(WindowNames::MainMenu);
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        showMainMenu();
        // Returning true consumes the press so the watched child does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::mousePressEvent(QMouseEvent *)
{
    showMainMenu();
}

void SplashWindow::mouseDoubleClickEvent(QMouseEvent *)
{
    showMainMenu();
}

void SplashWindow::keyPressEvent(QKeyEvent *)
{
    showMainMenu();
}

} // namespace zerith
