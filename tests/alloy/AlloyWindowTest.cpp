/*
 * Drives the alloy worksheet through its widgets: opening it from the main menu, typing symbols
 * and percentages, pressing buttons and shortcut keys, then reading the table, the result fields
 * and the kit's fakes. Answers for the input box, file dialogs and print dialog are queued before
 * the action that asks for them. Afterwards the test inspects what was shown, asked, written or
 * printed. Widgets are found by object name, table rows are counted from 1 in the helpers, and the
 * table keeps one empty row after the last element.
 */
#include "alloy/AlloyWindow.h"
#include "app/WindowCatalogue.h"
#include "frame/MainMenuWindow.h"
#include "frame/WindowNames.h"
#include "support/PdfPrinting.h"
#include "support/TestFiles.h"
#include "support/WidgetLookup.h"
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

class AlloyWindowTest : public ::testing::Test
{
protected:
    AlloyWindowTest()
    {
        // Windows must be registered before open() loads the main menu and the worksheet by name
        // through kit.windows.
        registerWindows(kit.context, kit.chartDefaults);
        kit.recordRoads();
    }

    // Returns null when clicking the caption leaves no worksheet loaded. activate() runs only on a
    // found window, before any key events are sent to it.
    AlloyWindow *open()
    {
        auto *menu = qobject_cast<MainMenuWindow *>(kit.windows.load(WindowNames::MainMenu));
        QTest::mouseClick(widget<QLabel>(*menu, "alloyCaption"), Qt::LeftButton);
        auto *sheet = kit.windows.find<AlloyWindow>(WindowNames::AlloyWorksheet);
        if (sheet)
            activate(sheet);
        return sheet;
    }

    // Picks an element from the list, types its percentage and presses Enter.
    static void addElement(AlloyWindow *sheet, const QString &symbol, const QString &percent)
    {
        // Leaving the picker resolves the typed symbol to its picker text before the percent is
        // typed. Return in the percent field then triggers the add.
        widget<QComboBox>(*sheet, "elementList")->setFocus();
        QTest::keyClicks(widget<QComboBox>(*sheet, "elementList")->lineEdit(), symbol);
        widget<QLineEdit>(*sheet, "percentField")->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(widget<QLineEdit>(*sheet, "percentField"), percent);
        QTest::keyClick(widget<QLineEdit>(*sheet, "percentField"), Qt::Key_Return);
    }

    // gridRow counts from 1. The five columns hold element text, percent, atomic weight, density
    // and valence, as PureIronThroughTheWindow shows.
    static QStringList row(AlloyWindow *sheet, int gridRow)
    {
        QStringList texts;
        for (int c = 0; c < 5; ++c)
            texts << widget<QTableWidget>(*sheet, "compositionTable")->item(gridRow - 1, c)->text();
        return texts;
    }

    static void selectRows(AlloyWindow *sheet, int first, int last)
    {
        QTableWidget *grid = widget<QTableWidget>(*sheet, "compositionTable");
        // The current cell goes on the first row, then rows first to last are selected across all
        // five columns; both arguments are 1-based.
        grid->setCurrentCell(first - 1, 1);
        grid->setRangeSelected(QTableWidgetSelectionRange(first - 1, 0, last - 1, 4), true);
    }

    WindowTestKit kit;
};

