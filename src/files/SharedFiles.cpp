#include "files/SharedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zerith {

namespace {

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

QStringList sharedDataFolders()
{
    // The program's folder, also for a command-line program that runs without an application.
    const QString programFolder = QCoreApplication::instance()
                                      ? QCoreApplication::applicationDirPath()
                                      : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (programFolder.isEmpty())
        return {};
    QStringList folders {QDir::cleanPath(programFolder + u'/' + QStringLiteral(ZERITH_DATA_FROM_PROGRAM))};
    // Only a program that still lies where the build put it uses the project's resources; an
    // installed one never reaches back into the tree it was built from.
    const QFileInfo buildFolder(QStringLiteral(ZERITH_BUILD_PROGRAM_DIR));
    if (buildFolder.exists() && buildFolder.canonicalFilePath() == QFileInfo(programFolder).canonicalFilePath())
        folders << QStringLiteral(ZERITH_BUILD_RESOURCES);
    return folders;
}

QString locateSharedFile(const QString &name, const QStringList &folders)
{
    if (isFile(name))
        return name;
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (isFile(path))
            return path;
    }
    return QString();
}

} // namespace zerith
