// An SQLite register in folders that several users write, with the users real (jobs run under
// their user and group ids in child processes): two engineers of a team importing into one
// register in the team's folder, a colleague who may only read it, files a stranger planted
// beside a register in a folder everyone may write, and a register on a network file system.

#include "register/ProbeRegister.h"
#include "register/RegisterFiles.h"
#include "register/RegisterProblem.h"
#include "register/SqliteFiles.h"
#include "support/OtherUsers.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace zerith;
using namespace zerith::test;

namespace {

RegisterLocation fileRegister(const QString &path)
{
    RegisterLocation location;
    location.path = path;
    return location;
}

struct stat statOf(const QString &path)
{
    struct stat state = {};
    ::lstat(QFile::encodeName(path).constData(), &state);
    return state;
}

// What a job run as another user gave: its exit code (0 when it did what it was asked) and
// what it said (the cause of a failure).
struct Outcome
{
    int code = -1;
    QString said;
};

// Runs `job` as `user` with the umask engineers commonly have (022); what the job puts in
// its text comes back through a pipe.
Outcome runJob(const OtherUser &user, const std::function<int(QString &said)> &job)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const int code = runAs(user, [&] {
        ::close(ends[0]);
        ::umask(022);
        QString said;
        const int result = job(said);
        const QByteArray bytes = said.toUtf8();
        if (::write(ends[1], bytes.constData(), size_t(bytes.size())) != bytes.size())
            return 100;
        return result;
    });
    ::close(ends[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(ends[0]);
    return {code, QString::fromUtf8(said)};
}

// The register opened as the program opens it; its failure said.
std::unique_ptr<ProbeRegister> openAs(const QString &registerPath, QString &said)
{
    Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(registerPath));
    if (!opened) {
        said = opened.failure().causeText();
        return nullptr;
    }
    return std::move(opened).value();
}

Outcome importAs(const OtherUser &user, const QString &registerPath, const QString &file)
{
    return runJob(user, [&](QString &said) {
        const std::unique_ptr<ProbeRegister> reg = openAs(registerPath, said);
        if (!reg)
            return 1;
        const Result<ImportReport> report = reg->importFile(file);
        if (!report) {
            said = report.failure().causeText();
            return 2;
        }
        return report->added > 0 ? 0 : 3;
    });
}

// Lists the register's probes: 0 when it holds the one probe the tests import.
Outcome listAs(const OtherUser &user, const QString &registerPath)
{
    return runJob(user, [&](QString &said) {
        const std::unique_ptr<ProbeRegister> reg = openAs(registerPath, said);
        if (!reg)
            return 1;
        const Result<QList<ProbeSummary>> probes = reg->probes(QDate(2027, 1, 1));
        if (!probes) {
            said = probes.failure().causeText();
            return 2;
        }
        return probes->size() == 1 ? 0 : 3;
    });
}

// The names in a folder, with the owner, group and mode of each ("register.sqlite 4201:4300
// 664").
QStringList filesIn(const QString &folder)
{
    QStringList lines;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
        const struct stat state = statOf(folder + u'/' + name);
        lines << QStringLiteral("%1 %2:%3 %4")
                     .arg(name)
                     .arg(state.st_uid)
                     .arg(state.st_gid)
                     .arg(state.st_mode & 07777, 0, 8);
    }
    return lines;
}

class SharedRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString whyNot;
        if (!canBecomeOtherUsers(&whyNot))
            GTEST_SKIP() << whyNot.toStdString();
    }

    // A folder as an administrator makes one for a team: the team's group may write it, new
    // files take its group, only a file's owner may remove it, and others may not enter.
    QString teamFolder() { return makeFolder(QStringLiteral("register"), 0, TeamGroup, 03770); }

    QString makeFolder(const QString &name, uid_t owner, gid_t group, mode_t mode)
    {
        const QString folder = folders.team(name);
        const QByteArray local = QFile::encodeName(folder);
        EXPECT_EQ(::mkdir(local.constData(), 0700), 0);
        EXPECT_EQ(::chown(local.constData(), owner, group), 0);
        EXPECT_EQ(::chmod(local.constData(), mode), 0);
        return folder;
    }

    // A download of TANK-01 every user may read: `days` daily readings from `first`.
    QString download(const QString &name, const QDate &first, int days)
    {
        return writeDataFile(folders.team(name), {block(QStringLiteral("TANK-01"), first, days)});
    }

    SharedFolders folders;
};

} // namespace

