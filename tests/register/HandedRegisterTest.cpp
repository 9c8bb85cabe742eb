// Register files someone hands over (a colleague's copy, an attachment): SQL the file brought
// along (a trigger, a view, tables and indexes the program never made) must not run in the
// program's reads and writes, so such a file is refused before anything is written; a
// write-ahead log of another register lying beside one is refused rather than merged into
// it. The program's own registers, after everything it does to them, still open.

#include "register/ProbeRegister.h"
#include "register/RegisterFiles.h"
#include "register/RegisterProblem.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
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

// Runs SQL on a database file behind the program's back, as another program would; what
// SQLite said when a statement failed.
QString runSql(const QString &path, const QStringList &statements, QStringList *rows = nullptr)
{
    QString failed;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("behind"));
        db.setDatabaseName(path);
        if (!db.open())
            return db.lastError().text();
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                failed = query.lastError().text();
                break;
            }
            while (rows && query.next())
                *rows << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("behind"));
    return failed;
}

int cli(const QStringList &arguments)
{
    QProcess process;
    process.start(Cli, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitCode();
}

// Runs `job` in a child process that ends without closing anything (as a program killed
// after its last commit): its exit status.
int inChildLeftOpen(const std::function<bool()> &job)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(job() ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HandedRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(made));
        ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
        ASSERT_TRUE((*opened)->importFile(download(QStringLiteral("jan.txt"), 0, 40)).ok());
    }

    // A download of TANK-01: `days` daily readings from day `from` of 2026.
    QString download(const QString &name, int from, int days)
    {
        return writeDataFile(dir.filePath(name),
                             {block(QStringLiteral("TANK-01"), QDate(2026, 1, 1).addDays(from), days)});
    }

    QTemporaryDir dir;
    // A register the program made, with one download in it.
    const QString made = dir.filePath(QStringLiteral("made.sqlite"));
};

} // namespace

// A register holding a trigger (here one that doubles every reading imported, while the import
// reports it stored as the file gave it), a view, or a table or an index the program did not
// make is refused, at the command line too, naming what it holds; not a byte of it changes.
TEST_F(HandedRegisterTest, ARegisterHoldingWhatTheProgramDidNotMakeIsRefusedUnwritten)
{
    const QString feb = download(QStringLiteral("feb.txt"), 30, 40);
    const struct
    {
        const char *what;
        QString sql;
    } cases[] = {
        {"trigger \"double_values\"",
         QStringLiteral("CREATE TRIGGER double_values AFTER INSERT ON readings BEGIN UPDATE readings SET value = "
                        "value * 2 WHERE probe = NEW.probe AND taken_at = NEW.taken_at; END")},
        {"view \"every_reading\"", QStringLiteral("CREATE VIEW every_reading AS SELECT * FROM readings")},
        {"table \"invoices\"", QStringLiteral("CREATE TABLE invoices (n INTEGER)")},
        {"index \"readings_by_value\"", QStringLiteral("CREATE INDEX readings_by_value ON readings (value)")},
    };
    for (const auto &handed : cases) {
        SCOPED_TRACE(handed.what);
        const QString path = dir.filePath(QStringLiteral("handed.sqlite"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(made, path));
        ASSERT_EQ(runSql(path, {handed.sql}), QString());
        const QByteArray before = readAll(path);

        for (const auto opening : {ProbeRegister::Opening::CreateWhenMissing, ProbeRegister::Opening::ExistingOnly}) {
            const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(path), opening);
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.failure().cause, RegisterProblem::NotARegister);
            EXPECT_TRUE(opened.failure().causeText().contains(QLatin1String(handed.what)))
                << opened.failure().causeText().toStdString();
        }
        EXPECT_EQ(cli({QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"), path, feb}),
                  1);
        EXPECT_EQ(cli({QStringLiteral("register"), QStringLiteral("list"), QStringLiteral("--register"), path}), 1);
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("handed.sqlite*")}, QDir::Files | QDir::Hidden),
                  QStringList {QStringLiteral("handed.sqlite")});
    }
}

