#include "frame/SplashWindow.h"

#include "Version.h"
#include "frame/ChartDefaults.h"
#include "frame/Artwork.h"
#include "base/ProductInfo.h"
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
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(520, 300);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x2b, 0x3a, 0x4a));
    setPalette(background);

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    frame->setStyleSheet(QStringLiteral("#frame { background: #eef2f6; border: 2px solid #2b3a4a; }"));

    logo = new QLabel(frame);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(Artwork::logo(128));
    logo->setAccessibleName(QStringLiteral("Zerith logo"));

    productName = new QLabel(QStringLiteral("Zerith"), frame);
    productName->setObjectName(QStringLiteral("productName"));
    productName->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 40pt; font-weight: bold; color: #1f3550;"));

    versionLabel = new QLabel(QStringLiteral("Version 1.5"), frame);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 12pt; font-weight: bold;"));

    // The system it really runs on, as the about box names it.
    platformLabel = new QLabel(ProductInfo::platformLine(), frame);
    platformLabel->setObjectName(QStringLiteral("platformLabel"));
    platformLabel->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 11pt;"));

    copyrightLabel = new QLabel(ProductInfo::NoticeLine, frame);
    copyrightLabel->setObjectName(QStringLiteral("copyrightLabel"));
    copyrightLabel->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 9pt;"));

    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(productName);
    texts->addWidget(versionLabel);
    texts->addWidget(platformLabel);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(logo);
    top->addSpacing(24);
    top->addLayout(texts, 1);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(24, 24, 24, 16);
    frameLayout->addLayout(top, 1);
    frameLayout->addWidget(copyrightLabel, 0, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addWidget(frame);

    for (QWidget *part : {static_cast<QWidget *>(frame), static_cast<QWidget *>(logo),
                          static_cast<QWidget *>(productName), static_cast<QWidget *>(versionLabel),
                          static_cast<QWidget *>(platformLabel), static_cast<QWidget *>(copyrightLabel)})
        part->installEventFilter(this);

    closeTimer = new QTimer(this);
    closeTimer->setObjectName(QStringLiteral("closeTimer"));
    closeTimer->setInterval(DisplayMilliseconds);
    closeTimer->setSingleShot(true);
    connect(closeTimer, &QTimer::timeout, this, &SplashWindow::showMainMenu);
}

void SplashWindow::runLoadStep()
{
    versionLabel->setText(ProductInfo::versionLine(VersionMajor, VersionMinor, VersionRevision));
    m_chartDefaults.autoScale = true;
    m_chartDefaults.seriesColour = ChartDefaults::Blue;
    closeTimer->start();
    activateWindow();
    setFocus();
}

void SplashWindow::showMainMenu()
{
    // The timer, a click and a key can all arrive before the window is gone; only the first
    // one opens the main menu.
    if (m_leaving)
        return;
    m_leaving = true;
    closeTimer->stop();
    close();
    m_context.windows.load(WindowNames::MainMenu);
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        showMainMenu();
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
