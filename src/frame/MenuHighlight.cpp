/*
 * Tracks the one lit item: entering an item resets every label and lights only it, while a repeat
 * call for the lit item changes nothing and returns false, so the chime plays once.
 */
#include "frame/MenuHighlight.h"

namespace zerith {

bool MenuHighlight::pointerOverChoice(Choice choice)
{
    if (m_colours.choiceText[choice] == MenuWhite)
        return false;
    reset();
    m_colours.choiceText[choice] = MenuWhite;
    return true;
}

bool MenuHighlight::pointerOverExit()
{
    if (m_colours.exitBack == MenuWhite)
        return false;
    reset();
    m_colours.exitBack = MenuWhite;
    m_colours.exitText = MenuDarkRed;
    return true;
}

void MenuHighlight::reset()
{
    m_colours = Colours {};
}

} // namespace zerith