TEST_F(AlloyWindowTest, OpensReadyForTheFirstElement)
{
    AlloyWindow *sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("LPR Alloy Multiplier Worksheet"));
    // 112 entries, and index 32 is iron, the same index ElementTable gives Fe.
    ASSERT_EQ(widget<QComboBox>(*sheet, "elementList")->count(), 112);
    EXPECT_EQ(widget<QComboBox>(*sheet, "elementList")->itemText(32), QStringLiteral("Fe(Iron)          "));
    EXPECT_TRUE(widget<QComboBox>(*sheet, "elementList")->currentText().isEmpty());
    // The single row is the empty row that always trails the elements.
    EXPECT_EQ(widget<QTableWidget>(*sheet, "compositionTable")->rowCount(), 1);
    EXPECT_EQ(widget<QTableWidget>(*sheet, "compositionTable")->horizontalHeaderItem(2)->text(),
              QStringLiteral("Atomic Wt"));
    EXPECT_TRUE(widget<QPushButton>(*sheet, "addButton")->isDefault());
    // This passes if the density field is disabled or read-only, i.e. not editable.
    EXPECT_FALSE(widget<QLineEdit>(*sheet, "densityField")->isEnabled()
                 && !widget<QLineEdit>(*sheet, "densityField")->isReadOnly());
    EXPECT_EQ(widget<QLineEdit>(*sheet, "densityField")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(widget<QPushButton>(*sheet, "calculateButton")->toolTip(),
              QStringLiteral("Calculates the density, equivalent weight, and alloy multiplier for the alloy above."));
    // An editable combo box can hold focus in its line edit, so either one counts.
    EXPECT_TRUE(widget<QComboBox>(*sheet, "elementList")->hasFocus()
                || widget<QComboBox>(*sheet, "elementList")->lineEdit()->hasFocus());
    expectAccessibleNames(sheet);
}

TEST_F(AlloyWindowTest, PureIronThroughTheWindow)
{
    AlloyWindow *sheet = open();
    // Lower-case "fe" is accepted because symbol lookup ignores case.
    addElement(sheet, QStringLiteral("fe"), QStringLiteral("100"));
    ASSERT_EQ(widget<QTableWidget>(*sheet, "compositionTable")->rowCount(), 2);
    // The row shows iron's table values. Equivalent weight after Calculate is 55.847 / 2 =
    // 27.9235.
    EXPECT_EQ(row(sheet, 1), (QStringList {"Fe(Iron)          ", "100.0000", "55.847", "7.860", "2"}));
    // At 100 % the entry controls are disabled and focus moves to Calculate.
    EXPECT_FALSE(widget<QComboBox>(*sheet, "elementList")->isEnabled());
    EXPECT_FALSE(widget<QLineEdit>(*sheet, "percentField")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>(*sheet, "addButton")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>(*sheet, "balanceButton")->isEnabled());
    EXPECT_TRUE(widget<QPushButton>(*sheet, "calculateButton")->hasFocus());
    QTest::mouseClick(widget<QPushButton>(*sheet, "calculateButton"), Qt::LeftButton);
    EXPECT_EQ(widget<QLineEdit>(*sheet, "densityField")->text(), QStringLiteral("7.8600"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "equivalentWeightField")->text(), QStringLiteral("27.9235"));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "multiplierField")->text(), QStringLiteral("1.0000"));
    EXPECT_EQ(widget<QLabel>(*sheet, "astmWeightLabel")->text(),
              QStringLiteral("Equivalent Weight (ASTM G102): 27.9235 g"));
    // After Calculate, focus passes to the description and no message is shown.
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "descriptionField")->hasFocus());
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    QTest::mouseClick(widget<QPushButton>(*sheet, "clearButton"), Qt::LeftButton);
    // Clear also empties the ASTM label that Calculate filled.
    EXPECT_TRUE(widget<QLabel>(*sheet, "astmWeightLabel")->text().isEmpty());
}

TEST_F(AlloyWindowTest, LeavingThePickerResolvesATypedSymbol)
{
    AlloyWindow *sheet = open();
    widget<QComboBox>(*sheet, "elementList")->setFocus();
    QTest::keyClicks(widget<QComboBox>(*sheet, "elementList")->lineEdit(), QStringLiteral("ni"));
    widget<QLineEdit>(*sheet, "percentField")->setFocus(Qt::TabFocusReason);
    // "ni" is replaced by the full, padded picker text once focus leaves the picker.
    EXPECT_EQ(widget<QComboBox>(*sheet, "elementList")->currentText(), QStringLiteral("Ni (Nickel)       "));
    widget<QComboBox>(*sheet, "elementList")->setFocus();
    widget<QComboBox>(*sheet, "elementList")->lineEdit()->selectAll();
    // An element name is not a symbol, so it does not resolve and the picker is emptied.
    QTest::keyClicks(widget<QComboBox>(*sheet, "elementList")->lineEdit(), QStringLiteral("nickel"));
    widget<QLineEdit>(*sheet, "percentField")->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(widget<QComboBox>(*sheet, "elementList")->currentText().isEmpty());
}

