/*
 * Mounts a tmpfs of the given size over a temporary folder for the object's life. fill writes a
 * filler file until the file system refuses more, and empty deletes it. The destructor unmounts
 * before the temporary folder itself is removed.
 */
#include "support/SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace zerith::test {

namespace {
const QString Filler = QStringLiteral(".filler");
}

SmallDisk::SmallDisk(int kilobytes)
{
    const QByteArray where = QFile::encodeName(m_dir.path());
    // 64 kilobytes gives the mount option size=64k.
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + 'k';
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_whyNot = QStringLiteral("a tmpfs cannot be mounted here (") + QString::fromLocal8Bit(std::strerror(errno))
                   + QStringLiteral("); run the tests as root to meet a full disk");
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString SmallDisk::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

void SmallDisk::fill(qint64 leaveFree)
{
    QFile filler(filePath(Filler));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    // Unbuffered 512-byte writes run until one is cut short by the full disk. Single bytes then
    // take what is left, and the resize gives back leaveFree bytes.
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) { }
    // The last bytes too, one at a time.
    while (filler.write("f", 1) == 1) { }
    if (leaveFree > 0)
        filler.resize(qMax<qint64>(0, filler.size() - leaveFree));
}

void SmallDisk::empty()
{
    QFile::remove(filePath(Filler));
}

} // namespace zerith::test
