#pragma once

// The start-up window. Its load step sets the version label and the chart defaults; after
// four seconds, or at the first click or key press on any of its parts, it unloads itself
// and loads the main menu.

#include "frame/AppContext.h"
#include "platform/qt/WindowRegistry.h"

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace zerith {

struct ChartDefaults;

class SplashWindow final : public QWidget, public WindowLoadStep
{
    Q_OBJECT

public:
    // The splash sets what every chart of the run starts from.
    SplashWindow(AppContext &context, ChartDefaults &chartDefaults, QWidget *parent = nullptr);

    void runLoadStep() override;
    // Unloads the splash and loads the main menu (once, whatever triggers it).
    void showMainMenu();

    static constexpr int DisplayMilliseconds = 4000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppContext &m_context;
    ChartDefaults &m_chartDefaults;
    bool m_leaving = false;

    QFrame *m_frame = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_productName = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_platformLabel = nullptr;
    QLabel *m_copyrightLabel = nullptr;
    QTimer *m_closeTimer = nullptr;
};

} // namespace zerith
