/*
 * Builds the Help menu each window carries and holds its two commands; both reach their windows
 * through the context, Help by AppContext::showHelp when the help windows have set it.
 */
#include "frame/HelpMenu.h"

#include "frame/WindowNames.h"
#include "platform/qt/MenuActions.h"
#include "platform/qt/WindowRegistry.h"

#include <QMenuBar>

namespace zerith {

HelpMenu addHelpMenu(QMenuBar *menuBar, AppContext &context, qint16 topic, HelpMenuStyle style)
{
    HelpMenu help;
    help.menu = menuBar->addMenu(QStringLiteral("&Help"));
    help.menu->setObjectName(QStringLiteral("helpMenu"));
    // The action keeps a reference to context, which must outlive the menu bar; the topic is
    // copied into it, so each window keeps its own.
    help.helpAction = addMenuAction(help.menu, "helpAction", QStringLiteral("&Help"), QKeySequence(Qt::Key_F1), menuBar,
                                    [&context, topic] { showHelpTopic(context, topic); });
    if (style == HelpMenuStyle::SeparatorBeforeAbout)
        help.menu->addSeparator();
    help.aboutAction = addMenuAction(help.menu, "aboutAction", QStringLiteral("&About"),
                                     QKeySequence(Qt::CTRL | Qt::Key_A), menuBar, [&context] { showAbout(context); });
    return help;
}

void showHelpTopic(AppContext &context, qint16 topic)
{
    // Without that road the viewer is opened by name and the topic is not passed on.
    if (context.showHelp)
        context.showHelp(topic);
    else
        context.windows.show(WindowNames::Help);
}

void showAbout(AppContext &context)
{
    context.windows.show(WindowNames::About);
}

} // namespace zerith
