#pragma once

// The about box's logic without its window: the three links and how their colours follow
// the pointer, and the lines that name the program's version and platform.

#include <QString>
#include <QtGlobal>

namespace zerith {

// Colours are 24-bit values with red in the low byte (0x00BBGGRR).
inline constexpr quint32 LinkNavy = 128u << 16;
inline constexpr quint32 LinkDarkRed = 192;

class AboutLinks final
{
public:
    // updatesLink, emailLink and webLink of the box.
    enum Link { Updates, EMail, WebSite, LinkCount };

    // At most one link is lit (dark red); the others are navy.
    quint32 colour(Link link) const { return link == m_lit ? LinkDarkRed : LinkNavy; }

    // The pointer is over a link: it lights up, and a lit other link goes back to normal.
    void pointerOverLink(Link link) { m_lit = link; }
    // The pointer is over anything else: every lit link goes back to normal.
    void resetLinkColors() { m_lit = LinkCount; }

private:
    Link m_lit = LinkCount; // LinkCount: none
};

} // namespace zerith
