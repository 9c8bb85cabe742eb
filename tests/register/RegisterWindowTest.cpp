// The register window and a probe's history window through their real widgets (offscreen,
// fake dialogs) over real SQLite files: files dropped on the window, the probe table beside
// zerith-cli's list, filtering and sorting, exclusions with a reason, details kept in the
// audit log, the history's chart, and registers that cannot be opened.

#include "register/RegisterWindow.h"
#include "app/WindowCatalogue.h"
#include "chart/ChartWindow.h"
#include "cli/CliRunner.h"
#include "frame/MainMenuWindow.h"
#include "frame/WindowNames.h"
#include "register/ProbeColumns.h"
#include "register/ProbeHistoryWindow.h"
#include "register/ProbeRegister.h"
#include "register/RegisterFiles.h"
#include "register/RegisterLocation.h"
#include "support/PostgresServer.h"
#include "support/WidgetLookup.h"
#include "support/WindowTestKit.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <sstream>

#include <sys/prctl.h>

using namespace zerith;
using namespace zerith::test;

namespace {

QString cliOutput(const QStringList &arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCli(arguments, out, err), 0) << err.str();
    return QString::fromStdString(out.str());
}

QStringList rowTexts(const QTableView *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

// Drops files on a window as the window system delivers a drop from a file manager.
void dropFiles(QWidget *window, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

class RegisterWindowTest : public ::testing::Test
{
protected:
    RegisterWindowTest()
    {
        registerWindows(kit.context, kit.chartDefaults);
        kit.fakes.clock.moment = QDateTime(QDate(2026, 6, 1), QTime(9, 0));
        registerPath = dir.filePath(QStringLiteral("plant.sqlite"));
        // Three monthly downloads of one tank's probes, each overlapping the one before by ten
        // days; the third rewrites one reading of TANK-01 (a conflict).
        for (int month = 0; month < 3; ++month) {
            ProbeBlock tank = block(QStringLiteral("TANK-01"), QDate(2026, 1, 1).addDays(month * 30), 40);
            if (month == 2)
                tank.value = [](int day) {
                    return day == 65 ? QStringLiteral("9.999") : QString::number(0.1 + day * 0.001, 'f', 3);
                };
            ProbeBlock pipe = block(QStringLiteral("PIPE-7"), QDate(2026, 1, 1).addDays(month * 30), 40);
            pipe.value = [](int day) { return QString::number(0.2 + day * 0.004, 'f', 3); };
            downloads << writeDataFile(dir.filePath(QStringLiteral("month%1.txt").arg(month)), {tank, pipe});
        }
    }

    RegisterWindow *openWindow()
    {
        RegisterLocation location;
        location.path = registerPath;
        auto *window = new RegisterWindow(kit.context, location);
        kit.windows.registerWindow(QStringLiteral("TestRegister"), [window] { return window; });
        kit.windows.load(QStringLiteral("TestRegister"));
        return window;
    }

    // A register on the server made by zerith-cli, with these downloads in it.
    static void makeTeamRegister(const PostgresServer &server, const QStringList &files)
    {
        cliOutput({QStringLiteral("register"), QStringLiteral("init"), QStringLiteral("--register"), server.uri()});
        if (!files.isEmpty())
            cliOutput(QStringList {QStringLiteral("register"), QStringLiteral("import"), QStringLiteral("--register"),
                                   server.uri()}
                      + files);
    }

    QTemporaryDir dir;
    WindowTestKit kit;
    QString registerPath;
    QStringList downloads;
};

TEST_F(RegisterWindowTest, DroppedDownloadsMakeOneHistoryThatTheTableShowsAsTheCommandLineListsIt)
{
    // The command line counts days since the last reading to today.
    kit.fakes.clock.moment = QDateTime::currentDateTime();
    RegisterWindow *window = openWindow();
    auto *table = widget<QTableView>(*window, "probeTable");
    ASSERT_EQ(table->model()->rowCount(), 0);

    dropFiles(window, downloads);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    const QStringList report = kit.fakes.messageBox.shown.last().text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(report.size(), 3);
    EXPECT_EQ(report[0], QStringLiteral("month0.txt: 80 new readings, 0 already there, 0 conflicts, 0 undated"));
    EXPECT_EQ(report[1], QStringLiteral("month1.txt: 60 new readings, 20 already there, 0 conflicts, 0 undated"));
    EXPECT_EQ(report[2], QStringLiteral("month2.txt: 60 new readings, 19 already there, 1 conflict, 0 undated"));

    // One row a probe, each as `register list` prints it, sorted by probe ID.
    const QStringList listed
        = cliOutput({QStringLiteral("register"), QStringLiteral("list"), QStringLiteral("--register"), registerPath})
              .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(table->model()->rowCount(), 2);
    ASSERT_EQ(listed.size(), 2);
    for (int row = 0; row < 2; ++row) {
        QStringList cli = listed[row].split(u'\t');
        for (QString &text : cli)
            text = text.trimmed();
        EXPECT_EQ(rowTexts(table, row), cli);
    }
    EXPECT_EQ(rowTexts(table, 0)[int(ProbeColumn::ProbeId)], QStringLiteral("PIPE-7"));
    EXPECT_EQ(rowTexts(table, 0)[int(ProbeColumn::Readings)], QStringLiteral("100"));

    // The same files again add nothing, and say so.
    dropFiles(window, {downloads[0]});
    EXPECT_TRUE(kit.fakes.messageBox.shown.last().text.contains(QStringLiteral("month0.txt: already imported")))
        << kit.fakes.messageBox.shown.last().text.toStdString();
    EXPECT_EQ(rowTexts(table, 0)[int(ProbeColumn::Readings)], QStringLiteral("100"));
}

TEST_F(RegisterWindowTest, TheTableFiltersAsOneTypesAndSortsNumbersAsNumbers)
{
    RegisterWindow *window = openWindow();
    QStringList many = downloads;
    for (int i = 0; i < 10; ++i) {
        ProbeBlock b = block(QStringLiteral("LINE-%1").arg(i + 1), QDate(2026, 3, 1), 30);
        b.value = [i](int day) { return QString::number(0.1 + day * 0.0005 * (i + 1), 'f', 4); };
        many << writeDataFile(dir.filePath(QStringLiteral("line%1.txt").arg(i)), {b});
    }
    window->importFiles(many);
    auto *table = widget<QTableView>(*window, "probeTable");
    ASSERT_EQ(table->model()->rowCount(), 12);

    auto *filter = widget<QLineEdit>(*window, "filterField");
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("line-1"));
    EXPECT_EQ(table->model()->rowCount(), 2); // LINE-1 and LINE-10
    QTest::keyClicks(filter, QStringLiteral("0"));
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(rowTexts(table, 0)[0], QStringLiteral("LINE-10"));
    filter->clear();
    EXPECT_EQ(table->model()->rowCount(), 12);
    // Probe IDs sort with their numbers by value: LINE-2 before LINE-10.
    QStringList ids;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        ids << rowTexts(table, row)[0];
    EXPECT_EQ(ids.mid(0, 3),
              (QStringList {QStringLiteral("LINE-1"), QStringLiteral("LINE-2"), QStringLiteral("LINE-3")}));
    EXPECT_EQ(ids[9], QStringLiteral("LINE-10"));

    // A click on the rate's heading sorts by the rate's number: LINE-10's rate is ten times
    // LINE-1's, and 2.0 sorts after 10.0 as a text would have it.
    QHeaderView *header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(int(ProbeColumn::RateMpy)) + 5, header->height() / 2));
    double previous = -1;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const double rate = rowTexts(table, row)[int(ProbeColumn::RateMpy)].toDouble();
        EXPECT_GE(rate, previous) << row;
        previous = rate;
    }
}

