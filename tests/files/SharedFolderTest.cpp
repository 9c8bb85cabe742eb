// The program's files in folders that several users share, as a plant's engineers share
// them: links another user planted in a folder everyone may write, a colleague appending to a
// team's database, another user's database in such a folder, names a neighbour made to stand
// in the way, and what a killed program leaves behind. The other users are real: jobs run
// under their user and group ids in child processes.

#include "files/DurableFile.h"
#include "files/TextFile.h"
#include "files/TrustedPath.h"
#include "platform/SerialPortNames.h"
#include "support/OtherUsers.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace zerith;
using namespace zerith::test;

namespace {

const QByteArray Secret = "root's own file\r\n";

class SharedFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString whyNot;
        if (!canBecomeOtherUsers(&whyNot))
            GTEST_SKIP() << whyNot.toStdString();
    }

    SharedFolders folders;
};

struct stat statOf(const QString &path)
{
    struct stat state = {};
    ::lstat(QFile::encodeName(path).constData(), &state);
    return state;
}

QByteArray attribute(const QString &path, const char *name)
{
    const QByteArray local = QFile::encodeName(path);
    QByteArray value(4096, '\0');
    const ssize_t size = ::getxattr(local.constData(), name, value.data(), std::size_t(value.size()));
    return size < 0 ? QByteArray() : value.left(size);
}

bool setAttribute(const QString &path, const char *name, const QByteArray &value)
{
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(), std::size_t(value.size()), 0) == 0;
}

// The ACL as getfacl prints it, without its comment lines (owner and group are checked apart).
QString aclOf(const QString &path)
{
    QProcess getfacl;
    getfacl.start(QStringLiteral("getfacl"), {QStringLiteral("--omit-header"), path});
    getfacl.waitForFinished();
    return QString::fromLocal8Bit(getfacl.readAllStandardOutput()).trimmed();
}

bool setAcl(const QString &path, const QString &entries)
{
    return QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("--set"), entries, path}) == 0;
}

Result<void> appendRecord(const QString &path, const QString &record)
{
    return appendTextFile(path, {record}, {QStringLiteral("Title")});
}

// The cause of a failed write; none for one that was made.
std::error_code causeOf(const Result<void> &written)
{
    return written ? std::error_code() : written.failure().cause;
}

} // namespace

