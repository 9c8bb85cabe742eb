#pragma once

#include <QIcon>
#include <QPixmap>

namespace zerith::Artwork {

// The program's logo, drawn at the given size.
QPixmap logo(int size);
// The program's icon, which every window and dialog of it carries.
QIcon programIcon();
// The maker's logo, 370 x 90 pixels.
QPixmap makerLogo();
// The pictures of the main menu's five choices.
QIcon chartsIcon();
QIcon downloadIcon();
QIcon alloyIcon();
QIcon couponIcon();
QIcon registerIcon();

} // namespace zerith::Artwork
