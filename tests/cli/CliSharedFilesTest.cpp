// zerith-cli, run for real, in folders other users share and on inputs that are no files: a
// link another user planted where the output goes, a fifo nobody writes, a pipe on standard
// input.

#include "support/OtherUsers.h"
#include "support/PtyPair.h"
#include "support/TestFiles.h"
#include "support/WorkingFolder.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zerith::test;

namespace {

const QString Cli = QStringLiteral(ZERITH_CLI);
const QString ErProbe = QStringLiteral(ZERITH_SAMPLES "/er-probe-kt4400e.txt");
const QByteArray Secret = "root's own file\r\n";
const QByteArray PlantedLinkCause = "Cause: it is a link that another user made in a folder everyone may write; such a "
                                    "link is not followed.\n";

struct CliOutcome
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// zerith-cli with these arguments in `folder`, with `input` on its standard input; given up
// (code -1) after `waitMs`.
CliOutcome cli(const QString &folder, const QStringList &arguments, const QByteArray &input = {}, int waitMs = 30000)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(Cli, arguments);
    process.waitForStarted();
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

class CliSharedFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString whyNot;
        if (!canBecomeOtherUsers(&whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        writeAll(victim, Secret);
    }

    // A link Alice made in the shared folder to root's own file.
    QString plant(const QString &name)
    {
        const QString planted = folders.shared(name);
        EXPECT_TRUE(QFile::link(victim, planted));
        EXPECT_TRUE(giveTo(planted, Alice));
        return planted;
    }

    SharedFolders folders;
    const QString victim = folders.privateFile(QStringLiteral("secret.txt"));
};

} // namespace

TEST_F(CliSharedFiles, OutputsThroughALinkAnotherUserPlantedAreRefusedSayingWhy)
{
    const QString database = plant(QStringLiteral("DB.csv"));
    const CliOutcome coupon
        = cli(folders.shared(),
              {QStringLiteral("coupon"), QStringLiteral("--alloy"), QStringLiteral("C1010"), QStringLiteral("--length"),
               QStringLiteral("2"), QStringLiteral("--width"), QStringLiteral("1"), QStringLiteral("--initial-weight"),
               QStringLiteral("10"), QStringLiteral("--final-weight"), QStringLiteral("9.9"),
               QStringLiteral("--installation-date"), QStringLiteral("1/1/2020"), QStringLiteral("--removal-date"),
               QStringLiteral("2/1/2020"), QStringLiteral("--append"), database});
    EXPECT_EQ(coupon.code, 1);
    EXPECT_TRUE(coupon.err.startsWith("There was an error writing to the file:")) << coupon.err.toStdString();
    EXPECT_TRUE(coupon.err.endsWith(PlantedLinkCause)) << coupon.err.toStdString();

    const QString picture = plant(QStringLiteral("pic.png"));
    const CliOutcome chart = cli(folders.shared(), {QStringLiteral("chart"), ErProbe, QStringLiteral("TANK-01"),
                                                    QStringLiteral("--out"), picture});
    EXPECT_EQ(chart.code, 1);
    EXPECT_TRUE(chart.err.endsWith(PlantedLinkCause)) << chart.err.toStdString();

    // A capture whose output and whose copy in the working folder are both planted links.
    const QString out = plant(QStringLiteral("out.txt"));
    plant(QStringLiteral("LastCapture.txt"));
    PtyPair cable(folders.team());
    ASSERT_TRUE(cable.ready());
    QProcess capture;
    capture.setWorkingDirectory(folders.shared());
    capture.start(Cli, {QStringLiteral("capture"), cable.portEnd(), QStringLiteral("--idle"), QStringLiteral("0.3"),
                        QStringLiteral("--out"), out});
    ASSERT_TRUE(capture.waitForStarted());
    QThread::msleep(300);
    ASSERT_TRUE(cable.play("1,0.125\n"));
    ASSERT_TRUE(capture.waitForFinished(10000));
    EXPECT_EQ(capture.exitCode(), 1);
    const QByteArray said = capture.readAllStandardError();
    EXPECT_TRUE(said.startsWith("An error occurred while saving the file!\n" + PlantedLinkCause)) << said.toStdString();

    EXPECT_EQ(readAll(victim), Secret);
}

// A fifo that no program writes is given up on after a few seconds; one with a writer, and a
// pipe on standard input, are read as the file they carry.
TEST(CliStreams, AFifoWithoutAWriterEndsWithAMessageAndPipesAreRead)
{
    WorkingFolder folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &command : {QStringLiteral("probes"), QStringLiteral("stats")}) {
        QStringList arguments {command, fifo};
        if (command == QLatin1String("stats"))
            arguments << QStringLiteral("TANK-01");
        const CliOutcome waited = cli(folder.path(), arguments);
        EXPECT_EQ(waited.code, 1) << command.toStdString();
        EXPECT_EQ(waited.err, "Error in File Handling!\nCause: nothing arrived from it (a fifo or a pipe that no "
                              "program writes).\n")
            << command.toStdString();
    }

    const QByteArray file = readAll(ErProbe);
    const CliOutcome fromPipe = cli(folder.path(), {QStringLiteral("probes"), QStringLiteral("/dev/stdin")}, file);
    EXPECT_EQ(fromPipe.code, 0) << fromPipe.err.toStdString();
    EXPECT_EQ(fromPipe.out, "TANK-01\n");

    QProcess writer;
    writer.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("cat '%1' > '%2'").arg(ErProbe, fifo)});
    const CliOutcome fromFifo = cli(folder.path(), {QStringLiteral("stats"), fifo, QStringLiteral("TANK-01")});
    writer.waitForFinished();
    EXPECT_EQ(fromFifo.code, 0) << fromFifo.err.toStdString();
    EXPECT_TRUE(fromFifo.out.startsWith("points: 24\n")) << fromFifo.out.toStdString();
}
