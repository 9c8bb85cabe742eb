#include "alloy/FrmElecCal.h"
#include "app/WindowCatalogue.h"
#include "shell/WindowNames.h"
#include "shell/frmSelection.h"
#include "support/PdfPrinting.h"
#include "support/TestFiles.h"
#include "support/WindowTestKit.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

namespace {

class AlloyWindow : public ::testing::Test
{
protected:
    AlloyWindow() { registerWindows(kit.context); }

    FrmElecCal *open()
    {
        auto *menu = qobject_cast<frmSelection *>(kit.windows.load(WindowNames::MainMenu));
        QTest::mouseClick(menu->Label4, Qt::LeftButton);
        auto *sheet = kit.windows.find<FrmElecCal>(WindowNames::AlloyWorksheet);
        if (sheet)
            activate(sheet);
        return sheet;
    }

    // Picks an element from the list, types its percentage and presses Enter.
    static void addElement(FrmElecCal *sheet, const QString &symbol, const QString &percent)
    {
        sheet->CboElement->setFocus();
        QTest::keyClicks(sheet->CboElement->lineEdit(), symbol);
        sheet->txtPercent->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(sheet->txtPercent, percent);
        QTest::keyClick(sheet->txtPercent, Qt::Key_Return);
    }

    static QStringList row(FrmElecCal *sheet, int gridRow)
    {
        QStringList texts;
        for (int c = 0; c < 5; ++c)
            texts << sheet->MSFlxGrdSel->item(gridRow - 1, c)->text();
        return texts;
    }

    static void selectRows(FrmElecCal *sheet, int first, int last)
    {
        QTableWidget *grid = sheet->MSFlxGrdSel;
        grid->setCurrentCell(first - 1, 1);
        grid->setRangeSelected(QTableWidgetSelectionRange(first - 1, 0, last - 1, 4), true);
    }

