#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace zerith::test {

// A fresh temporary folder made the working folder for as long as this lives; files the
// program writes without a folder (TempData.txt, LastCapture.txt, Settings.ini) land there.
class WorkingFolder
{
public:
    WorkingFolder()
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
    }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

} // namespace zerith::test
