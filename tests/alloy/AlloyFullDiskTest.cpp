// The alloy database on a real full disk (a small tmpfs the test mounts).

#include "alloy/AlloyWindow.h"
#include "app/WindowCatalogue.h"
#include "frame/WindowNames.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/WidgetLookup.h"
#include "support/WindowTestKit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

// A record that cannot be written whole must leave the file byte for byte as it was. Once room is
// made, the same record must be appended intact.
TEST(AlloyFullDisk, AnAlloyThatDoesNotFitLeavesTheDatabaseAsItWas)
{
    SmallDisk disk;
    // The test needs its own small mounted disk and is skipped where one cannot be mounted.
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    WindowTestKit kit;
    registerWindows(kit.context, kit.chartDefaults);
    kit.recordRoads();
    auto *sheet = qobject_cast<AlloyWindow *>(kit.windows.load(WindowNames::AlloyWorksheet));
    ASSERT_NE(sheet, nullptr);
    activate(sheet);
    widget<QComboBox>(*sheet, "elementList")->setFocus();
    QTest::keyClicks(widget<QComboBox>(*sheet, "elementList")->lineEdit(), QStringLiteral("Fe"));
    widget<QLineEdit>(*sheet, "percentField")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(widget<QLineEdit>(*sheet, "percentField"), QStringLiteral("100"));
    QTest::keyClick(widget<QLineEdit>(*sheet, "percentField"), Qt::Key_Return);
    sheet->calculate();

    const QString database = disk.filePath(QStringLiteral("DataFile.csv"));
    // The queued dialog answer stands in for the user choosing the database file on the small
    // disk.
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(database));
    sheet->addToDataFile();
    const QByteArray before = readAll(database);
    ASSERT_FALSE(before.isEmpty());

    // A description longer than the room left in the file's last page: part of the record
    // would fit.
    widget<QLineEdit>(*sheet, "descriptionField")->setFocus();
    // Inserting the text whole sets a description far longer than the room left in the file's last
    // page.
    widget<QLineEdit>(*sheet, "descriptionField")->insert(QString(6000, u'd')); // as a paste would

    // Filling the disk leaves no room for the new record.
    disk.fill();
    kit.fakes.messageBox.shown.clear();
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(database));
    sheet->addToDataFile();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("File Error!"));
    // After the "File Error!" message, the file holds exactly the bytes it had before: no partial
    // record is left behind.
    EXPECT_EQ(readAll(database), before);

    disk.empty();
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(database));
    sheet->addToDataFile();
    // With room again, the old content is kept, and the record ends with the description followed
    // by the density, equivalent weight, multiplier and element row.
    EXPECT_TRUE(readAll(database).startsWith(before));
    EXPECT_TRUE(readAll(database).endsWith(QByteArray(6000, 'd')
                                           + ", 7.8600, 27.9235, 1.0000, Fe(Iron)          , 100.0000\r\n"));
}