    WindowTestKit kit;
};

TEST_F(AlloyWindow, OpensReadyForTheFirstElement)
{
    FrmElecCal *sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("LPR Alloy Multiplier Worksheet"));
    ASSERT_EQ(sheet->CboElement->count(), 112);
    EXPECT_EQ(sheet->CboElement->itemText(32), QStringLiteral("Fe(Iron)          "));
    EXPECT_TRUE(sheet->CboElement->currentText().isEmpty());
    EXPECT_EQ(sheet->MSFlxGrdSel->rowCount(), 1);
    EXPECT_EQ(sheet->MSFlxGrdSel->horizontalHeaderItem(2)->text(), QStringLiteral("Atomic Wt"));
    EXPECT_TRUE(sheet->CmdInclude->isDefault());
    EXPECT_FALSE(sheet->TxtDensity->isEnabled() && !sheet->TxtDensity->isReadOnly());
    EXPECT_EQ(sheet->TxtDensity->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(sheet->CmdCalc->toolTip(),
              QStringLiteral("Calculates the density, equivalent weight, and alloy multiplier for the alloy above."));
    EXPECT_TRUE(sheet->CboElement->hasFocus() || sheet->CboElement->lineEdit()->hasFocus());
    expectAccessibleNames(sheet);
}

TEST_F(AlloyWindow, PureIronThroughTheWindow)
{
    FrmElecCal *sheet = open();
    addElement(sheet, QStringLiteral("fe"), QStringLiteral("100"));
    ASSERT_EQ(sheet->MSFlxGrdSel->rowCount(), 2);
    EXPECT_EQ(row(sheet, 1), (QStringList{"Fe(Iron)          ", "100.0000", "55.847", "7.860", "2"}));
    EXPECT_FALSE(sheet->CboElement->isEnabled());
    EXPECT_FALSE(sheet->txtPercent->isEnabled());
    EXPECT_FALSE(sheet->CmdInclude->isEnabled());
    EXPECT_FALSE(sheet->cmdBalance->isEnabled());
    EXPECT_TRUE(sheet->CmdCalc->hasFocus());
    QTest::mouseClick(sheet->CmdCalc, Qt::LeftButton);
    EXPECT_EQ(sheet->TxtDensity->text(), QStringLiteral("7.8600"));
    EXPECT_EQ(sheet->TxtEqWeight->text(), QStringLiteral("27.9235"));
    EXPECT_EQ(sheet->TxtMultiplier->text(), QStringLiteral("1.0000"));
    EXPECT_TRUE(sheet->TxtDescription->hasFocus());
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
}

TEST_F(AlloyWindow, LeavingThePickerResolvesATypedSymbol)
{
    FrmElecCal *sheet = open();
    sheet->CboElement->setFocus();
    QTest::keyClicks(sheet->CboElement->lineEdit(), QStringLiteral("ni"));
    sheet->txtPercent->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(sheet->CboElement->currentText(), QStringLiteral("Ni (Nickel)       "));
    sheet->CboElement->setFocus();
    sheet->CboElement->lineEdit()->selectAll();
    QTest::keyClicks(sheet->CboElement->lineEdit(), QStringLiteral("nickel"));
    sheet->txtPercent->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(sheet->CboElement->currentText().isEmpty());
}

TEST_F(AlloyWindow, AddBalanceAndRemove)
{
    FrmElecCal *sheet = open();
    addElement(sheet, QStringLiteral("Fe"), QStringLiteral("70"));
    sheet->CboElement->setFocus();
    QTest::keyClicks(sheet->CboElement->lineEdit(), QStringLiteral("Ni"));
    QTest::mouseClick(sheet->cmdBalance, Qt::LeftButton);
    EXPECT_EQ(row(sheet, 2)[1], QStringLiteral("30.0000"));
    EXPECT_FALSE(sheet->CmdInclude->isEnabled());
    sheet->Calculate();
    EXPECT_EQ(sheet->TxtMultiplier->text(), QStringLiteral("0.9765"));
    QTest::keyClicks(sheet->TxtDescription, QStringLiteral("70/30"));

    // Two rows selected: refused.
    selectRows(sheet, 1, 2);
    sheet->Remove();
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("Please Select A Single Element To Remove!")});
    // The empty last row: refused.
    kit.fakes.messageBox.shown.clear();
    sheet->MSFlxGrdSel->clearSelection();
    sheet->MSFlxGrdSel->setCurrentCell(2, 1);
    QTest::mouseClick(sheet->CmdExclude, Qt::LeftButton);
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("Please Select An Element To Remove!")});
    // The nickel row.
    selectRows(sheet, 2, 2);
    QTest::mouseClick(sheet->CmdExclude, Qt::LeftButton);
    EXPECT_EQ(sheet->MSFlxGrdSel->rowCount(), 2);
    EXPECT_TRUE(sheet->CmdInclude->isEnabled());
    EXPECT_TRUE(sheet->TxtMultiplier->text().isEmpty());
    EXPECT_TRUE(sheet->TxtDescription->text().isEmpty());
    EXPECT_EQ(sheet->composition().TotalPercent(), 70.0f);
}

TEST_F(AlloyWindow, AValencePromptComesThroughTheInputBox)
{
    FrmElecCal *sheet = open();
    kit.fakes.inputBox.answers << QStringLiteral("10") << QStringLiteral("3");
    addElement(sheet, QStringLiteral("Am"), QStringLiteral("100"));
    EXPECT_EQ(kit.fakes.inputBox.asked.size(), 2);
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("Invalid Entry!  Valence must be between 1 and 9.")});
    EXPECT_EQ(row(sheet, 1)[4], QStringLiteral("3"));

    // Cancel discards the element and empties the percentage.
    QTest::mouseClick(sheet->CmdClear, Qt::LeftButton);
    addElement(sheet, QStringLiteral("Bk"), QStringLiteral("40"));
    EXPECT_EQ(sheet->MSFlxGrdSel->rowCount(), 1);
    EXPECT_TRUE(sheet->txtPercent->text().isEmpty());
    EXPECT_TRUE(sheet->CboElement->currentText().isEmpty());
}

TEST_F(AlloyWindow, RefusedEntriesKeepWhatWasTyped)
{
    FrmElecCal *sheet = open();
    addElement(sheet, QStringLiteral("Ar"), QStringLiteral("10"));
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("Can Not Use!  Element Is Inert (Valence is 0)!")});
    EXPECT_EQ(sheet->CboElement->currentText(), QStringLiteral("Ar (Argon)        "));
    EXPECT_EQ(sheet->txtPercent->text(), QStringLiteral("10"));
    kit.fakes.messageBox.shown.clear();
    sheet->txtPercent->setText(QString());
    sheet->composition().percentText.clear();
    sheet->txtPercent->setFocus();
    QTest::keyClicks(sheet->txtPercent, QStringLiteral("12,5x"));
    QTest::keyClick(sheet->txtPercent, Qt::Key_Return);
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("Invalid Entry!  Percent must be a numeric value.")});
    EXPECT_EQ(sheet->txtPercent->text(), QStringLiteral("12.5x"));
    EXPECT_EQ(sheet->txtPercent->selectedText(), QStringLiteral("12.5x"));
}

