#pragma once

// The "&Help" menu that every window carries: "&Help" (F1) opens the help viewer at the
// window's own topic, "&About" (Ctrl+A) shows the about box. Neither blocks the window.
//
// A window adds it with one call, after its other menus:
//     const HelpMenu help = addHelpMenu(menuBar(), m_context, 11);
// and may keep help.helpAction and help.aboutAction to trigger them itself.

#include "frame/AppContext.h"

class QAction;
class QMenu;
class QMenuBar;

namespace zerith {

// A window that shows help topics. When it is already open and a window asks for help, it
// is brought to the front and told to show that window's topic.
class HelpTopicWindow
{
public:
    virtual ~HelpTopicWindow() = default;
    virtual void refreshHelpTopic(qint16 topic) = 0;
};

// How the menu is laid out: most windows list the two commands together; some have a
// separator between them.
enum class HelpMenuStyle { Plain, SeparatorBeforeAbout };

struct HelpMenu
{
    QMenu *menu = nullptr;
    QAction *helpAction = nullptr;
    QAction *aboutAction = nullptr;
};

HelpMenu addHelpMenu(QMenuBar *menuBar, AppContext &context, qint16 topic, HelpMenuStyle style = HelpMenuStyle::Plain);

// What the two commands do: show the help viewer at the topic (AppContext::showHelp); show the
// about box.
void showHelpTopic(AppContext &context, qint16 topic);
void showAbout(AppContext &context);

} // namespace zerith
