/*
 * Drives the data analysis windows through a WindowTestKit. The main menu opens LoaderWindow with
 * a path taken from the faked file dialog. The loader lists the file's probes and continues, by
 * button or by its timer, into DataTableWindow. There readings are excluded and included, and the
 * table is charted, exported, printed and given help. The fixture replaces the context's drawChart
 * with a recorder, so charting shows up as DrawCall entries. Dialogs, message boxes, the printer
 * and the beeper are fakes: a test queues a dialog's answer before the action and then checks what
 * the fakes recorded.
 */
#include "app/WindowCatalogue.h"
#include "datafile/DataFileLoader.h"
#include "datafile/DataTableWindow.h"
#include "datafile/LoaderWindow.h"
#include "datafile/ProbeDataSet.h"
#include "frame/MainMenuWindow.h"
#include "frame/WindowNames.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestFiles.h"
#include "support/WidgetLookup.h"
#include "support/WindowTestKit.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

// Sample files from the samples folder. TwoProbes has two probes over three blocks; ErProbe has
// one E model probe with 24 readings.
const QString TwoProbes = QStringLiteral(ZERITH_SAMPLES "/two-probes-kt2200.txt");
const QString ErProbe = QStringLiteral(ZERITH_SAMPLES "/er-probe-kt4400e.txt");

// One chart request as the window made it: the data, the chart type and the range of rows
// first..last.
struct DrawCall
{
    ChartData data;
    ChartType chartType;
    int first;
    int last;
};

class DataFileWindows : public ::testing::Test
{
protected:
    DataFileWindows()
    {
        // Windows are registered before the chart hook is replaced; every later drawChart call
        // lands in drawCalls.
        registerWindows(kit.context, kit.chartDefaults);
        kit.recordRoads();
        kit.context.drawChart = [this](const ChartData &data, ChartType type, int first, int last) {
            drawCalls.append({data, type, first, last});
        };
    }

    // Null if the window registered under this name is not a MainMenuWindow.
    MainMenuWindow *menu() { return qobject_cast<MainMenuWindow *>(kit.windows.load(WindowNames::MainMenu)); }

    // Main menu > Data Analysis with `path` chosen in the dialog.
    LoaderWindow *openFile(const QString &path)
    {
        // The answer must be queued before the menu asks, since the fake dialog replies from its
        // queue.
        kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
        menu()->openDataAnalysis();
        // Null when no loader window is open, as after a refused file.
        return kit.windows.find<LoaderWindow>(WindowNames::Loader);
    }

    DataTableWindow *openTable(const QString &path, const QString &probe = {})
    {
        LoaderWindow *loader = openFile(path);
        EXPECT_NE(loader, nullptr);
        if (!loader)
            return nullptr;
        if (!probe.isEmpty())
            widget<QComboBox>(*loader, "probeList")->setCurrentText(probe);
        QTest::mouseClick(widget<QPushButton>(*loader, "continueButton"), Qt::LeftButton);
        return kit.windows.find<DataTableWindow>(WindowNames::DataTable);
    }

    // Data rows run from 1 to dataRows, since row 0 of the data set holds the headings.
    static QStringList column(const DataTableWindow *grid, int column)
    {
        QStringList texts;
        for (int row = 1; row <= grid->dataSet().dataRows(); ++row)
            texts << grid->dataSet().cell(row, column);
        return texts;
    }

    // Selects data rows first..last (1-based) as a user's drag would.
    static void selectRows(DataTableWindow *grid, int first, int last)
    {
        // The view's rows are 0-based, so data row n is view row n - 1. The selection spans the
        // six columns 0 to 5 and replaces any earlier one.
        QTableView *view = widget<QTableView>(*grid, "table");
        view->selectionModel()->select(
            QItemSelection(view->model()->index(first - 1, 0), view->model()->index(last - 1, 5)),
            QItemSelectionModel::ClearAndSelect);
    }