TEST_F(AlloyWindow, FilesTheAlloyInTheDatabase)
{
    QTemporaryDir dir;
    FrmElecCal *sheet = open();
    addElement(sheet, QStringLiteral("Fe"), QStringLiteral("100"));
    sheet->Calculate();
    QTest::keyClicks(sheet->TxtDescription, QStringLiteral("Iron"));
    const QString path = dir.filePath(QStringLiteral("DataFile.csv"));
    for (int i = 0; i < 2; ++i) {
        kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
        QTest::keyClick(sheet, Qt::Key_D, Qt::ControlModifier);
    }
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests[0];
    EXPECT_EQ(asked.fileName, QStringLiteral("DataFile.csv"));
    EXPECT_EQ(asked.filter, QStringLiteral("Comma Separated Values File(*.csv)|*.csv"));
    EXPECT_EQ(asked.flags, 12);
    EXPECT_EQ(readAll(path), QByteArray("Electrode Database\r\n"
                                        "Description, Density(g/cm^3), Equivalent Weight(g), Alloy Multiplier, "
                                        "Composition\r\n"
                                        "Iron, 7.8600, 27.9235, 1.0000, Fe(Iron)          , 100.0000\r\n"
                                        "Iron, 7.8600, 27.9235, 1.0000, Fe(Iron)          , 100.0000\r\n"));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 2);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("Successfully updated the file: ") + path);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Success!"));

    kit.fakes.messageBox.shown.clear();
    const QString missing = dir.filePath(QStringLiteral("none/DataFile.csv"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(missing));
    sheet->AddToDataFile();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("File Error!"));
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.contains(missing));
}

TEST_F(AlloyWindow, TheDescriptionRefusesCharactersTheFilesCannotHold)
{
    FrmElecCal *sheet = open();
    sheet->TxtDescription->setFocus();
    for (const char *c : {"N", "\u2122", "\u2248", "1"})
        QTest::sendKeyEvent(QTest::Click, sheet->TxtDescription, Qt::Key_unknown, QString::fromUtf8(c), Qt::NoModifier);
    EXPECT_EQ(sheet->TxtDescription->text(), QString::fromUtf8("N\u21221"));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.contains(QLatin1String("(U+2248)")));
}

