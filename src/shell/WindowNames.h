/*
 * The names windows are registered and loaded under; a window sets its object name to its own
 * entry, as the splash does with Splash, and another window is opened by passing an entry to the
 * registry's load, as the splash does with MainMenu.
 */
#pragma once

#include <QString>

// The names under which windows are registered and loaded.
namespace zerith::WindowNames {
inline const QString Splash = QStringLiteral("frmSplash");
inline const QString MainMenu = QStringLiteral("frmSelection");
inline const QString Loader = QStringLiteral("frmPBar");
inline const QString DataTable = QStringLiteral("frmGrid");
inline const QString DownloadCenter = QStringLiteral("frmDownload");
inline const QString Chart = QStringLiteral("FrmChart");
inline const QString ChartSetup = QStringLiteral("frmChartNotes");
inline const QString AlloyWorksheet = QStringLiteral("FrmElecCal");
inline const QString CouponWorksheet = QStringLiteral("FrmCorCal");
inline const QString Help = QStringLiteral("frmHelp");
inline const QString About = QStringLiteral("frmAbout");
} // namespace zerith::WindowNames