    static void doubleClickRow(DataTableWindow *grid, int row)
    {
        QTableView *view = widget<QTableView>(*grid, "table");
        const QRect cell = view->visualRect(view->model()->index(row - 1, 0));
        // A single click first makes the row current, then the double click acts on it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    WindowTestKit kit;
    QList<DrawCall> drawCalls;
};

TEST_F(DataFileWindows, OpeningTheSampleListsItsProbesAndWaits)
{
    LoaderWindow *loader = openFile(TwoProbes);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->windowTitle(), QStringLiteral("Opening Data File"));
    ASSERT_EQ(widget<QComboBox>(*loader, "probeList")->count(), 2);
    EXPECT_EQ(widget<QComboBox>(*loader, "probeList")->itemText(0), QStringLiteral("GAL-7"));
    EXPECT_EQ(widget<QComboBox>(*loader, "probeList")->itemText(1), QStringLiteral("LPR-2"));
    // The first probe in file order is chosen and shown.
    EXPECT_EQ(widget<QComboBox>(*loader, "probeList")->currentText(), QStringLiteral("GAL-7"));
    EXPECT_EQ(widget<QLabel>(*loader, "probeLabel")->text(), QStringLiteral("GAL-7"));
    // Instrument and probe type follow the file's last block, which is Galvanic.
    EXPECT_EQ(widget<QLabel>(*loader, "instrumentLabel")->text(), QStringLiteral("KT2200"));
    EXPECT_EQ(widget<QLabel>(*loader, "probeTypeLabel")->text(), QStringLiteral("Galvanic"));
    EXPECT_EQ(widget<QComboBox>(*loader, "probeList")->toolTip(),
              QStringLiteral("Click on down arrow to view entire selection."));
    // Progress runs over the file's byte count and ends full.
    EXPECT_EQ(widget<QProgressBar>(*loader, "progressBar")->maximum(), QFile(TwoProbes).size());
    EXPECT_EQ(widget<QProgressBar>(*loader, "progressBar")->value(),
              widget<QProgressBar>(*loader, "progressBar")->maximum());
    EXPECT_TRUE(widget<QTimer>(*loader, "continueTimer")->isActive());
    // The loader continues by itself after 3500 ms unless the user acts.
    EXPECT_EQ(widget<QTimer>(*loader, "continueTimer")->interval(), 3500);
    EXPECT_EQ(loader->loadedFile().rows.size(), 27);
    EXPECT_EQ(loader->loadedFile().probeType, QStringLiteral("Galvanic"));
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    expectAccessibleNames(loader);
}

TEST_F(DataFileWindows, ContinueShowsTheChosenProbesTable)
{
    DataTableWindow *grid = openTable(TwoProbes);
    ASSERT_NE(grid, nullptr);
    // Continuing closes the loader.
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Loader));
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Data Table"));
    EXPECT_EQ(grid->dataSet().dataRows(), 12);
    EXPECT_EQ(widget<QTableView>(*grid, "table")->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("CURRENT (uA)"));
    EXPECT_EQ(column(grid, 0).first(), QStringLiteral("1"));
    EXPECT_EQ(column(grid, 0).last(), QStringLiteral("12"));
    // Row 1 keeps the first block's value, not that of the third block's repeat.
    EXPECT_EQ(column(grid, 1).first(), QStringLiteral("0.105")); // the first block's value, not the repeat's
    EXPECT_EQ(grid->dataSet().includedRows(), 12);
    // Its chart starts over all its rows.
    QTest::mouseClick(widget<QPushButton>(*grid, "chartButton"), Qt::LeftButton);
    // A chart is requested over all 12 rows.
    ASSERT_EQ(drawCalls.size(), 1);
    EXPECT_EQ(drawCalls[0].first, 1);
    EXPECT_EQ(drawCalls[0].last, 12);
    EXPECT_TRUE(widget<QPushButton>(*grid, "chartButton")->isEnabled());
    expectAccessibleNames(grid);
    grid->close();
    processEvents();

    // Another probe of the same file, chosen in the list.
    grid = openTable(TwoProbes, QStringLiteral("LPR-2"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->dataSet().dataRows(), 15);
    EXPECT_EQ(grid->chartData().probeId, QStringLiteral("LPR-2"));
    // The heading follows the last block of the file, a Galvanic one.
    EXPECT_EQ(grid->dataSet().cell(0, 1), QStringLiteral("CURRENT (uA)"));
}