TEST_F(AlloyWindow, SavesAndPrintsTheReport)
{
    QTemporaryDir dir;
    FrmElecCal *sheet = open();
    // No description: no preset name.
    sheet->SaveToTextFile();
    EXPECT_TRUE(kit.fakes.fileDialogs.saveRequests.last().fileName.isEmpty());

    addElement(sheet, QStringLiteral("Fe"), QStringLiteral("100"));
    sheet->Calculate();
    QTest::keyClicks(sheet->TxtDescription, QStringLiteral("Iron"));
    const QString path = dir.filePath(QStringLiteral("Iron.txt"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    QTest::keyClick(sheet, Qt::Key_S, Qt::ControlModifier);
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests.last();
    EXPECT_EQ(asked.fileName, QStringLiteral("Iron"));
    EXPECT_EQ(asked.filter, QStringLiteral("Text(*.txt)|*.txt"));
    EXPECT_EQ(asked.flags, 14);
    EXPECT_TRUE(readAll(path).contains("   Fe(Iron)          ------      100 %\r\n"));
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty()) << "no message on success";

    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted(3, PageOrientation::Landscape));
    QTest::keyClick(sheet, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(kit.fakes.printer.documents.size(), 1);
    const FakePrinter::Document &doc = kit.fakes.printer.documents[0];
    EXPECT_EQ(doc.copies, 3);
    EXPECT_EQ(doc.orientation, PageOrientation::Landscape);
    EXPECT_EQ(doc.lines[0].fontFamily, QStringLiteral("Courier"));
    EXPECT_EQ(doc.lines[0].pointSize, 12);
    EXPECT_TRUE(doc.texts().contains(QStringLiteral("   Density (gm/cm^3):            7.86 ")));
}

TEST_F(AlloyWindow, ThePrintoutReadsBackFromAPdf)
{
    PdfPrinting pdf;
    pdf.use(kit.fakes.services);
    FrmElecCal *sheet = open();
    addElement(sheet, QStringLiteral("Fe"), QStringLiteral("100"));
    sheet->Calculate();
    QTest::keyClicks(sheet->TxtDescription, QStringLiteral("Iron"));
    pdf.printToFile(QStringLiteral("alloy.pdf"));
    QTest::keyClick(sheet, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    const QString text = pdf.text(QStringLiteral("alloy.pdf"));
    EXPECT_TRUE(text.contains(QLatin1String("LPR Alloy Multiplier Worksheet"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Description:\\s+Iron")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Alloy Multiplier:\\s+1\\s")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Fe\\(Iron\\)\\s+100 %")))) << text.toStdString();
}

TEST_F(AlloyWindow, EscapeClosesAndHelpOpensTopicSeventeen)
{
    int shown = 0;
    kit.windows.registerWindow(WindowNames::Help, [&shown] {
        ++shown;
        return new QWidget;
    });
    FrmElecCal *sheet = open();
    QTest::keyClick(sheet, Qt::Key_F1);
    EXPECT_EQ(kit.state.HelpTopic, 17);
    EXPECT_EQ(shown, 1);
    activate(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::AlloyWorksheet));
}

TEST_F(AlloyWindow, EnterPressesTheFocusedButtonElseAdd)
{
    FrmElecCal *sheet = open();
    // In the description, Enter adds (Add is the window's default button).
    sheet->CboElement->setFocus();
    QTest::keyClicks(sheet->CboElement->lineEdit(), QStringLiteral("Fe"));
    sheet->txtPercent->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(sheet->txtPercent, QStringLiteral("60"));
    sheet->TxtDescription->setFocus();
    QTest::keyClick(sheet->TxtDescription, Qt::Key_Return);
    EXPECT_EQ(sheet->composition().ElementCount(), 1);

    // The composition complete, the focus is on Calculate: Enter calculates.
    sheet->CboElement->setFocus();
    QTest::keyClicks(sheet->CboElement->lineEdit(), QStringLiteral("Ni"));
    sheet->cmdBalance->setFocus();
    QTest::keyClick(sheet->cmdBalance, Qt::Key_Return);
    EXPECT_EQ(sheet->composition().ElementCount(), 2);
    ASSERT_TRUE(sheet->CmdCalc->hasFocus());
    QTest::keyClick(sheet->CmdCalc, Qt::Key_Return);
    EXPECT_EQ(sheet->TxtMultiplier->text(), QStringLiteral("0.9691"));

    sheet->CmdClear->setFocus();
    QTest::keyClick(sheet->CmdClear, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sheet->composition().ElementCount(), 0);
    sheet->CmdExit->setFocus();
    QTest::keyClick(sheet->CmdExit, Qt::Key_Return);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::AlloyWorksheet));
}

TEST_F(AlloyWindow, EditingKeysEditTheFieldAndOtherwiseRunTheMenu)
{
    kit.windows.registerWindow(WindowNames::About, [] { return new QWidget; });
    FrmElecCal *sheet = open();
    for (QWidget *field : {static_cast<QWidget *>(sheet->txtPercent), static_cast<QWidget *>(sheet->TxtDescription),
                           static_cast<QWidget *>(sheet->CboElement)}) {
        const QStringList failures = editingKeyFailures(kit, field);
        EXPECT_TRUE(failures.isEmpty()) << field->objectName().toStdString() << ": "
                                        << failures.join(QStringLiteral("; ")).toStdString();
    }
    // Results cannot be edited: Ctrl+A there is About; Ctrl+X without a selection is Exit.
    EXPECT_TRUE(keysLoadWindow(kit, sheet->TxtMultiplier, Qt::CTRL | Qt::Key_A, WindowNames::About));
    sheet->txtPercent->setFocus();
    QTest::keyClick(sheet->txtPercent, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::AlloyWorksheet));
}

TEST_F(AlloyWindow, AWheelTurnOverTheClosedPickerChoosesNothing)
{
    FrmElecCal *sheet = open();
    turnWheel(sheet->CboElement, -1);
    EXPECT_EQ(sheet->composition().selectedElement(), -1);
    EXPECT_TRUE(sheet->CboElement->currentText().isEmpty());
}

} // namespace
