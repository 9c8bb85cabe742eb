// Who may read what the register writes, and what a backup leaves behind: a new register and
// the program's data folder, and a backup, are no more open than the user's umask and the
// register they copy; a backup killed on its way leaves nothing once the next one has run;
// a backup is never written onto a fifo or a device.

#include "register/ProbeRegister.h"
#include "register/RegisterFiles.h"
#include "register/RegisterLocation.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace zerith;
using namespace zerith::test;

namespace {

const QString Cli = QStringLiteral(ZERITH_CLI);

RegisterLocation fileRegister(const QString &path)
{
    RegisterLocation location;
    location.path = path;
    return location;
}

mode_t modeOf(const QString &path)
{
    struct stat state = {};
    ::lstat(QFile::encodeName(path).constData(), &state);
    return state.st_mode;
}

// The process's umask, set for the life of the object.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_before(::umask(mask))
    {
    }
    ~Umask() { ::umask(m_before); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_before;
};

// The names in a folder, hidden ones too.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Whether the process is writing a backup into `folder`: it holds a file there (the unnamed
// one the backup is written into shows as "FOLDER/#123 (deleted)").
bool backupUnderWay(qint64 pid, const QString &folder)
{
    const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd/";
    const QByteArray inFolder = QFile::encodeName(folder) + '/';
    DIR *listing = ::opendir(fds.constData());
    if (listing == nullptr)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(listing)) {
        char target[4096];
        const ssize_t size = ::readlink((fds + entry->d_name).constData(), target, sizeof target);
        found = found || (size > 0 && QByteArray(target, size).startsWith(inFolder));
    }
    ::closedir(listing);
    return found;
}

struct CliOutcome
{
    int code = -1;
    QString err;
};

CliOutcome cli(const QStringList &arguments)
{
    QProcess process;
    process.start(Cli, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

class RegisterBackupTest : public ::testing::Test
{
protected:
    // A register with the downloads of two probes over `days` days.
    QString makeRegister(const QString &name, int days)
    {
        const QString path = dir.filePath(name);
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(path));
        EXPECT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
        for (int from = 0; opened.ok() && from < days; from += 4000)
            EXPECT_TRUE(
                (*opened)
                    ->importFile(writeDataFile(
                        dir.filePath(QStringLiteral("d%1.txt").arg(from)),
                        {block(QStringLiteral("TANK-01"), QDate(1990, 1, 1).addDays(from), std::min(4000, days - from)),
                         block(QStringLiteral("TANK-02"), QDate(1990, 1, 1).addDays(from),
                               std::min(4000, days - from))}))
                    .ok());
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

// The data folder a new user's register goes into is made 0700 (as the XDG rules ask), the
// register follows the umask, and a backup has the register's mode less what the umask
// takes away: a private register's backup is as private.
TEST_F(RegisterBackupTest, TheDataFolderARegisterAndItsBackupAreNoMoreOpenThanTheUmaskAndTheRegister)
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    {
        const Umask mask(022);
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(defaultRegisterPath()));
        EXPECT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
    }
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("data/zerith"))) & 07777, 0700u);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("data/zerith/register.sqlite"))) & 07777, 0644u);

    const QString registerPath = makeRegister(QStringLiteral("register.sqlite"), 40);
    const struct
    {
        mode_t registerMode, umask, backupMode;
    } cases[] = {{0600, 022, 0600}, {0640, 022, 0640}, {0644, 077, 0600}, {0664, 022, 0644}, {0664, 002, 0664}};
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("register %1, umask %2").arg(c.registerMode, 4, 8).arg(c.umask, 3, 8).toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(registerPath).constData(), c.registerMode), 0);
        const Umask mask(c.umask);
        const QString backup = dir.filePath(QStringLiteral("backup.sqlite"));
        // A first backup, and one that replaces it.
        for (int round = 0; round < 2; ++round) {
            const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(registerPath));
            ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
            ASSERT_TRUE((*opened)->backup(backup).ok());
            EXPECT_EQ(modeOf(backup) & 07777, c.backupMode) << "round " << round;
        }
        QFile::remove(backup);
    }
}

// zerith-cli killed (SIGKILL) while it writes a backup: the folder holds nothing new (the copy
// is written into a file without a name until it is whole), and the next backup is whole.
TEST_F(RegisterBackupTest, ABackupKilledOnItsWayLeavesNothingBehind)
{
    const QString registerPath = makeRegister(QStringLiteral("register.sqlite"), 40000);
    const QString folder = dir.filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString backup = folder + QStringLiteral("/backup.sqlite");
    int killedOnItsWay = 0;
    for (int round = 0; round < 6; ++round) {
        const QStringList before = namesIn(folder);
        QProcess process;
        process.start(Cli, {QStringLiteral("register"), QStringLiteral("backup"), backup, QStringLiteral("--register"),
                            registerPath});
        ASSERT_TRUE(process.waitForStarted());
        // Killed as soon as it writes into the folder, or a little later.
        const QDeadlineTimer deadline(30000);
        while (!process.waitForFinished(0) && !backupUnderWay(process.processId(), folder) && !deadline.hasExpired())
            QThread::usleep(50);
        QThread::usleep(round * 2000);
        const qint64 pid = process.processId(); // 0 once it has ended
        const bool underWay = pid > 0 && backupUnderWay(pid, folder);
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        process.waitForFinished();
        killedOnItsWay += underWay ? 1 : 0;
        const QStringList after = namesIn(folder);
        EXPECT_TRUE(after == before || after == QStringList {QStringLiteral("backup.sqlite")})
            << "round " << round << ": " << after.join(u' ').toStdString();
    }
    EXPECT_GT(killedOnItsWay, 0) << "no kill came while a backup was being written";

    const CliOutcome done = cli(
        {QStringLiteral("register"), QStringLiteral("backup"), backup, QStringLiteral("--register"), registerPath});
    EXPECT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_EQ(namesIn(folder), QStringList {QStringLiteral("backup.sqlite")});
    const Result<std::unique_ptr<ProbeRegister>> opened
        = ProbeRegister::open(fileRegister(backup), ProbeRegister::Opening::ExistingOnly);
    ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
    EXPECT_EQ((*opened)->history(QStringLiteral("TANK-02"))->size(), 40000);
}

// A backup is a database, which only a plain file holds: onto a fifo or a device it is
// refused, saying why, and the fifo or the device stays as it was.
TEST_F(RegisterBackupTest, ABackupOntoAFifoOrADeviceIsRefused)
{
    const QString registerPath = makeRegister(QStringLiteral("register.sqlite"), 40);
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString device = dir.filePath(QStringLiteral("null"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    // The system's null device, made here (root may make device files; CI runs as root).
    ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0) << "needs root";
    const QStringList before = namesIn(dir.path());
    for (const QString &target : {fifo, device}) {
        const CliOutcome refused = cli(
            {QStringLiteral("register"), QStringLiteral("backup"), target, QStringLiteral("--register"), registerPath});
        EXPECT_EQ(refused.code, 1) << target.toStdString();
        EXPECT_TRUE(refused.err.startsWith(QLatin1String("The backup could not be made.\n")))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QLatin1String("Cause: it is not a file"))) << refused.err.toStdString();
    }
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_TRUE(S_ISCHR(modeOf(device)));
    EXPECT_EQ(namesIn(dir.path()), before);
}
