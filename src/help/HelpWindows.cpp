#include "help/HelpWindows.h"

#include "frame/HelpMenu.h"
#include "frame/WindowNames.h"
#include "help/AboutBox.h"
#include "help/HelpWindow.h"
#include "platform/qt/WindowRegistry.h"

#include <memory>

namespace zerith {

void registerHelpWindows(AppContext &context)
{
    // The topic a viewer that opens shows first: the one its opener asked for. (The viewer
    // keeps its own topic from then on.)
    auto opening = std::make_shared<qint16>(qint16(0));
    context.windows.registerWindow(WindowNames::Help,
                                   [&context, opening] { return new HelpWindow(context, *opening); });
    context.showHelp = [&context, opening](qint16 topic) {
        *opening = topic;
        const bool wasOpen = context.windows.isLoaded(WindowNames::Help);
        QWidget *viewer = context.windows.show(WindowNames::Help);
        if (auto *topics = dynamic_cast<HelpTopicWindow *>(viewer); topics && wasOpen)
            topics->refreshHelpTopic(topic);
    };
    context.windows.registerWindow(WindowNames::About, [&context] { return new AboutBox(context); });
}

} // namespace zerith