// Each way the program writes or reads a file through a name in a folder everyone may write:
// a link another user planted there leads nowhere, and the file it points at is untouched.
TEST_F(SharedFolderTest, LinksAnotherUserPlantedInAStickyFolderAreNotFollowed)
{
    struct Way
    {
        const char *name;
        std::function<std::error_code(const QString &)> use;
    };
    const Way ways[] = {
        {"DB.csv", [](const QString &path) { return causeOf(appendRecord(path, QStringLiteral("1,x"))); }},
        {"pic.png", [](const QString &path) { return causeOf(writeFileBytes(path, "picture")); }},
        {"out.txt", [](const QString &path) { return durable::checkCanWrite(path); }},
        {"LastCapture.txt",
         [](const QString &path) {
             const durable::OpenedFile opened = durable::openForWriting(path, true);
             if (opened.fd >= 0)
                 ::close(opened.fd);
             return opened.error;
         }},
        {"Settings.ini",
         [](const QString &path) {
             QByteArray bytes;
             return durable::readSmallFile(path, 1024, bytes);
         }},
        {"data.txt", [](const QString &path) { return durable::openForReading(path).error; }},
    };
    const QString victim = folders.privateFile(QStringLiteral("secret.txt"));
    writeAll(victim, Secret);
    const ProtectedSymlinks protection;
    for (const Way &way : ways) {
        const QString planted = folders.shared(QString::fromLatin1(way.name));
        ASSERT_TRUE(QFile::link(victim, planted));
        ASSERT_TRUE(giveTo(planted, Alice));
        if (protection.on()) {
            // The kernel refuses the same link to a shell's `>>`.
            const int fd = ::open(QFile::encodeName(planted).constData(), O_WRONLY | O_APPEND);
            EXPECT_LT(fd, 0) << way.name;
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_EQ(way.use(planted), files::FileProblem::LinkFromAnotherUser) << way.name;
        EXPECT_EQ(readAll(victim), Secret) << way.name;
        EXPECT_TRUE(QFileInfo(planted).isSymLink()) << way.name;
    }
}

// The rule is the kernel's: the user's own link, a link of the folder's owner and a link in a
// folder that is not everyone's are followed.
TEST_F(SharedFolderTest, LinksOfTheUserTheFolderOwnerOrAPrivateFolderAreFollowed)
{
    const QString target = folders.team(QStringLiteral("db.csv"));
    writeAll(target, "Title\r\n");
    ASSERT_TRUE(giveTo(target, Bob, TeamGroup));
    ::chmod(QFile::encodeName(target).constData(), 0664);
    // Bob's own link in the sticky folder, appended to by Bob.
    const QString bobs = folders.shared(QStringLiteral("bobs.csv"));
    ASSERT_TRUE(QFile::link(target, bobs));
    ASSERT_TRUE(giveTo(bobs, Bob));
    EXPECT_EQ(runAs(Bob, [&] { return appendRecord(bobs, QStringLiteral("bob")) ? 0 : 1; }), 0);
    // Root's link (the folder's owner) in the sticky folder, used by Bob.
    const QString roots = folders.shared(QStringLiteral("roots.csv"));
    ASSERT_TRUE(QFile::link(target, roots));
    EXPECT_EQ(runAs(Bob, [&] { return appendRecord(roots, QStringLiteral("root's link")) ? 0 : 1; }), 0);
    // Alice's link in the team folder (not sticky), used by Bob.
    const QString alices = folders.team(QStringLiteral("alices.csv"));
    ASSERT_TRUE(QFile::link(QStringLiteral("db.csv"), alices));
    ASSERT_TRUE(giveTo(alices, Alice, TeamGroup));
    EXPECT_EQ(runAs(Bob, [&] { return appendRecord(alices, QStringLiteral("alice's link")) ? 0 : 1; }), 0);
    EXPECT_EQ(readAll(target), "Title\r\nbob\r\nroot's link\r\nalice's link\r\n");
    EXPECT_EQ(statOf(target).st_uid, Bob.uid);
}

// A colleague in the team appends to Alice's database: it stays Alice's, in the team's group,
// with its mode, its ACL (Carol may read it, the group's own entry gives nothing), its
// extended attributes and its second name.
TEST_F(SharedFolderTest, AnAppendByAnotherUserKeepsOwnerGroupModeAclAttributesAndLinks)
{
    const QString database = folders.team(QStringLiteral("DB.csv"));
    const QString secondName = folders.team(QStringLiteral("DB-2024.csv"));
    writeAll(database, "Title\r\n1,alice\r\n");
    ASSERT_TRUE(giveTo(database, Alice, TeamGroup));
    ASSERT_TRUE(
        setAcl(database, QStringLiteral("u::rw-,u:%1:rw-,u:%2:r--,g::---,m::rw-,o::---").arg(Bob.uid).arg(Carol.uid)));
    ASSERT_TRUE(setAttribute(database, "user.site", "north tank farm"));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(secondName).constData()), 0);
    const struct stat before = statOf(database);
    const QString aclBefore = aclOf(database);

    ASSERT_EQ(runAs(Bob, [&] { return appendRecord(database, QStringLiteral("2,bob")) ? 0 : 1; }), 0);

    const struct stat after = statOf(database);
    EXPECT_EQ(after.st_uid, Alice.uid);
    EXPECT_EQ(after.st_gid, TeamGroup);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(aclOf(database), aclBefore);
    EXPECT_EQ(attribute(database, "user.site"), "north tank farm");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(readAll(secondName), "Title\r\n1,alice\r\n2,bob\r\n");
    // Carol may still read it, and only read it.
    EXPECT_EQ(runAs(Carol, [&] { return readAll(database).endsWith("2,bob\r\n") ? 0 : 1; }), 0);
    EXPECT_EQ(runAs(Carol, [&] { return appendRecord(database, QStringLiteral("3,carol")) ? 1 : 0; }), 0);
}

// Where the copy is used (root may give it every attribute), it carries the ACL and the
// extended attributes over.
TEST_F(SharedFolderTest, TheCopyRenamedOverADatabaseCarriesItsAclAndAttributes)
{
    const QString database = folders.team(QStringLiteral("DB.csv"));
    writeAll(database, "Title\r\n1,alice\r\n");
    ASSERT_TRUE(giveTo(database, Alice, TeamGroup));
    ASSERT_TRUE(setAcl(database, QStringLiteral("u::rw-,u:%1:r--,g::---,m::r--,o::---").arg(Carol.uid)));
    ASSERT_TRUE(setAttribute(database, "user.site", "north tank farm"));
    const struct stat before = statOf(database);
    const QString aclBefore = aclOf(database);

    ASSERT_TRUE(appendRecord(database, QStringLiteral("2,root")));
    const ino_t appended = statOf(database).st_ino;
    EXPECT_NE(appended, before.st_ino) << "the append did not use the copy";
    ASSERT_TRUE(writeFileBytes(database, readAll(database) + "3,saved whole\r\n"));

    const struct stat after = statOf(database);
    EXPECT_NE(after.st_ino, appended) << "the save did not use the copy";
    EXPECT_EQ(after.st_uid, Alice.uid);
    EXPECT_EQ(after.st_gid, TeamGroup);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(aclOf(database), aclBefore);
    EXPECT_EQ(attribute(database, "user.site"), "north tank farm");
    EXPECT_EQ(readAll(database), "Title\r\n1,alice\r\n2,root\r\n3,saved whole\r\n");
}

