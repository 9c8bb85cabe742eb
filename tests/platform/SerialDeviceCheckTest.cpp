// What stands in the way of a serial port, found on real devices and files: a device that is
// not there, a link that points nowhere, no serial device, a device another program holds
// open, and one the user may not use.

#include "platform/serial/SerialDeviceCheck.h"
#include "support/PtyPair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace zerith;
using namespace zerith::test;

namespace {

bool holdsOpen(qint64 pid, const QString &device)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == device)
            return true;
    return false;
}

} // namespace

TEST(SerialDeviceCheck, SaysWhatStandsInTheWay)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("ttyNOPE"));
    const QString link = dir.filePath(QStringLiteral("COM9"));
    ASSERT_TRUE(QFile::link(missing, link));
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    const struct
    {
        QString device;
        SerialOpenError error;
        QString cause;
    } cases[] = {
        {missing, SerialOpenError::NoSuchPort,
         QStringLiteral("There is no device ") + missing + QStringLiteral(" on this computer.")},
        {link, SerialOpenError::NoSuchPort,
         QStringLiteral("COM9 leads to ") + missing
             + QStringLiteral(
                 ", which is not there: the adapter may be unplugged, or the link may point to the wrong device.")},
        {file, SerialOpenError::CannotOpen, file + QStringLiteral(" is not a serial device.")},
        {QStringLiteral("/dev/null"), SerialOpenError::CannotOpen, QStringLiteral("/dev/null is not a serial device.")},
        {dir.path(), SerialOpenError::CannotOpen, dir.path() + QStringLiteral(" is not a serial device.")},
    };
    for (const auto &c : cases) {
        const SerialDeviceCheck::Problem found = SerialDeviceCheck::problem(c.device);
        EXPECT_EQ(found.error, c.error) << c.device.toStdString();
        EXPECT_EQ(found.cause, c.cause) << c.device.toStdString();
    }
}

TEST(SerialDeviceCheck, AnotherProgramReadingTheDeviceIsNamedButNotThePseudoTerminalsOwnSide)
{
    QTemporaryDir dir;
    PtyPair cable(dir.path());
    ASSERT_TRUE(cable.ready()) << "socat could not make a pseudo-terminal pair";
    const QString device = QFileInfo(cable.portEnd()).canonicalFilePath();
    // socat holds both sides of its terminal open: that is no other user.
    EXPECT_TRUE(SerialDeviceCheck::holders(device).isEmpty());
    EXPECT_EQ(SerialDeviceCheck::problem(cable.portEnd()).error, SerialOpenError::None);

    QProcess reader;
    reader.start(QStringLiteral("cat"), {cable.portEnd()});
    ASSERT_TRUE(reader.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsOpen(reader.processId(), device); }, 5000));
    const QList<SerialDeviceCheck::Holder> found = SerialDeviceCheck::holders(device);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].pid, reader.processId());
    EXPECT_EQ(found[0].program, QStringLiteral("cat"));
    const SerialDeviceCheck::Problem problem = SerialDeviceCheck::problem(cable.portEnd());
    EXPECT_EQ(problem.error, SerialOpenError::CannotOpen);
    EXPECT_EQ(problem.cause, device
                                 + QStringLiteral(" is in use by cat (process %1). Close that program and try again.")
                                       .arg(reader.processId()));
    reader.kill();
    reader.waitForFinished();
    EXPECT_EQ(SerialDeviceCheck::problem(cable.portEnd()).error, SerialOpenError::None);
}

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// In a process that has given up root for the user "nobody": the cause for a serial device
// of the group "dialout" that only its group may use. Exit 0 when it names group and fix.
[[noreturn]] void checkAsNobody(const QString &node)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        std::_Exit(3);
    const SerialDeviceCheck::Problem problem = SerialDeviceCheck::problem(node);
    const bool named
        = problem.error == SerialOpenError::CannotOpen
          && problem.cause
                 == QStringLiteral("You may not use %1: it belongs to the group \"dialout\". Add your user to that "
                                   "group (for example: sudo usermod -aG dialout nobody) and log in again.")
                        .arg(node);
    std::_Exit(named ? 0 : 1);
}

} // namespace

TEST(SerialDeviceCheck, ADeviceTheUserMayNotUseNamesItsGroupAndTheFix)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node and giving up root for another user needs root";
    const group *dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr) << "no dialout group";
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                      | QFileDevice::ExeOther));
    // The node of the machine's first serial port, under a name of our own.
    const QString node = dir.filePath(QStringLiteral("ttyS0"));
    const QByteArray path = QFile::encodeName(node);
    ASSERT_EQ(::mknod(path.constData(), S_IFCHR | 0660, makedev(4, 64)), 0);
    ASSERT_EQ(::chown(path.constData(), 0, dialout->gr_gid), 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkAsNobody(node), ::testing::ExitedWithCode(0), "");
}
#endif