// Alice and Bob of one team share a register in the team's folder with the umask most users
// have (022): each imports, lists and edits, one after the other, and every file of the
// register stays in the team's group and writable by it. The same in a team folder without
// the set-group-ID bit, where a new file does not take the folder's group by itself.
TEST_F(SharedRegisterTest, TwoColleaguesShareARegisterInTheirTeamsFolder)
{
    const QDate start(2026, 1, 1);
    const QString jan = download(QStringLiteral("jan.txt"), start, 40);
    const QString feb = download(QStringLiteral("feb.txt"), start.addDays(30), 40);
    const QString mar = download(QStringLiteral("mar.txt"), start.addDays(60), 40);
    const QString apr = download(QStringLiteral("apr.txt"), start.addDays(90), 40);
    for (const mode_t folderMode : {03770, 01770}) {
        SCOPED_TRACE(QStringLiteral("a team folder of mode %1").arg(folderMode, 4, 8).toStdString());
        const QString folder
            = makeFolder(QStringLiteral("register-%1").arg(folderMode, 0, 8), 0, TeamGroup, folderMode);
        const QString registerPath = folder + QStringLiteral("/register.sqlite");
        Outcome done = importAs(Alice, registerPath, jan);
        ASSERT_EQ(done.code, 0) << done.said.toStdString();
        done = listAs(Bob, registerPath);
        EXPECT_EQ(done.code, 0) << done.said.toStdString();
        done = importAs(Bob, registerPath, feb);
        EXPECT_EQ(done.code, 0) << done.said.toStdString();
        done = importAs(Alice, registerPath, mar);
        EXPECT_EQ(done.code, 0) << done.said.toStdString();
        done = listAs(Bob, registerPath);
        EXPECT_EQ(done.code, 0) << done.said.toStdString();
        done = runJob(Bob, [&](QString &said) {
            const std::unique_ptr<ProbeRegister> reg = openAs(registerPath, said);
            if (!reg)
                return 1;
            const Result<void> excluded = reg->exclude(
                QStringLiteral("TANK-01"), QDateTime(start, QTime(8, 0), Qt::UTC), QStringLiteral("probe changed"));
            said = excluded ? QString() : excluded.failure().causeText();
            return excluded ? 0 : 2;
        });
        EXPECT_EQ(done.code, 0) << done.said.toStdString();
        done = importAs(Alice, registerPath, apr);
        EXPECT_EQ(done.code, 0) << done.said.toStdString();

        // Every file there is the team's and the team may write it; nothing is wider.
        const QStringList files = filesIn(folder);
        ASSERT_FALSE(files.isEmpty());
        for (const QString &line : files) {
            const QStringList parts = line.split(u' ');
            EXPECT_TRUE(parts[0].startsWith(QLatin1String("register.sqlite"))) << line.toStdString();
            EXPECT_TRUE(parts[1].endsWith(QStringLiteral(":%1").arg(TeamGroup))) << line.toStdString();
            EXPECT_EQ(parts[2], QStringLiteral("664")) << line.toStdString();
        }
        done = runJob(Alice, [&](QString &said) {
            const std::unique_ptr<ProbeRegister> reg = openAs(registerPath, said);
            if (!reg)
                return 1;
            const Result<QList<HistoryReading>> history = reg->history(QStringLiteral("TANK-01"));
            return history && history->size() == 130 && history->at(0).excluded ? 0 : 2;
        });
        EXPECT_EQ(done.code, 0) << done.said.toStdString();
    }
}

