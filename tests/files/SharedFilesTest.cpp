/*
 * Checks how a shared file such as a sound or help file is found by name. The working folder is
 * tried first, then each data folder in the order given, and a folder that bears the file's name
 * never counts as the file.
 */
#include "files/SharedFiles.h"
#include "support/TestFiles.h"
#include "support/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

TEST(SharedFiles, TheWorkingFolderComesFirstThenEachDataFolderInTurn)
{
    WorkingFolder work;
    QTemporaryDir installed;
    QTemporaryDir resources;
    const QStringList folders {installed.path(), resources.path()};
    const QString name = QStringLiteral("DING.WAV");

    // Nothing exists yet, so the search comes back empty; each file written below sits in a folder
    // earlier in the order and takes over the result.
    EXPECT_EQ(locateSharedFile(name, folders), QString());
    writeAll(resources.filePath(name), "build");
    EXPECT_EQ(locateSharedFile(name, folders), resources.filePath(name));
    writeAll(installed.filePath(name), "installed");
    EXPECT_EQ(locateSharedFile(name, folders), installed.filePath(name));
    writeAll(work.filePath(name), "here");
    EXPECT_EQ(locateSharedFile(name, folders), name); // relative: the working folder's own

    // A folder of that name is not the file; the search goes on past it.
    QFile::remove(work.filePath(name));
    QDir(work.path()).mkdir(name);
    QFile::remove(installed.filePath(name));
    QDir(installed.path()).mkdir(name);
    // The working folder and the installed folder now hold only folders named DING.WAV, so the
    // search falls through to the copy in resources.
    EXPECT_EQ(locateSharedFile(name, folders), resources.filePath(name));
    // With no data folders only the working folder is searched, and it holds a folder of that
    // name, so nothing is found.
    EXPECT_EQ(locateSharedFile(name, {}), QString());
}

TEST(SharedFiles, AProgramInTheBuildTreeFindsTheProjectsResources)
{
    // This test program lies where the build puts programs, beside no installation.
    const QStringList folders = sharedDataFolders();
    // Two folders are expected: first the installation's share/zerith path, then the build's
    // resources folder.
    ASSERT_EQ(folders.size(), 2);
    EXPECT_TRUE(folders[0].endsWith(QLatin1String("/share/zerith"))) << folders[0].toStdString();
    EXPECT_EQ(QFileInfo(folders[1]).canonicalFilePath(),
              QFileInfo(QStringLiteral(ZERITH_RESOURCES)).canonicalFilePath());

    WorkingFolder work;
    for (const char *name : {"DING.WAV", "help.rtf", "logo.svg"}) {
        const QString found = locateSharedFile(QString::fromLatin1(name));
        // Paths are compared canonically because the found path and ZERITH_RESOURCES may spell the
        // same file differently.
        EXPECT_EQ(
            QFileInfo(found).canonicalFilePath(),
            QFileInfo(QDir(QStringLiteral(ZERITH_RESOURCES)).filePath(QString::fromLatin1(name))).canonicalFilePath())
            << name;
    }
}