TEST_F(DataFileWindows, TheTimerContinuesAndCancelCloses)
{
    LoaderWindow *loader = openFile(TwoProbes);
    // A 1 ms interval makes the timer fire within the wait below, which allows up to 2000 ms.
    widget<QTimer>(*loader, "continueTimer")->setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kit.windows.isLoaded(WindowNames::DataTable); }, 2000));
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Loader));
    kit.windows.unload(WindowNames::DataTable);
    processEvents();

    loader = openFile(TwoProbes);
    widget<QPushButton>(*loader, "cancelButton")->setFocus();
    // Enter on a focused Cancel closes the loader and opens no table.
    QTest::keyClick(widget<QPushButton>(*loader, "cancelButton"), Qt::Key_Return); // Enter presses the focused button
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Loader));
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::DataTable));
}

TEST_F(DataFileWindows, ChoosingAProbeStopsTheTimer)
{
    // Opening the list stops it: CONTINUE waits for the user.
    LoaderWindow *loader = openFile(TwoProbes);
    ASSERT_TRUE(widget<QTimer>(*loader, "continueTimer")->isActive());
    widget<QTimer>(*loader, "continueTimer")->setInterval(1);
    // Restarted at 1 ms so that the 50 ms wait below would have let it continue, had nothing
    // stopped it.
    widget<QTimer>(*loader, "continueTimer")->start();
    QTest::mouseClick(widget<QComboBox>(*loader, "probeList"), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::Loader));
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::DataTable));
    // The popup is closed so that the click reaches the Cancel button.
    widget<QComboBox>(*loader, "probeList")->hidePopup();
    QTest::mouseClick(widget<QPushButton>(*loader, "cancelButton"), Qt::LeftButton);
    processEvents();

    // So does choosing another probe with the keyboard.
    loader = openFile(TwoProbes);
    widget<QTimer>(*loader, "continueTimer")->setInterval(1);
    widget<QTimer>(*loader, "continueTimer")->start();
    widget<QComboBox>(*loader, "probeList")->setFocus();
    // Down moves the choice to the second probe, and that stops the timer too.
    QTest::keyClick(widget<QComboBox>(*loader, "probeList"), Qt::Key_Down);
    QTest::qWait(50);
    EXPECT_EQ(widget<QComboBox>(*loader, "probeList")->currentText(), QStringLiteral("LPR-2"));
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::DataTable));
    QTest::mouseClick(widget<QPushButton>(*loader, "continueButton"), Qt::LeftButton);
    auto *grid = kit.windows.find<DataTableWindow>(WindowNames::DataTable);
    ASSERT_NE(grid, nullptr);
    // The table shows the probe chosen by keyboard.
    EXPECT_EQ(grid->dataSet().cell(1, ProbeDataSet::ProbeId), QStringLiteral("LPR-2"));
}

