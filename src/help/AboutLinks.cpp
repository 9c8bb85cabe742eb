#include "help/AboutLinks.h"

#include <QSysInfo>

namespace zerith {

void AboutLinks::pointerOverLink(Link link)
{
    for (int other = 0; other < LinkCount; ++other) {
        quint32 &colour = m_colours[std::size_t(other)];
        if (other == link) {
            if (colour == LinkNavy)
                colour = LinkDarkRed;
        } else if (colour == LinkDarkRed) {
            colour = LinkNavy;
        }
    }
}

void AboutLinks::ResetLinkColors()
{
    for (quint32 &colour : m_colours) {
        if (colour == LinkDarkRed)
            colour = LinkNavy;
    }
}

QString platformLine()
{
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty() || name == QLatin1String("Unknown"))
        name = QSysInfo::kernelType();
    return QStringLiteral("for ") + name;
}

} // namespace zerith
