#pragma once

#include <QtGlobal>

#include <array>

namespace zerith {

// Colours are 24-bit values with red in the low byte (0x00BBGGRR).
inline constexpr quint32 MenuDarkRed = 192;
inline constexpr quint32 MenuWhite = 16777215;

// The highlight of the main menu's labels as the pointer moves over them. The labels show
// which choice the pointer is on; the sound plays once each time the pointer enters an
// item, not on every movement inside it.
class MenuHighlight final
{
public:
    enum Choice { DataAnalysis, DownloadCenter, AlloyWorksheet, CouponWorksheet, ProbeRegister, ChoiceCount };

    struct Colours
    {
        std::array<quint32, ChoiceCount> choiceText {MenuDarkRed, MenuDarkRed, MenuDarkRed, MenuDarkRed, MenuDarkRed};
        quint32 exitBack = MenuDarkRed;
        quint32 exitText = MenuWhite;
        bool operator==(const Colours &) const = default;
    };

    const Colours &colours() const { return m_colours; }

    // Pointer over a choice's picture or caption label. Returns true when the pointer has
    // just entered it: the labels were reset, the caption turned white and the sound is due.
    bool pointerOverChoice(Choice choice);
    // Pointer over the EXIT label; true when it has just entered it.
    bool pointerOverExit();
    // Every label back to its normal colours (the pointer is over the bare window).
    void reset();

private:
    Colours m_colours;
};

} // namespace zerith