// A register Alice moved from her own folder into the team's, gave the team's group and keeps
// 0640: Bob may read it and is told what would let him write it, and his reading leaves no
// file of his that would lock Alice out. Kept with a write-ahead log (as in her own folder),
// it is not read by him until someone who may write it has opened it: reading it would leave
// such files.
TEST_F(SharedRegisterTest, AColleagueWhoMayOnlyReadLeavesNoFileOfHis)
{
    const QString folder = teamFolder();
    const QString registerPath = folder + QStringLiteral("/register.sqlite");
    const QString alices = makeFolder(QStringLiteral("alice"), Alice.uid, Alice.gid, 0700);
    const QDate start(2026, 1, 1);
    Outcome done
        = importAs(Alice, alices + QStringLiteral("/register.sqlite"), download(QStringLiteral("jan.txt"), start, 40));
    ASSERT_EQ(done.code, 0) << done.said.toStdString();
    ASSERT_EQ(runJob(Alice,
                     [&](QString &) {
                         const QByteArray moved = QFile::encodeName(registerPath);
                         return QFile::rename(alices + QStringLiteral("/register.sqlite"), registerPath)
                                        && ::chown(moved.constData(), uid_t(-1), TeamGroup) == 0
                                        && ::chmod(moved.constData(), 0640) == 0
                                    ? 0
                                    : 1;
                     })
                  .code,
              0);
    const auto bobsFiles = [&] {
        QStringList his;
        for (const QString &line : filesIn(folder))
            if (line.section(u' ', 1, 1).startsWith(QString::number(Bob.uid) + u':'))
                his << line;
        return his;
    };

    done = listAs(Bob, registerPath);
    EXPECT_EQ(done.code, 1);
    EXPECT_TRUE(done.said.contains(QLatin1String("write-ahead log"))) << done.said.toStdString();
    EXPECT_EQ(bobsFiles(), QStringList());

    done = listAs(Alice, registerPath);
    ASSERT_EQ(done.code, 0) << done.said.toStdString();
    done = listAs(Bob, registerPath);
    EXPECT_EQ(done.code, 0) << done.said.toStdString();
    done = importAs(Bob, registerPath, download(QStringLiteral("feb.txt"), start.addDays(30), 40));
    EXPECT_EQ(done.code, 2);
    EXPECT_TRUE(done.said.contains(QStringLiteral("chmod g+w ") + registerPath)) << done.said.toStdString();
    EXPECT_EQ(bobsFiles(), QStringList());

    done = importAs(Alice, registerPath, download(QStringLiteral("mar.txt"), start.addDays(60), 40));
    EXPECT_EQ(done.code, 0) << done.said.toStdString();
    done = listAs(Bob, registerPath);
    EXPECT_EQ(done.code, 0) << done.said.toStdString();
    EXPECT_EQ(bobsFiles(), QStringList());
    EXPECT_EQ(statOf(registerPath).st_mode & 0777, 0640u) << "the mode its owner set is kept";
}

// Carol, who is not of the team, puts files under the names SQLite keeps beside a database
// (its write-ahead log and index, its rollback journal) next to Alice's register in a folder
// everyone may write, before Alice opens it: empty ones that would catch Alice's next
// readings, and the write-ahead log of a copy she changed. Alice's program refuses them,
// naming the file, and nothing is read or written through them.
TEST_F(SharedRegisterTest, FilesAStrangerPlantedBesideARegisterAreRefused)
{
    const QString alices = makeFolder(QStringLiteral("alice"), Alice.uid, Alice.gid, 0700);
    const QString carols = makeFolder(QStringLiteral("carol"), Carol.uid, Carol.gid, 0700);
    const QString registerPath = folders.shared(QStringLiteral("register.sqlite"));
    const QDate start(2026, 1, 1);
    const QString jan = download(QStringLiteral("jan.txt"), start, 40);
    ASSERT_EQ(importAs(Alice, alices + QStringLiteral("/register.sqlite"), jan).code, 0);
    ASSERT_EQ(runJob(Alice,
                     [&](QString &) {
                         return QFile::rename(alices + QStringLiteral("/register.sqlite"), registerPath) ? 0 : 1;
                     })
                  .code,
              0);

    // Carol's copy, with readings of her own in its write-ahead log (her program ended
    // without closing it).
    const QString copy = carols + QStringLiteral("/copy.sqlite");
    ProbeBlock hers = block(QStringLiteral("TANK-01"), start.addDays(30), 40);
    hers.value = [](int) { return QStringLiteral("6.666"); };
    const QString carolsFile = writeDataFile(folders.team(QStringLiteral("carol.txt")), {hers});
    ASSERT_EQ(runJob(Carol,
                     [&](QString &said) {
                         if (!QFile::copy(registerPath, copy))
                             return 1;
                         const std::unique_ptr<ProbeRegister> reg = openAs(copy, said);
                         if (!reg || !reg->importFile(carolsFile))
                             return 2;
                         ::_exit(0);
                     })
                  .code,
              0);
    const QByteArray carolsLog = readAll(copy + QStringLiteral("-wal"));
    ASSERT_GT(carolsLog.size(), 0);

    const QByteArray registerBefore = readAll(registerPath);
    const struct
    {
        const char *suffix;
        QByteArray bytes;
    } plants[] = {
        {"-wal", QByteArray()},
        {"-wal", carolsLog},
        {"-shm", QByteArray()},
        {"-journal", QByteArray()},
    };
    for (const auto &plant : plants) {
        const QString planted = registerPath + QLatin1String(plant.suffix);
        SCOPED_TRACE(QStringLiteral("%1 of %2 bytes").arg(planted).arg(plant.bytes.size()).toStdString());
        ASSERT_EQ(runJob(Carol,
                         [&](QString &) {
                             writeAll(planted, plant.bytes);
                             return ::chmod(QFile::encodeName(planted).constData(), 0666) == 0 ? 0 : 1;
                         })
                      .code,
                  0);
        const Outcome refused = listAs(Alice, registerPath);
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.said.contains(planted)) << refused.said.toStdString();
        const Outcome importRefused
            = importAs(Alice, registerPath, download(QStringLiteral("feb.txt"), start.addDays(30), 40));
        EXPECT_EQ(importRefused.code, 1) << importRefused.said.toStdString();
        EXPECT_EQ(readAll(planted), plant.bytes);
        EXPECT_EQ(readAll(registerPath), registerBefore);
        ASSERT_TRUE(QFile::remove(planted));
    }
    // Without them, Alice's register is as she left it.
    const Outcome listed = runJob(Alice, [&](QString &said) {
        const std::unique_ptr<ProbeRegister> reg = openAs(registerPath, said);
        if (!reg)
            return 1;
        const Result<QList<HistoryReading>> history = reg->history(QStringLiteral("TANK-01"));
        return history && history->size() == 40 ? 0 : 2;
    });
    EXPECT_EQ(listed.code, 0) << listed.said.toStdString();
}