TEST_F(DataFileWindows, ABadFileIsReportedAndChangesNothing)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A valid header, then a second reading with too few commas, so the whole file is refused.
    file.write("Veldrin Company\r\nKT2200 x\r\n\r\nProbe Type: LPR\r\nProbe ID: X\r\n1,0.5,1/1/00,\r\n2,0.6\r\n");
    file.close();

    // An earlier good load that the refused files must leave in place.
    openTable(ErProbe)->close(); // an earlier file stays loaded
    processEvents();

    for (const QString &path : {bad, dir.filePath(QStringLiteral("missing.txt"))}) {
        kit.fakes.messageBox.shown.clear();
        EXPECT_EQ(openFile(path), nullptr);
        ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
        EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("Error in File Handling!"));
        EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Error"));
        EXPECT_EQ(kit.fakes.messageBox.shown[0].icon, MessageIcon::Critical);
        EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Loader));
        // A data table opened now shows the earlier file's probe as it was.
        auto *grid = qobject_cast<DataTableWindow *>(kit.windows.load(WindowNames::DataTable));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->dataSet().dataRows(), 24);
        EXPECT_EQ(grid->chartData().probeId, QStringLiteral("TANK-01"));
        EXPECT_EQ(grid->chartData().instrumentType, QStringLiteral("KT4400E"));
        grid->close();
        processEvents();
    }
    // The main menu is still there and works.
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::MainMenu));
    // Opening a good file still works after the failures.
    EXPECT_NE(openFile(TwoProbes), nullptr);
}

TEST_F(DataFileWindows, AllSixColumnsShowAtTheDefaultSize)
{
    for (const QString &file : {ErProbe, TwoProbes}) {
        DataTableWindow *grid = openTable(file);
        ASSERT_NE(grid, nullptr);
        processEvents();
        QTableView *view = widget<QTableView>(*grid, "table");
        // At the default size the view needs no horizontal scroll bar, and the Status column ends
        // inside the viewport.
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << file.toStdString();
        const int last = ProbeDataSet::Status;
        EXPECT_LE(view->columnViewportPosition(last) + view->columnWidth(last), view->viewport()->width())
            << file.toStdString();
        // Every heading fits its column.
        const QFontMetrics metrics(view->horizontalHeader()->font());
        for (int column = 0; column <= last; ++column)
            EXPECT_GT(view->columnWidth(column), metrics.horizontalAdvance(grid->dataSet().cell(0, column)))
                << grid->dataSet().cell(0, column).toStdString();
        grid->close();
        processEvents();
    }
}

TEST_F(DataFileWindows, ReadingsAreExcludedByDoubleClickDotAndDelete)
{
    DataTableWindow *grid = openTable(ErProbe);
    ASSERT_EQ(grid->dataSet().dataRows(), 24);

    // The excluded reading moves to the end of the table, marked Excluded.
    doubleClickRow(grid, 3);
    EXPECT_EQ(grid->dataSet().includedRows(), 23);
    EXPECT_EQ(column(grid, 0).last(), QStringLiteral("3"));
    EXPECT_EQ(column(grid, 5).last(), QStringLiteral("Excluded"));

    // With reading 3 moved to the end, the sixth row now holds reading 7.
    selectRows(grid, 6, 6); // reading 7
    QTest::keyClick(widget<QTableView>(*grid, "table"), Qt::Key_Period);
    EXPECT_EQ(grid->dataSet().includedRows(), 22);
    // Readings 3 and 7 are gone from the front, which keeps the order of the rest.
    EXPECT_EQ(column(grid, 0).mid(0, 7), (QStringList {"1", "2", "4", "5", "6", "8", "9"}));

    selectRows(grid, 1, 2);
    activate(grid);
    // Delete on the window excludes both selected rows and clears the selection.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->dataSet().includedRows(), 20);
    EXPECT_TRUE(widget<QTableView>(*grid, "table")->selectionModel()->selectedRows().isEmpty());

    // Nothing selected: Exclude/Include does nothing.
    widget<QAction>(*grid, "excludeAction")->trigger();
    EXPECT_EQ(grid->dataSet().includedRows(), 20);
}

