/*
 * Draws the program's pictures from SVGs in the Qt resources: logos are rendered onto transparent
 * pixmaps of a fixed size, while icons keep the SVG so Qt draws them at each size asked.
 */
#include "frame/Artwork.h"

#include <QPainter>
#include <QSvgRenderer>

namespace zerith::Artwork {

QPixmap logo(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels; clearing it keeps any part the drawing leaves uncovered
    // transparent.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/logo.svg"));
    QPainter painter(&pixmap);
    // Rendered with no bounds given, the drawing fills the whole pixmap.
    renderer.render(&painter);
    return pixmap;
}

QPixmap makerLogo()
{
    QPixmap pixmap(370, 90);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/maker-logo.svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/logo.svg"));
}

QIcon chartsIcon()
{
    return QIcon(QStringLiteral(":/icons/charts.svg"));
}
QIcon downloadIcon()
{
    return QIcon(QStringLiteral(":/icons/download.svg"));
}
QIcon alloyIcon()
{
    return QIcon(QStringLiteral(":/icons/alloy.svg"));
}
QIcon couponIcon()
{
    return QIcon(QStringLiteral(":/icons/coupon.svg"));
}
QIcon registerIcon()
{
    return QIcon(QStringLiteral(":/icons/register.svg"));
}

} // namespace zerith::Artwork