namespace {

// The journal a database file says it is kept with: 2 for a write-ahead log, 1 for a rollback
// journal (the header's read and write versions).
int journalKind(const QString &path)
{
    const QByteArray header = readAll(path).left(100);
    return header.size() == 100 && header[18] == header[19] ? int(header[18]) : 0;
}

// A folder every register in which is taken for one on a network file system, for the life
// of the object.
class NetworkFolder
{
public:
    NetworkFolder()
    {
        s_folder = m_dir.path();
        m_before = SqliteFiles::setNetworkFolderCheck(
            [](const QString &folder) { return QDir(folder).canonicalPath() == QDir(s_folder).canonicalPath(); });
    }
    ~NetworkFolder() { SqliteFiles::setNetworkFolderCheck(m_before); }
    NetworkFolder(const NetworkFolder &) = delete;
    NetworkFolder &operator=(const NetworkFolder &) = delete;

    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    static inline QString s_folder;
    QTemporaryDir m_dir;
    SqliteFiles::NetworkFolderCheck m_before;
};

} // namespace

// On a network file system (NFS, SMB) SQLite's write-ahead log cannot work: a register there
// is kept with a rollback journal, made so and switched so, with the warning that says to
// share a team's register on a server. On a local disk it keeps its write-ahead log.
TEST(NetworkRegisterTest, ARegisterOnANetworkFileSystemIsKeptWithARollbackJournal)
{
    QTemporaryDir local;
    const NetworkFolder network;
    const QString download = writeDataFile(local.filePath(QStringLiteral("jan.txt")),
                                           {block(QStringLiteral("TANK-01"), QDate(2026, 1, 1), 40)});
    const QString later = writeDataFile(local.filePath(QStringLiteral("feb.txt")),
                                        {block(QStringLiteral("TANK-01"), QDate(2026, 2, 1), 40)});
    const QString onDisk = local.filePath(QStringLiteral("register.sqlite"));
    const QString onShare = network.filePath(QStringLiteral("register.sqlite"));
    for (const QString &path : {onDisk, onShare}) {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(path));
        ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
        ASSERT_TRUE((*opened)->importFile(download).ok());
        const bool shared = path == onShare;
        EXPECT_EQ(QFile::exists(path + QStringLiteral("-wal")), !shared) << path.toStdString();
        EXPECT_EQ((*opened)->warning().contains(QLatin1String("PostgreSQL")), shared);
    }
    EXPECT_EQ(journalKind(onDisk), 2);
    EXPECT_EQ(journalKind(onShare), 1);

    // A register kept with a write-ahead log, put on the share, is switched.
    const QString moved = network.filePath(QStringLiteral("moved.sqlite"));
    ASSERT_TRUE(QFile::copy(onDisk, moved));
    const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(moved));
    ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
    ASSERT_TRUE((*opened)->importFile(later).ok());
    EXPECT_FALSE(QFile::exists(moved + QStringLiteral("-wal")));
    EXPECT_EQ(journalKind(moved), 1);
    EXPECT_EQ((*opened)->history(QStringLiteral("TANK-01"))->size(), 71);
}
