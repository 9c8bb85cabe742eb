// Entry of every test program: Qt in the offscreen platform (no display needed), then the
// tests.

#include <gtest/gtest.h>

#ifdef ZERITH_WITH_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Dates in the system's short form are month first in the tests, whatever the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The user's own data folder (the default probe register) is never touched: each test
    // program has one of its own, removed at its end.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