TEST_F(AlloyWindowTest, AddBalanceAndRemove)
{
    AlloyWindow *sheet = open();
    addElement(sheet, QStringLiteral("Fe"), QStringLiteral("70"));
    widget<QComboBox>(*sheet, "elementList")->setFocus();
    QTest::keyClicks(widget<QComboBox>(*sheet, "elementList")->lineEdit(), QStringLiteral("Ni"));
    // Balance adds the typed Ni with the remainder, 100 - 70 = 30.0000, which completes the
    // composition and disables Add.
    QTest::mouseClick(widget<QPushButton>(*sheet, "balanceButton"), Qt::LeftButton);
    EXPECT_EQ(row(sheet, 2)[1], QStringLiteral("30.0000"));
    EXPECT_FALSE(widget<QPushButton>(*sheet, "addButton")->isEnabled());
    sheet->calculate();
    EXPECT_EQ(widget<QLineEdit>(*sheet, "multiplierField")->text(), QStringLiteral("0.9765"));
    // A description is typed so the removal below can show that removing an element clears it.
    QTest::keyClicks(widget<QLineEdit>(*sheet, "descriptionField"), QStringLiteral("70/30"));

    // Two rows selected: refused.
    selectRows(sheet, 1, 2);
    sheet->remove();
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("Please Select A Single Element To Remove!")});
    // The empty last row: refused.
    kit.fakes.messageBox.shown.clear();
    widget<QTableWidget>(*sheet, "compositionTable")->clearSelection();
    // Row 2 (0-based) is the empty third row after Fe and Ni.
    widget<QTableWidget>(*sheet, "compositionTable")->setCurrentCell(2, 1);
    QTest::mouseClick(widget<QPushButton>(*sheet, "removeButton"), Qt::LeftButton);
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList {QStringLiteral("Please Select An Element To Remove!")});
    // The nickel row.
    selectRows(sheet, 2, 2);
    // Removing Ni clears the results and the description, re-enables Add, and leaves 70 % in the
    // composition.
    QTest::mouseClick(widget<QPushButton>(*sheet, "removeButton"), Qt::LeftButton);
    EXPECT_EQ(widget<QTableWidget>(*sheet, "compositionTable")->rowCount(), 2);
    EXPECT_TRUE(widget<QPushButton>(*sheet, "addButton")->isEnabled());
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "multiplierField")->text().isEmpty());
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "descriptionField")->text().isEmpty());
    // The float is compared exactly; 70 is exactly representable, so no tolerance is needed.
    EXPECT_EQ(sheet->composition().totalPercent(), 70.0f);
}

TEST_F(AlloyWindowTest, AValencePromptComesThroughTheInputBox)
{
    AlloyWindow *sheet = open();
    // Am's valence code offers several valences, so adding it prompts. The first answer, 10, is
    // out of range and prompts again; the second, 3, is accepted.
    kit.fakes.inputBox.answers << QStringLiteral("10") << QStringLiteral("3");
    addElement(sheet, QStringLiteral("Am"), QStringLiteral("100"));
    EXPECT_EQ(kit.fakes.inputBox.asked.size(), 2);
    EXPECT_EQ(kit.fakes.messageBox.texts(),
              QStringList {QStringLiteral("Invalid Entry!  Valence must be between 1 and 9.")});
    // Column 4, the valence, shows the chosen 3.
    EXPECT_EQ(row(sheet, 1)[4], QStringLiteral("3"));

    // Cancel discards the element and empties the percentage.
    QTest::mouseClick(widget<QPushButton>(*sheet, "clearButton"), Qt::LeftButton);
    // Bk also has several valences, and no answer is queued for its prompt.
    addElement(sheet, QStringLiteral("Bk"), QStringLiteral("40"));
    EXPECT_EQ(widget<QTableWidget>(*sheet, "compositionTable")->rowCount(), 1);
    EXPECT_TRUE(widget<QLineEdit>(*sheet, "percentField")->text().isEmpty());
    EXPECT_TRUE(widget<QComboBox>(*sheet, "elementList")->currentText().isEmpty());
}

