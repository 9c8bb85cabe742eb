#pragma once

#include <QString>

// Names the program shows about itself.
namespace zerith::ProductInfo {
inline const QString ProductName = QStringLiteral("Zerith");
inline const QString CompanyName = QStringLiteral("Veldrin Company");
// The notice line of the splash and of the printouts.
inline const QString NoticeLine = QStringLiteral("Copyright \u00a9 Veldrin Company. All rights reserved.");
} // namespace zerith::ProductInfo