TEST_F(DataFileWindows, ChartingNeedsTwoIncludedReadings)
{
    DataTableWindow *grid = openTable(ErProbe);
    // 22 of 24 excluded leaves two included, still enough to chart.
    selectRows(grid, 1, 22);
    grid->toggleExclusion();
    EXPECT_TRUE(widget<QPushButton>(*grid, "chartButton")->isEnabled());
    EXPECT_TRUE(widget<QAction>(*grid, "chartAction")->isEnabled());
    selectRows(grid, 1, 1);
    // The excluded rows sit at the end, so row 1 is an included one; one included reading is too
    // few, and both chart controls turn off.
    grid->toggleExclusion();
    EXPECT_FALSE(widget<QPushButton>(*grid, "chartButton")->isEnabled());
    EXPECT_FALSE(widget<QAction>(*grid, "chartAction")->isEnabled());
    // Row 24 holds an excluded reading; toggling includes it again, which makes two and turns
    // charting back on.
    selectRows(grid, 24, 24);
    grid->toggleExclusion();
    EXPECT_TRUE(widget<QPushButton>(*grid, "chartButton")->isEnabled());
}

TEST_F(DataFileWindows, ChartDataHandsTheIncludedRowsToTheChart)
{
    DataTableWindow *grid = openTable(ErProbe);
    selectRows(grid, 5, 5);
    grid->toggleExclusion();
    QTest::mouseClick(widget<QPushButton>(*grid, "chartButton"), Qt::LeftButton);
    ASSERT_EQ(drawCalls.size(), 1);
    EXPECT_EQ(drawCalls[0].chartType, ChartType::Line);
    EXPECT_EQ(drawCalls[0].first, 1);
    // 23 included rows come first, so the chart spans rows 1 to 23.
    EXPECT_EQ(drawCalls[0].last, 23);
    EXPECT_EQ(drawCalls[0].data.probeId, QStringLiteral("TANK-01"));
    EXPECT_EQ(drawCalls[0].data.probeType, QStringLiteral("Metal Loss"));
    const QString blanks(20, QLatin1Char(' '));
    // The title is padded with 20 blanks on each side. For this probe it adds its probe life in
    // mils.
    EXPECT_EQ(drawCalls[0].data.title, blanks
                                           + QStringLiteral("Probe ID: TANK-01    Probe Type: Metal Loss    "
                                                            "Probe Life: 10 mils")
                                           + blanks);
    // The chart gets the window's own data set, not a copy of it.
    EXPECT_EQ(drawCalls[0].data.table.get(), &grid->dataSet());
    grid->close();
    processEvents();

    grid = openTable(TwoProbes, QStringLiteral("LPR-2"));
    activate(grid);
    // Ctrl+C charts as the button does.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(drawCalls.size(), 2);
    EXPECT_EQ(drawCalls[1].last, 15);
    // LPR-2's block has no probe life, so its title has none.
    EXPECT_EQ(drawCalls[1].data.title, blanks + QStringLiteral("Probe ID: LPR-2    Probe Type: LPR") + blanks);
}