TEST_F(AlloyWindowTest, RefusedEntriesKeepWhatWasTyped)
{
    AlloyWindow *sheet = open();
    // Ar's valence code is 0, so the add is refused and the entry is left as typed.
    addElement(sheet, QStringLiteral("Ar"), QStringLiteral("10"));
    EXPECT_EQ(kit.fakes.messageBox.texts(),
              QStringList {QStringLiteral("Can Not Use!  Element Is Inert (Valence is 0)!")});
    EXPECT_EQ(widget<QComboBox>(*sheet, "elementList")->currentText(), QStringLiteral("Ar (Argon)        "));
    EXPECT_EQ(widget<QLineEdit>(*sheet, "percentField")->text(), QStringLiteral("10"));
    kit.fakes.messageBox.shown.clear();
    widget<QLineEdit>(*sheet, "percentField")->setText(QString());
    // Both the field and the model's percentText are emptied before typing again.
    sheet->composition().percentText.clear();
    widget<QLineEdit>(*sheet, "percentField")->setFocus();
    // The typed comma appears as a dot in the field, but the trailing x still makes the entry
    // non-numeric.
    QTest::keyClicks(widget<QLineEdit>(*sheet, "percentField"), QStringLiteral("12,5x"));
    QTest::keyClick(widget<QLineEdit>(*sheet, "percentField"), Qt::Key_Return);
    EXPECT_EQ(kit.fakes.messageBox.texts(),
              QStringList {QStringLiteral("Invalid Entry!  Percent must be a numeric value.")});
    EXPECT_EQ(widget<QLineEdit>(*sheet, "percentField")->text(), QStringLiteral("12.5x"));
    // After the refusal the whole entry is selected, so the next keystroke replaces it.
    EXPECT_EQ(widget<QLineEdit>(*sheet, "percentField")->selectedText(), QStringLiteral("12.5x"));
}

TEST_F(AlloyWindowTest, FilesTheAlloyInTheDatabase)
{
    QTemporaryDir dir;
    AlloyWindow *sheet = open();
    addElement(sheet, QStringLiteral("Fe"), QStringLiteral("100"));
    sheet->calculate();
    QTest::keyClicks(widget<QLineEdit>(*sheet, "descriptionField"), QStringLiteral("Iron"));
    const QString path = dir.filePath(QStringLiteral("DataFile.csv"));
    // Ctrl+D runs twice to the same file, each time with its own chosen path queued. The header is
    // written once and each press appends one record.
    for (int i = 0; i < 2; ++i) {
        kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
        QTest::keyClick(sheet, Qt::Key_D, Qt::ControlModifier);
    }
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests[0];
    EXPECT_EQ(asked.fileName, QStringLiteral("DataFile.csv"));
    EXPECT_EQ(asked.filter, QStringLiteral("Comma Separated Values File(*.csv)|*.csv"));
    EXPECT_EQ(asked.flags, 12);
    // Every line, header included, ends in CRLF.
    EXPECT_EQ(readAll(path), QByteArray("Electrode Database\r\n"
                                        "Description, Density(g/cm^3), Equivalent Weight(g), Alloy Multiplier, "
                                        "Composition\r\n"
                                        "Iron, 7.8600, 27.9235, 1.0000, Fe(Iron)          , 100.0000\r\n"
                                        "Iron, 7.8600, 27.9235, 1.0000, Fe(Iron)          , 100.0000\r\n"));
    // Each of the two saves shows its own success message.
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 2);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("Successfully updated the file: ") + path);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Success!"));

    kit.fakes.messageBox.shown.clear();
    // A path inside a directory that does not exist makes the write fail, with a File Error
    // message naming the path.
    const QString missing = dir.filePath(QStringLiteral("none/DataFile.csv"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(missing));
    sheet->addToDataFile();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("File Error!"));
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.contains(missing));
}

TEST_F(AlloyWindowTest, TheDescriptionRefusesCharactersTheFilesCannotHold)
{
    AlloyWindow *sheet = open();
    widget<QLineEdit>(*sheet, "descriptionField")->setFocus();
    // The characters arrive as key text with Qt::Key_unknown. U+2122 is kept and U+2248 is
    // refused, with a single message naming its code point.
    for (const char *c : {"N", "\u2122", "\u2248", "1"})
        QTest::sendKeyEvent(QTest::Click, widget<QLineEdit>(*sheet, "descriptionField"), Qt::Key_unknown,
                            QString::fromUtf8(c), Qt::NoModifier);
    EXPECT_EQ(widget<QLineEdit>(*sheet, "descriptionField")->text(), QString::fromUtf8("N\u21221"));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.contains(QLatin1String("(U+2248)")));
}