TEST_F(RegisterWindowTest, TheHistoryExcludesWithAReasonKeepsDetailsInTheAuditAndCharts)
{
    RegisterWindow *window = openWindow();
    window->importFiles(downloads);
    auto *table = widget<QTableView>(*window, "probeTable");
    // A double-click on TANK-01's row (the second) opens its history.
    table->setFocus();
    const QRect cell = table->visualRect(table->model()->index(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    auto *history = window->findChild<ProbeHistoryWindow *>();
    ASSERT_TRUE(history) << kit.fakes.messageBox.texts().join(u'|').toStdString();
    EXPECT_EQ(history->probeId(), QStringLiteral("TANK-01"));
    auto *readings = widget<QTableView>(*history, "readingTable");
    const QJsonArray cliHistory
        = QJsonDocument::fromJson(
              cliOutput({QStringLiteral("register"), QStringLiteral("history"), QStringLiteral("TANK-01"),
                         QStringLiteral("--json"), QStringLiteral("--register"), registerPath})
                  .toUtf8())
              .array();
    ASSERT_EQ(readings->model()->rowCount(), 100);
    ASSERT_EQ(cliHistory.size(), 100);
    EXPECT_EQ(readings->model()->index(65, 2).data().toString(),
              QStringLiteral("0.165")); // the conflict kept what was there
    EXPECT_EQ(readings->model()->index(99, 3).data().toString(), QStringLiteral("month2.txt"));

    // Cancel (no reason) does nothing; a reason excludes the two readings selected.
    readings->selectRow(10);
    readings->selectionModel()->select(readings->model()->index(11, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    widget<QPushButton>(*history, "excludeButton")->click();
    EXPECT_EQ(readings->model()->index(10, 4).data().toString(), QString());
    kit.fakes.inputBox.answers.enqueue(QStringLiteral("probe wiped during inspection"));
    widget<QPushButton>(*history, "excludeButton")->click();
    EXPECT_EQ(readings->model()->index(10, 4).data().toString(), QStringLiteral("Excluded"));
    EXPECT_EQ(readings->model()->index(11, 5).data().toString(), QStringLiteral("probe wiped during inspection"));
    const QString audit = cliOutput({QStringLiteral("register"), QStringLiteral("audit"), QStringLiteral("TANK-01"),
                                     QStringLiteral("--register"), registerPath});
    EXPECT_EQ(audit.count(QStringLiteral("probe wiped during inspection")), 2) << audit.toStdString();

    // Details typed and kept are in the audit log, and in the register's list.
    auto *location = widget<QLineEdit>(*history, "locationField");
    location->setText(QStringLiteral("Tank 1, north wall"));
    widget<QPushButton>(*history, "saveDetailsButton")->click();
    EXPECT_TRUE(cliOutput({QStringLiteral("register"), QStringLiteral("audit"), QStringLiteral("TANK-01"),
                           QStringLiteral("--register"), registerPath})
                    .contains(QStringLiteral("Tank 1, north wall")));
    EXPECT_EQ(rowTexts(table, 1)[int(ProbeColumn::Location)], QStringLiteral("Tank 1, north wall"));

    // The chart of the whole history, titled with its span and downloads, beside the chart of
    // another probe's history: two charts open at once.
    widget<QPushButton>(*history, "chartButton")->click();
    auto *chart = kit.windows.find<ChartWindow>(ProbeHistoryWindow::chartWindowName(QStringLiteral("TANK-01")));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->document().title().trimmed(),
              QStringLiteral("TANK-01 Metal Loss: 2026-01-01 to 2026-04-10, 3 downloads"));
    ProbeHistoryWindow *pipe = window->openHistory(QStringLiteral("PIPE-7"));
    ASSERT_TRUE(pipe);
    widget<QPushButton>(*pipe, "chartButton")->click();
    EXPECT_TRUE(kit.windows.find<ChartWindow>(ProbeHistoryWindow::chartWindowName(QStringLiteral("PIPE-7"))));
    EXPECT_TRUE(kit.windows.find<ChartWindow>(ProbeHistoryWindow::chartWindowName(QStringLiteral("TANK-01"))));
}

TEST_F(RegisterWindowTest, ARegisterThatCannotBeOpenedIsSaidAndLeftAsItWas)
{
    RegisterWindow *window = openWindow();
    window->importFiles({downloads[0]});
    // A text file chosen as a register: refused, unchanged, the register open stays open.
    const QString notRegister = downloads[1];
    QFile file(notRegister);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(notRegister));
    widget<QAction>(*window, "openAction")->trigger();
    EXPECT_EQ(kit.fakes.messageBox.shown.last().icon, MessageIcon::Exclamation);
    EXPECT_TRUE(kit.fakes.messageBox.shown.last().text.contains(QStringLiteral("could not be opened")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(widget<QTableView>(*window, "probeTable")->model()->rowCount(), 2);
    EXPECT_EQ(window->probeRegister()->location().path, registerPath);

    // New Register… makes an empty one and shows it.
    const QString fresh = dir.filePath(QStringLiteral("fresh.sqlite"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(fresh));
    widget<QAction>(*window, "newAction")->trigger();
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(widget<QTableView>(*window, "probeTable")->model()->rowCount(), 0);
    EXPECT_TRUE(widget<QLabel>(*window, "registerLabel")->text().contains(fresh));
}

TEST_F(RegisterWindowTest, AddToRegisterFromTheDataTableAndTheDownloadCenter)
{
    // Data Analysis on a download, then Options > Add To Register in its data table: every
    // probe of the file goes into the user's register, which its window shows.
    auto *menu = qobject_cast<MainMenuWindow *>(kit.windows.load(WindowNames::MainMenu));
    ASSERT_TRUE(menu);
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(downloads[0]));
    menu->openDataAnalysis();
    QWidget *loader = kit.windows.find(WindowNames::Loader);
    ASSERT_TRUE(loader);
    QTest::mouseClick(widget<QPushButton>(*loader, "continueButton"), Qt::LeftButton);
    QWidget *table = kit.windows.find(WindowNames::DataTable);
    ASSERT_TRUE(table);
    widget<QAction>(*table, "addToRegisterAction")->trigger();
    auto *registerWindow = kit.windows.find<RegisterWindow>(WindowNames::ProbeRegister);
    ASSERT_TRUE(registerWindow);
    ASSERT_TRUE(registerWindow->probeRegister()) << kit.fakes.messageBox.shown.first().cause.toStdString();
    EXPECT_EQ(registerWindow->probeRegister()->location().path, defaultRegisterPath());
    EXPECT_EQ(kit.fakes.messageBox.shown.last().text,
              QStringLiteral("month0.txt: 80 new readings, 0 already there, 0 conflicts, 0 undated"));
    EXPECT_EQ(widget<QTableView>(*registerWindow, "probeTable")->model()->rowCount(), 2);

    // The download center adds the file a download was saved to; before a save it says so.
    QWidget *download = kit.windows.load(WindowNames::DownloadCenter);
    ASSERT_TRUE(download);
    widget<QAction>(*download, "addToRegisterAction")->trigger();
    EXPECT_EQ(kit.fakes.messageBox.shown.last().text,
              QStringLiteral("Save the download first: the register takes the saved file."));
}

TEST_F(RegisterWindowTest, ATeamRegisterOnAServerOpensAndAReaderSeesItReadOnly)
{
    PostgresServer server;
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    makeTeamRegister(server, {downloads[0]});
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE carol LOGIN IN ROLE zerith_reader")), QString());

    RegisterWindow *window = openWindow();
    kit.fakes.inputBox.answers.enqueue(server.uri());
    widget<QAction>(*window, "openTeamAction")->trigger();
    EXPECT_EQ(widget<QTableView>(*window, "probeTable")->model()->rowCount(), 2);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Probe Register - PostgreSQL zerith")))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(widget<QAction>(*window, "addFilesAction")->isEnabled());

    // A reader sees the same register, with every way of changing it closed and the reason said.
    kit.fakes.inputBox.answers.enqueue(server.uri(QStringLiteral("carol")));
    widget<QAction>(*window, "openTeamAction")->trigger();
    ASSERT_TRUE(window->probeRegister());
    EXPECT_TRUE(window->probeRegister()->readOnly());
    EXPECT_EQ(widget<QTableView>(*window, "probeTable")->model()->rowCount(), 2);
    EXPECT_FALSE(widget<QAction>(*window, "addFilesAction")->isEnabled());
    EXPECT_TRUE(widget<QLabel>(*window, "registerLabel")->text().contains(QStringLiteral("read only")));
    ProbeHistoryWindow *history = window->openHistory(QStringLiteral("TANK-01"));
    ASSERT_TRUE(history);
    EXPECT_FALSE(widget<QPushButton>(*history, "excludeButton")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>(*history, "saveDetailsButton")->isEnabled());

    // A file's path is not a server's address.
    kit.fakes.inputBox.answers.enqueue(registerPath);
    widget<QAction>(*window, "openTeamAction")->trigger();
    EXPECT_TRUE(kit.fakes.messageBox.shown.last().text.contains(QStringLiteral("is not a server's address")));
    EXPECT_TRUE(window->probeRegister()->readOnly()); // the reader's register stays open
}

// A server that wants a password libpq finds nowhere: the window asks for it (hidden as it is
// typed), keeps it for the session only and never shows it; a wrong one is said, Cancel
// keeps the register that was open.
TEST_F(RegisterWindowTest, ATeamRegisterAsksForThePasswordTheServerWants)
{
    PostgresServer server;
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    makeTeamRegister(server, {downloads[0]});
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE dora LOGIN PASSWORD 'Tr0ub4dor' IN ROLE zerith_editor")),
              QString());
    ASSERT_TRUE(server.requirePasswordOf(QStringLiteral("dora")));
    // No password file of the user running the tests answers for dora.
    const QByteArray passwordFile = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", dir.filePath(QStringLiteral("none")).toUtf8());
    struct Restore
    {
        QByteArray value;
        ~Restore() { value.isNull() ? qunsetenv("PGPASSFILE") : qputenv("PGPASSFILE", value); }
    } restore {passwordFile};

    RegisterWindow *window = openWindow();
    const QString ownTitle = window->windowTitle();
    kit.fakes.inputBox.answers.enqueue(server.uri(QStringLiteral("dora")));
    kit.fakes.inputBox.answers.enqueue(QStringLiteral("wrong"));
    widget<QAction>(*window, "openTeamAction")->trigger();
    ASSERT_EQ(kit.fakes.inputBox.asked.size(), 2);
    EXPECT_TRUE(kit.fakes.inputBox.asked[1].secret);
    EXPECT_TRUE(kit.fakes.inputBox.asked[1].prompt.startsWith(QStringLiteral("The password of PostgreSQL zerith")))
        << kit.fakes.inputBox.asked[1].prompt.toStdString();
    EXPECT_TRUE(kit.fakes.messageBox.shown.last().cause.contains(QStringLiteral("password authentication failed")))
        << kit.fakes.messageBox.shown.last().cause.toStdString();
    EXPECT_EQ(window->windowTitle(), ownTitle);

    const qsizetype messages = kit.fakes.messageBox.shown.size();
    kit.fakes.inputBox.answers.enqueue(server.uri(QStringLiteral("dora")));
    kit.fakes.inputBox.answers.enqueue(QString()); // Cancel
    widget<QAction>(*window, "openTeamAction")->trigger();
    EXPECT_EQ(kit.fakes.messageBox.shown.size(), messages);
    EXPECT_EQ(window->windowTitle(), ownTitle);

    kit.fakes.inputBox.answers.enqueue(server.uri(QStringLiteral("dora")));
    kit.fakes.inputBox.answers.enqueue(QStringLiteral("Tr0ub4dor"));
    widget<QAction>(*window, "openTeamAction")->trigger();
    EXPECT_EQ(widget<QTableView>(*window, "probeTable")->model()->rowCount(), 2);
    EXPECT_TRUE(widget<QAction>(*window, "addFilesAction")->isEnabled());
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("Tr0ub4dor")));
    EXPECT_FALSE(widget<QLabel>(*window, "registerLabel")->text().contains(QStringLiteral("Tr0ub4dor")));
    // The session's password also serves the connection made again after a restart.
    ASSERT_TRUE(server.stopAtOnce());
    ASSERT_TRUE(server.start());
    window->importFiles({downloads[1]});
    EXPECT_FALSE(kit.fakes.messageBox.shown.last().text.contains(QStringLiteral("not added")))
        << kit.fakes.messageBox.shown.last().text.toStdString();
    EXPECT_EQ(kit.fakes.inputBox.asked.size(), 6);
}

// A team register is named in the window's title and status as the server says it is
// connected (database, role, socket or server, TLS); a password typed for it is held only
// while it is open: the process is not dumpable meanwhile, and is again once another
// register takes its place. One written in the address is refused and not shown.
TEST_F(RegisterWindowTest, ATeamRegisterIsNamedAsConnectedAndItsTypedPasswordGoesWithIt)
{
    PostgresServer server;
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    makeTeamRegister(server, {downloads[0]});
    ASSERT_EQ(server.sql(QStringLiteral("CREATE ROLE dora LOGIN PASSWORD 'Tr0ub4dor' IN ROLE zerith_reader")),
              QString());
    ASSERT_TRUE(server.requirePasswordOf(QStringLiteral("dora")));
    const QByteArray passwordFile = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", dir.filePath(QStringLiteral("none")).toUtf8());
    struct Restore
    {
        QByteArray value;
        ~Restore() { value.isNull() ? qunsetenv("PGPASSFILE") : qputenv("PGPASSFILE", value); }
    } restore {passwordFile};
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    ASSERT_NE(dumpable, 0);

    RegisterWindow *window = openWindow();
    // A password written in the address is refused, and neither shown nor offered again.
    kit.fakes.inputBox.answers.enqueue(QStringLiteral("postgresql://dora:Tr0ub4dor@/zerith?host=%1&port=%2")
                                           .arg(server.socketFolder())
                                           .arg(server.port()));
    widget<QAction>(*window, "openTeamAction")->trigger();
    ASSERT_FALSE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_FALSE(kit.fakes.messageBox.shown.last().text.contains(QLatin1String("Tr0ub4dor")))
        << kit.fakes.messageBox.shown.last().text.toStdString();
    EXPECT_TRUE(kit.fakes.messageBox.shown.last().cause.contains(QLatin1String("a password is never given")))
        << kit.fakes.messageBox.shown.last().cause.toStdString();

    kit.fakes.inputBox.answers.enqueue(server.uri(QStringLiteral("dora")));
    kit.fakes.inputBox.answers.enqueue(QStringLiteral("Tr0ub4dor"));
    widget<QAction>(*window, "openTeamAction")->trigger();
    EXPECT_EQ(kit.fakes.inputBox.asked.at(1).defaultAnswer, QString());
    ASSERT_TRUE(window->probeRegister());
    const QString name = QStringLiteral("PostgreSQL zerith on the local socket in %1 port %2 as dora, without TLS")
                             .arg(server.socketFolder())
                             .arg(server.port());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Probe Register - ") + name);
    EXPECT_TRUE(widget<QLabel>(*window, "registerLabel")->text().startsWith(QStringLiteral("Register: ") + name))
        << widget<QLabel>(*window, "registerLabel")->text().toStdString();
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);

    ASSERT_TRUE(window->openRegister(*parseRegisterLocation(registerPath)));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Probe Register - ") + registerPath);
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), dumpable);
}