TEST_F(DataFileWindows, ExportWritesTheFileAndReportsFailures)
{
    QTemporaryDir dir;
    DataTableWindow *grid = openTable(ErProbe);
    selectRows(grid, 2, 2);
    grid->toggleExclusion();

    // Cancel: nothing.
    QTest::mouseClick(widget<QPushButton>(*grid, "exportButton"), Qt::LeftButton);
    ASSERT_EQ(kit.fakes.fileDialogs.saveRequests.size(), 1);
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests[0];
    EXPECT_EQ(asked.flags, 14);
    EXPECT_EQ(asked.filter,
              QStringLiteral("Comma Separated Values File (*.csv)|*.csv|Text File (*.txt)|*.txt|All Files (*.*)|*.*"));
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());

    const QString path = dir.filePath(QStringLiteral("tank.csv"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    grid->exportTable();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The export writes Probe ID and Probe Type lines, a blank line and the headings, then the
    // included readings with dates as mm/dd/yy.
    EXPECT_TRUE(bytes.startsWith("Probe ID:  TANK-01\r\nProbe Type:  Metal Loss\r\n\r\n"
                                 "READING #,METAL LOSS (mils),DATE (mm/dd/yy),STATUS\r\n1,0.106,03/25/00,\r\n"
                                 "3,0.116,03/27/00,\r\n"));
    // The excluded reading 2 comes last, with its status.
    EXPECT_TRUE(bytes.endsWith("24,0.292,04/17/00,\r\n2,0.114,03/26/00,Excluded\r\n"));
    file.close();

    // A file that cannot be written: the write-protection message, and the file as it was.
    {
        const QString folder = dir.filePath(QStringLiteral("protected"));
        // A folder holding a tank.csv that cannot be overwritten.
        const ReadOnlyFolder readOnly(folder, {{QStringLiteral("tank.csv"), QByteArray("old\r\n")}});
        ASSERT_TRUE(readOnly.failure().isEmpty()) << readOnly.failure().toStdString();
        const QString protectedFile = folder + QStringLiteral("/tank.csv");
        kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(protectedFile));
        grid->exportTable();
        ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
        EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("File Error!"));
        EXPECT_EQ(kit.fakes.messageBox.shown[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
                  QStringLiteral("Error# 70\r\nPermission denied.  The file may be in use by\r\n"
                                 "another program or may be write-protected."));
        // The failed export leaves the old content in place.
        EXPECT_EQ(readAll(protectedFile), QByteArray("old\r\n"));
    }
    kit.fakes.messageBox.shown.clear();
    const QString noFolder = dir.filePath(QStringLiteral("no-such-folder/tank.csv"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(noFolder));
    grid->exportTable();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    // A path in a folder that does not exist gives a message with another error number.
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.startsWith(QLatin1String("Error# 76\r\n")));
}

TEST_F(DataFileWindows, AnExportThatFailsHalfwayWritesNothing)
{
    QTemporaryDir dir;
    // The second reading's date cannot be read: the export stops there.
    const QString file = dir.filePath(QStringLiteral("p.txt"));
    QFile data(file);
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(
        "Veldrin Company\r\nKT2200 Corrosion Data Logger\r\nMemory Download\r\nProbe Type: LPR\r\nProbe ID: P\r\n"
        "Reading#,Value,Date,Time\r\n1,0.1,1/2/00,08:00\r\n2,0.2,2-2-00,08:00\r\n");
    data.close();
    auto *grid = openTable(file);
    ASSERT_NE(grid, nullptr);
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier export\r\n");
    old.close();
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    // The export goes to a path that already holds an earlier file.
    grid->exportTable();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("Error# 9\r\nSubscript out of range"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The export stopped on the second reading and the earlier file is unchanged.
    EXPECT_EQ(old.readAll(), QByteArray("earlier export\r\n"));
}

TEST_F(DataFileWindows, PrintSendsTheReportToThePrinter)
{
    DataTableWindow *grid = openTable(ErProbe);
    // The print dialog is accepted with two copies in landscape.
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted(2, PageOrientation::Landscape));
    activate(grid);
    QTest::keyClick(grid, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(kit.fakes.printDialog.requests.size(), 1);
    EXPECT_EQ(kit.fakes.printDialog.requests[0].flags, 1048580);
    ASSERT_EQ(kit.fakes.printer.documents.size(), 1);
    const FakePrinter::Document &doc = kit.fakes.printer.documents[0];
    EXPECT_EQ(doc.copies, 2);
    EXPECT_EQ(doc.orientation, PageOrientation::Landscape);
    const QStringList texts = doc.texts();
    EXPECT_EQ(texts[1], QStringLiteral("                        CORROSION DATA FILE"));
    EXPECT_EQ(texts[2], QStringLiteral("              PROBE ID: TANK-01    PROBE TYPE: Metal Loss"));
    EXPECT_EQ(texts[7], QStringLiteral("1") + QString(15, QLatin1Char(' ')) + QStringLiteral("0.106")
                            + QString(21, QLatin1Char(' ')) + QStringLiteral("25/03/00"));
    // The last line is printed at 8 points and the readings at 10.
    EXPECT_EQ(doc.lines.last().pointSize, 8);
    EXPECT_EQ(doc.lines[7].pointSize, 10);
    EXPECT_EQ(kit.fakes.sound.beeps, 0);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
}

TEST_F(DataFileWindows, PrintCancelBeepsAndFailuresAreReported)
{
    DataTableWindow *grid = openTable(ErProbe);
    // No answer is queued, so the print dialog is cancelled: one beep, no document, no message.
    grid->print();
    EXPECT_EQ(kit.fakes.sound.beeps, 1);
    EXPECT_TRUE(kit.fakes.printer.documents.isEmpty());
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());

    for (int way = 0; way < 2; ++way) {
        kit.fakes.messageBox.shown.clear();
        if (way == 0) {
            // The first way fails in the dialog; the second fails when the document is ended.
            kit.fakes.printDialog.results.enqueue(FakePrintDialog::failed());
        } else {
            kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted());
            kit.fakes.printer.failNextEndDoc = true;
        }
        grid->print();
        ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1) << way;
        EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("An error occurred while printing the document!"));
        EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Print Error!"));
        EXPECT_EQ(kit.fakes.messageBox.shown[0].icon, MessageIcon::Exclamation);
        // Each failure beeps once more on top of the cancel's beep, giving 2 and then 3.
        EXPECT_EQ(kit.fakes.sound.beeps, 2 + way);
    }
    EXPECT_TRUE(kit.fakes.printer.documents.isEmpty());
}