TEST_F(AlloyWindowTest, SavesAndPrintsTheReport)
{
    QTemporaryDir dir;
    AlloyWindow *sheet = open();
    // No description: no preset name.
    sheet->saveToTextFile();
    // With no description, the save dialog gets an empty preset name.
    EXPECT_TRUE(kit.fakes.fileDialogs.saveRequests.last().fileName.isEmpty());

    addElement(sheet, QStringLiteral("Fe"), QStringLiteral("100"));
    sheet->calculate();
    QTest::keyClicks(widget<QLineEdit>(*sheet, "descriptionField"), QStringLiteral("Iron"));
    const QString path = dir.filePath(QStringLiteral("Iron.txt"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    QTest::keyClick(sheet, Qt::Key_S, Qt::ControlModifier);
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests.last();
    // The preset name is the description alone, without an extension.
    EXPECT_EQ(asked.fileName, QStringLiteral("Iron"));
    EXPECT_EQ(asked.filter, QStringLiteral("Text(*.txt)|*.txt"));
    EXPECT_EQ(asked.flags, 14);
    // The text report's composition line is written with CRLF.
    EXPECT_TRUE(readAll(path).contains("   Fe(Iron)          ------      100 %\r\n"));
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty()) << "no message on success";

    // The accepted print dialog asks for three copies in landscape, and the printed document must
    // carry both.
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted(3, PageOrientation::Landscape));
    QTest::keyClick(sheet, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(kit.fakes.printer.documents.size(), 1);
    const FakePrinter::Document &doc = kit.fakes.printer.documents[0];
    EXPECT_EQ(doc.copies, 3);
    EXPECT_EQ(doc.orientation, PageOrientation::Landscape);
    EXPECT_EQ(doc.lines[0].fontFamily, QStringLiteral("Courier"));
    EXPECT_EQ(doc.lines[0].pointSize, 12);
    // The printout shows the density as 7.86 followed by a blank, not as the field's 7.8600.
    EXPECT_TRUE(doc.texts().contains(QStringLiteral("   Density (gm/cm^3):            7.86 ")));
}

TEST_F(AlloyWindowTest, ThePrintoutReadsBackFromAPdf)
{
    PdfPrinting pdf;
    // The PDF printer is handed the kit's services before the window opens. printToFile names the
    // output before Ctrl+P prints.
    pdf.use(kit.fakes.services);
    AlloyWindow *sheet = open();
    addElement(sheet, QStringLiteral("Fe"), QStringLiteral("100"));
    sheet->calculate();
    QTest::keyClicks(widget<QLineEdit>(*sheet, "descriptionField"), QStringLiteral("Iron"));
    pdf.printToFile(QStringLiteral("alloy.pdf"));
    QTest::keyClick(sheet, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    const QString text = pdf.text(QStringLiteral("alloy.pdf"));
    EXPECT_TRUE(text.contains(QLatin1String("LPR Alloy Multiplier Worksheet"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Description:\\s+Iron")))) << text.toStdString();
    // The multiplier 1.0000 appears in the PDF as 1.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Alloy Multiplier:\\s+1\\s")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Fe\\(Iron\\)\\s+100 %")))) << text.toStdString();
}

TEST_F(AlloyWindowTest, EscapeClosesAndHelpOpensTopicSeventeen)
{
    int shown = 0;
    // The help factory counts loads, so the test can see that F1 opens help exactly once.
    kit.windows.registerWindow(WindowNames::Help, [&shown] {
        ++shown;
        return new QWidget;
    });
    AlloyWindow *sheet = open();
    QTest::keyClick(sheet, Qt::Key_F1);
    EXPECT_EQ(kit.lastHelpTopic(), 17);
    EXPECT_EQ(shown, 1);
    // The sheet is activated again after help opens, so Escape is delivered to it.
    activate(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::AlloyWorksheet));
}

TEST_F(AlloyWindowTest, EnterPressesTheFocusedButtonElseAdd)
{
    AlloyWindow *sheet = open();
    // In the description, Enter adds (Add is the window's default button).
    widget<QComboBox>(*sheet, "elementList")->setFocus();
    QTest::keyClicks(widget<QComboBox>(*sheet, "elementList")->lineEdit(), QStringLiteral("Fe"));
    widget<QLineEdit>(*sheet, "percentField")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(widget<QLineEdit>(*sheet, "percentField"), QStringLiteral("60"));
    widget<QLineEdit>(*sheet, "descriptionField")->setFocus();
    // Fe at 60 is typed but not added until Return in the description presses the default Add
    // button.
    QTest::keyClick(widget<QLineEdit>(*sheet, "descriptionField"), Qt::Key_Return);
    EXPECT_EQ(sheet->composition().elementCount(), 1);

    // The composition complete, the focus is on Calculate: Enter calculates.
    widget<QComboBox>(*sheet, "elementList")->setFocus();
    QTest::keyClicks(widget<QComboBox>(*sheet, "elementList")->lineEdit(), QStringLiteral("Ni"));
    widget<QPushButton>(*sheet, "balanceButton")->setFocus();
    // Return on a focused button presses that button. Balance adds Ni at 100 - 60 = 40 and
    // completes the composition.
    QTest::keyClick(widget<QPushButton>(*sheet, "balanceButton"), Qt::Key_Return);
    EXPECT_EQ(sheet->composition().elementCount(), 2);
    ASSERT_TRUE(widget<QPushButton>(*sheet, "calculateButton")->hasFocus());
    QTest::keyClick(widget<QPushButton>(*sheet, "calculateButton"), Qt::Key_Return);
    EXPECT_EQ(widget<QLineEdit>(*sheet, "multiplierField")->text(), QStringLiteral("0.9691"));

    widget<QPushButton>(*sheet, "clearButton")->setFocus();
    // Keypad Enter acts like Return on the focused Clear button.
    QTest::keyClick(widget<QPushButton>(*sheet, "clearButton"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sheet->composition().elementCount(), 0);
    widget<QPushButton>(*sheet, "exitButton")->setFocus();
    QTest::keyClick(widget<QPushButton>(*sheet, "exitButton"), Qt::Key_Return);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::AlloyWorksheet));
}

TEST_F(AlloyWindowTest, EditingKeysEditTheFieldAndOtherwiseRunTheMenu)
{
    kit.windows.registerWindow(WindowNames::About, [] { return new QWidget; });
    AlloyWindow *sheet = open();
    for (QWidget *field : {static_cast<QWidget *>(widget<QLineEdit>(*sheet, "percentField")),
                           static_cast<QWidget *>(widget<QLineEdit>(*sheet, "descriptionField")),
                           static_cast<QWidget *>(widget<QComboBox>(*sheet, "elementList"))}) {
        // When any failures are found, they are reported together with the field's object name.
        const QStringList failures = editingKeyFailures(kit, field);
        EXPECT_TRUE(failures.isEmpty()) << field->objectName().toStdString() << ": "
                                        << failures.join(QStringLiteral("; ")).toStdString();
    }
    // Results cannot be edited: Ctrl+A there is About; Ctrl+X without a selection is Exit.
    EXPECT_TRUE(
        keysLoadWindow(kit, widget<QLineEdit>(*sheet, "multiplierField"), Qt::CTRL | Qt::Key_A, WindowNames::About));
    widget<QLineEdit>(*sheet, "percentField")->setFocus();
    QTest::keyClick(widget<QLineEdit>(*sheet, "percentField"), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::AlloyWorksheet));
}

TEST_F(AlloyWindowTest, AWheelTurnOverTheClosedPickerChoosesNothing)
{
    AlloyWindow *sheet = open();
    // Turning the wheel over the closed picker leaves selectedElement at -1 and the text empty.
    turnWheel(widget<QComboBox>(*sheet, "elementList"), -1);
    EXPECT_EQ(sheet->composition().selectedElement(), -1);
    EXPECT_TRUE(widget<QComboBox>(*sheet, "elementList")->currentText().isEmpty());
}

} // namespace
