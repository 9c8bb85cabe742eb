#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zerith::test {

// A folder in which nothing can be created, changed or removed, whoever runs the test: for
// root, whom file permissions do not stop, a read-only file system (a small tmpfs mounted
// over the folder and made read-only); for anyone else, the folder's permission bits. The
// files given are put into it first. All is undone when it goes.
class ReadOnlyFolder final
{
public:
    ReadOnlyFolder(const QString &path, const QList<QPair<QString, QByteArray>> &files = {});
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // Why the folder could not be made read-only; empty when it is.
    const QString &failure() const { return m_failure; }

private:
    QString m_path;
    bool m_mounted = false;
    QString m_failure;
};

} // namespace zerith::test