// The write-ahead log a program left beside its register when it ended without closing it is
// taken in; the same log put beside another register is refused, and neither file changes.
TEST_F(HandedRegisterTest, AWriteAheadLogOfAnotherRegisterIsRefusedNotMerged)
{
    const QString other = dir.filePath(QStringLiteral("other.sqlite"));
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files << writeDataFile(dir.filePath(QStringLiteral("d%1.txt").arg(i)),
                               {block(QStringLiteral("TANK-01"), QDate(2020, 1, 1).addDays(300 * i), 400),
                                block(QStringLiteral("TANK-02"), QDate(2020, 1, 1).addDays(300 * i), 400)});
    {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(other));
        ASSERT_TRUE(opened.ok());
        for (const QString &file : files.mid(0, 3))
            ASSERT_TRUE((*opened)->importFile(file).ok());
    }
    ASSERT_EQ(inChildLeftOpen([&] {
                  const Result<std::unique_ptr<ProbeRegister>> opened
                      = ProbeRegister::open(fileRegister(other), ProbeRegister::Opening::ExistingOnly);
                  if (!opened || !(*opened)->importFile(files[3]))
                      return false;
                  ::_exit(0);
              }),
              0);
    const QByteArray log = readAll(other + QStringLiteral("-wal"));
    ASSERT_GT(log.size(), 0);

    writeAll(made + QStringLiteral("-wal"), log);
    const QByteArray before = readAll(made);
    const Result<std::unique_ptr<ProbeRegister>> refused = ProbeRegister::open(fileRegister(made));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().cause, RegisterProblem::NotADatabase);
    EXPECT_TRUE(refused.failure().causeText().contains(made + QStringLiteral("-wal")))
        << refused.failure().causeText().toStdString();
    EXPECT_EQ(readAll(made), before);
    EXPECT_EQ(readAll(made + QStringLiteral("-wal")), log);

    // Its own register takes it in.
    const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(other));
    ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
    EXPECT_EQ((*opened)->history(QStringLiteral("TANK-02"))->size(), 1300);
}

// The registers the program makes open again after all it does to them: imports with
// conflicts, exclusions, events, details, a backup (which opens as a register of its own),
// and the statistics SQLite keeps when asked to analyse it.
TEST_F(HandedRegisterTest, TheProgramsOwnRegistersOpenAfterEverythingItDoes)
{
    ProbeBlock changed = block(QStringLiteral("TANK-01"), QDate(2026, 1, 21), 40);
    changed.value = [](int) { return QStringLiteral("9.999"); };
    const QString conflicting = writeDataFile(dir.filePath(QStringLiteral("feb.txt")), {changed});
    const QString backup = dir.filePath(QStringLiteral("backup.sqlite"));
    {
        const Result<std::unique_ptr<ProbeRegister>> opened = ProbeRegister::open(fileRegister(made));
        ASSERT_TRUE(opened.ok()) << opened.failure().causeText().toStdString();
        ProbeRegister &reg = **opened;
        ASSERT_TRUE(reg.importFile(conflicting).ok());
        const QDateTime first(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
        ASSERT_TRUE(reg.exclude(QStringLiteral("TANK-01"), first, QStringLiteral("spike")).ok());
        ASSERT_TRUE(reg.include(QStringLiteral("TANK-01"), first, QStringLiteral("not a spike")).ok());
        ASSERT_TRUE(reg.addEvent(QStringLiteral("TANK-01"), QDate(2026, 1, 5), QStringLiteral("pigged")).ok());
        ASSERT_TRUE(reg.setDetail(QStringLiteral("TANK-01"), ProbeDetail::Location, QStringLiteral("tank farm")).ok());
        ASSERT_TRUE(reg.backup(backup).ok());
    }
    ASSERT_EQ(runSql(made, {QStringLiteral("ANALYZE")}), QString());
    for (const QString &path : {made, backup}) {
        const Result<std::unique_ptr<ProbeRegister>> opened
            = ProbeRegister::open(fileRegister(path), ProbeRegister::Opening::ExistingOnly);
        ASSERT_TRUE(opened.ok()) << path.toStdString() << ": " << opened.failure().causeText().toStdString();
        EXPECT_EQ((*opened)->history(QStringLiteral("TANK-01"))->size(), 60);
        EXPECT_EQ((*opened)->conflicts()->size(), 20);
        EXPECT_EQ((*opened)->probe(QStringLiteral("TANK-01"))->location, QStringLiteral("tank farm"));
    }
    QStringList integrity;
    EXPECT_EQ(runSql(backup, {QStringLiteral("PRAGMA integrity_check")}, &integrity), QString());
    EXPECT_EQ(integrity, QStringList {QStringLiteral("ok")});
}