// The server restarted while the window is open: the next task reaches it again, without a
// word to the user, and an import after it goes in; while it is down, a task says so.
TEST_F(RegisterWindowTest, AServerRestartedUnderAnOpenWindowIsReachedAgainByTheNextTask)
{
    PostgresServer server;
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    makeTeamRegister(server, {});
    RegisterWindow *window = openWindow();
    kit.fakes.inputBox.answers.enqueue(server.uri());
    widget<QAction>(*window, "openTeamAction")->trigger();
    window->importFiles({downloads[0]});
    ASSERT_EQ(widget<QTableView>(*window, "probeTable")->model()->rowCount(), 2);
    const qsizetype messages = kit.fakes.messageBox.shown.size();

    // While the server is down a task says so; nothing else changes.
    ASSERT_TRUE(server.stopAtOnce());
    window->refresh();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), messages + 1);
    EXPECT_EQ(kit.fakes.messageBox.shown.last().text, QStringLiteral("The register could not be read."));
    EXPECT_TRUE(kit.fakes.messageBox.shown.last().cause.contains(QStringLiteral("connection")))
        << kit.fakes.messageBox.shown.last().cause.toStdString();
    EXPECT_EQ(widget<QTableView>(*window, "probeTable")->model()->rowCount(), 2);
    window->refresh();
    ASSERT_TRUE(server.start());
    const qsizetype afterDown = kit.fakes.messageBox.shown.size();
    window->refresh();
    EXPECT_EQ(widget<QTableView>(*window, "probeTable")->model()->rowCount(), 2);
    ProbeHistoryWindow *history = window->openHistory(QStringLiteral("TANK-01"));
    ASSERT_TRUE(history);
    EXPECT_GT(widget<QTableView>(*history, "readingTable")->model()->rowCount(), 0);
    EXPECT_EQ(kit.fakes.messageBox.shown.size(), afterDown);
    window->importFiles({downloads[1]});
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), afterDown + 1);
    EXPECT_TRUE(kit.fakes.messageBox.shown.last().text.startsWith(QStringLiteral("month1.txt: ")))
        << kit.fakes.messageBox.shown.last().text.toStdString();
    EXPECT_FALSE(kit.fakes.messageBox.shown.last().text.contains(QStringLiteral("not added")));
    EXPECT_EQ(server.sql(QStringLiteral("SELECT COUNT(*) FROM sources")), QStringLiteral("2"));
}

} // namespace
