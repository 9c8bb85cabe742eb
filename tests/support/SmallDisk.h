#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zerith::test {

// A real, tiny file system (a 64 KiB tmpfs unless told otherwise) mounted for the life of
// this object, so that a test can fill it and meet a full disk as a user would. Mounting needs the right to mount
// (CI runs as root); without it `mounted()` is false and `whyNot()` says why.
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes = 64);
    ~SmallDisk();

    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString filePath(const QString &name) const;

    // Fills the free space with a file of its own, all but `leaveFree` bytes (whole pages).
    void fill(qint64 leaveFree = 0);
    // Gives the filled space back.
    void empty();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

} // namespace zerith::test