TEST_F(DataFileWindows, HelpOpensTopicElevenAndExitCloses)
{
    int helpShown = 0;
    // A help window factory that counts how many times it is made.
    kit.windows.registerWindow(WindowNames::Help, [&helpShown] {
        ++helpShown;
        return new QWidget;
    });
    DataTableWindow *grid = openTable(ErProbe);
    activate(grid);
    QTest::keyClick(grid, Qt::Key_F1);
    // F1 asks for help topic 11 and shows the help window once.
    EXPECT_EQ(kit.lastHelpTopic(), 11);
    EXPECT_EQ(helpShown, 1);
    // Enter on a focused button presses it.
    widget<QPushButton>(*grid, "exitButton")->setFocus();
    QTest::keyClick(widget<QPushButton>(*grid, "exitButton"), Qt::Key_Return);
    // Exit closes the table and leaves the main menu open.
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::DataTable));
    EXPECT_TRUE(kit.windows.isLoaded(WindowNames::MainMenu));
}

TEST_F(DataFileWindows, AnOpenTableShowsTheFileLoadedIntoIt)
{
    DataTableWindow *grid = openTable(ErProbe);
    ASSERT_EQ(grid->dataSet().dataRows(), 24);
    // The table is still open when the second file is loaded and continued.
    LoaderWindow *loader = openFile(TwoProbes);
    QTest::mouseClick(widget<QPushButton>(*loader, "continueButton"), Qt::LeftButton);
    // The same window, now with the new file's first probe.
    EXPECT_EQ(kit.windows.find<DataTableWindow>(WindowNames::DataTable), grid);
    EXPECT_EQ(grid->dataSet().cell(1, ProbeDataSet::ProbeId), QStringLiteral("GAL-7"));
    EXPECT_EQ(grid->dataSet().dataRows(), 12);
    EXPECT_LT(grid->dataSet().dataRows(), 24);
    // Its chart starts over all of the new rows.
    QTest::mouseClick(widget<QPushButton>(*grid, "chartButton"), Qt::LeftButton);
    ASSERT_FALSE(drawCalls.isEmpty());
    // The chart range now ends at the new row count.
    EXPECT_EQ(drawCalls.last().last, grid->dataSet().dataRows());
    // Continuing closed the loader.
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::Loader));
}

} // namespace
