#pragma once

#include <QString>
#include <QSysInfo>

// Names the program shows about itself.
namespace zerith::ProductInfo {
inline const QString ProductName = QStringLiteral("Zerith");
inline const QString CompanyName = QStringLiteral("Veldrin Company");
// The notice line of the splash and of the printouts.
inline const QString NoticeLine = QStringLiteral("Copyright \u00a9 Veldrin Company. All rights reserved.");

// "Version " and the three version numbers joined by ".", as the splash and the about box
// show it.
inline QString versionLine(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

// "for " and the name of the operating system the program runs on, as the splash and the
// about box show it ("for Debian GNU/Linux 12 (bookworm)").
inline QString platformLine()
{
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty() || name == QLatin1String("Unknown"))
        name = QSysInfo::kernelType();
    return QStringLiteral("for ") + name;
}
} // namespace zerith::ProductInfo
