/*
 * Builds the platform line: "for " and the system's pretty name, or its kernel type when that name
 * is empty or "Unknown".
 */
#include "help/AboutLinks.h"

#include <QSysInfo>

namespace zerith {

QString platformLine()
{
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty() || name == QLatin1String("Unknown"))
        name = QSysInfo::kernelType();
    return QStringLiteral("for ") + name;
}

} // namespace zerith
