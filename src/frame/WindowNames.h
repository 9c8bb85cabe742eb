/*
 * Holds the fixed names under which windows are registered and loaded: a window sets its object
 * name to its entry, and the splash, for example, loads WindowNames::MainMenu by this string.
 * Being inline variables, each name is one shared object across every file that includes this
 * header.
 */
#pragma once

#include <QString>

// The names under which windows are registered and loaded.
namespace zerith::WindowNames {
inline const QString Splash = QStringLiteral("SplashWindow");
inline const QString MainMenu = QStringLiteral("MainMenuWindow");
inline const QString Loader = QStringLiteral("LoaderWindow");
inline const QString DataTable = QStringLiteral("DataTableWindow");
inline const QString DownloadCenter = QStringLiteral("DownloadWindow");
inline const QString Chart = QStringLiteral("ChartWindow");
inline const QString ChartSetup = QStringLiteral("ChartSetupDialog");
inline const QString AlloyWorksheet = QStringLiteral("AlloyWindow");
inline const QString CouponWorksheet = QStringLiteral("CouponWindow");
inline const QString Help = QStringLiteral("HelpWindow");
inline const QString About = QStringLiteral("AboutBox");
inline const QString ProbeRegister = QStringLiteral("RegisterWindow");
} // namespace zerith::WindowNames