// Alice's database, writable by all, in the folder everyone may write: Bob may not rename a
// copy over it (the sticky bit), so his append and his save go in place.
TEST_F(SharedFolderTest, AnotherUsersDatabaseInAStickyFolderIsWrittenInPlace)
{
    const QString database = folders.shared(QStringLiteral("DB.csv"));
    writeAll(database, "Title\r\n1,alice\r\n");
    ASSERT_TRUE(giveTo(database, Alice));
    ::chmod(QFile::encodeName(database).constData(), 0666);

    EXPECT_EQ(runAs(Bob, [&] { return appendRecord(database, QStringLiteral("2,bob")) ? 0 : 1; }), 0);
    EXPECT_EQ(readAll(database), "Title\r\n1,alice\r\n2,bob\r\n");
    EXPECT_EQ(runAs(Bob, [&] { return writeFileBytes(database, "Title\r\n") ? 0 : 1; }), 0);
    EXPECT_EQ(readAll(database), "Title\r\n");
    EXPECT_EQ(statOf(database).st_uid, Alice.uid);
    // Nothing of Bob's is left beside it.
    EXPECT_EQ(QDir(folders.shared()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList {QStringLiteral("DB.csv")});
}

// A neighbour's files and folders under the names a program once used for its copies do not
// turn the whole-or-nothing append off nor stop a port being assigned.
TEST_F(SharedFolderTest, NamesANeighbourMadeDoNotStandInTheWay)
{
    const QString database = folders.shared(QStringLiteral("DB.csv"));
    for (const QString &name : {QStringLiteral(".DB.csv.appending"), QStringLiteral(".COM5.new")}) {
        const QString made = folders.shared(name);
        ASSERT_TRUE(name.endsWith(QLatin1String(".new")) ? (writeAll(made, "x"), true) : QDir().mkdir(made));
        ASSERT_TRUE(giveTo(made, Carol));
    }
    ASSERT_EQ(runAs(Bob, [&] { return appendRecord(database, QStringLiteral("1,bob")) ? 0 : 1; }), 0);
    const ino_t first = statOf(database).st_ino;
    ASSERT_EQ(runAs(Bob, [&] { return appendRecord(database, QStringLiteral("2,bob")) ? 0 : 1; }), 0);
    // Renamed over, not written in place.
    EXPECT_NE(statOf(database).st_ino, first);
    EXPECT_EQ(readAll(database), "Title\r\n1,bob\r\n2,bob\r\n");

    const QDir folder(folders.shared());
    EXPECT_EQ(runAs(Bob, [&] { return SerialPortNames::assign(5, QStringLiteral("/dev/null"), folder) ? 1 : 0; }), 0);
    EXPECT_EQ(SerialPortNames::assignedDevice(5, folder), QStringLiteral("/dev/null"));
}

// A program killed while it wrote a copy leaves it behind; the next save to the same file
// removes this user's leftovers that no living program holds, and nothing else.
TEST_F(SharedFolderTest, ASaveRemovesOnlyTheUsersOwnLeftovers)
{
    const QString target = folders.shared(QStringLiteral("out.png"));
    const std::string local = QFile::encodeName(target).toStdString();
    std::string dead;
    std::string alive;
    std::string alices;
    ::close(files::makeTemporaryBeside(local, 0600, dead));
    const int held = files::makeTemporaryBeside(local, 0600, alive);
    ::close(files::makeTemporaryBeside(local, 0600, alices));
    ASSERT_EQ(::chown(alices.c_str(), Alice.uid, Alice.gid), 0);
    const QString lookalike = folders.shared(QStringLiteral(".out.png.zerith-ABCDEFG"));
    writeAll(lookalike, "a user's own file");

    ASSERT_TRUE(writeFileBytes(target, "picture"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dead)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(alive)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(alices)));
    EXPECT_TRUE(QFile::exists(lookalike));
    ::close(held);
}

// Names up to the system's limit of 255 bytes are written and appended to: the temporary
// copies' names are cut to fit.
TEST_F(SharedFolderTest, NamesUpToTheSystemsLimitAreWritten)
{
    for (const int length : {200, 240, 248, 254, 255}) {
        const QString name = QString(length - 4, u'n') + QStringLiteral(".csv");
        const QString path = folders.team(name);
        EXPECT_TRUE(writeFileBytes(path, "Title\r\n")) << length;
        EXPECT_TRUE(appendRecord(path, QStringLiteral("1"))) << length;
        EXPECT_EQ(readAll(path), "Title\r\n1\r\n") << length;
        // A name of characters that take several bytes is cut between characters.
        const QString wide = QString(length / 2 - 2, QChar(0x00e9)) + QStringLiteral(".csv");
        EXPECT_TRUE(writeFileBytes(folders.team(wide), "x")) << length;
    }
}
