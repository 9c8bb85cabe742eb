#include "app/WindowCatalogue.h"
#include "coupon/FrmCorCal.h"
#include "platform/qt/QtPrintService.h"
#include "shell/WindowNames.h"
#include "shell/frmSelection.h"
#include "support/PdfPrinting.h"
#include "support/TestFiles.h"
#include "support/WindowTestKit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zerith;
using namespace zerith::test;
using F = CouponField;

namespace {

// Each test runs in a working folder of its own, where the worksheet keeps Settings.ini.
class CouponWindow : public ::testing::Test
{
protected:
    CouponWindow()
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(work.path());
        registerWindows(kit.context);
        kit.fakes.clock.moment = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    }
    ~CouponWindow() override { QDir::setCurrent(m_previous); }

    FrmCorCal *open()
    {
        auto *menu = qobject_cast<frmSelection *>(kit.windows.load(WindowNames::MainMenu));
        QTest::mouseClick(menu->Label5, Qt::LeftButton);
        auto *sheet = kit.windows.find<FrmCorCal>(WindowNames::CouponWorksheet);
        if (sheet)
            activate(sheet);
        return sheet;
    }

    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Moves the focus on, as Tab would, and lets the check of the field left run.
    static void leaveTo(QWidget *next)
    {
        next->setFocus(Qt::TabFocusReason);
        processEvents();
    }

    void fillWorkedExample(FrmCorCal *sheet)
    {
        sheet->mnuDim[1]->trigger();
        sheet->mnuMLoss[1]->trigger();
        emit sheet->CboCouponType->activated(sheet->CboCouponType->findText(QStringLiteral("100")));
        typeInto(sheet->TxtAlloyDen, QStringLiteral("7.87"));
        typeInto(sheet->txtInitWeight, QStringLiteral("10.0"));
        typeInto(sheet->txtFinWeight, QStringLiteral("9.95"));
        typeInto(sheet->TxtInitDate, QStringLiteral("01/01/97"));
        typeInto(sheet->TxtInitTime, QStringLiteral("12:30"));
        typeInto(sheet->TxtFinDate, QStringLiteral("01/02/97"));
        typeInto(sheet->TxtFinTime, QStringLiteral("12:30"));
        leaveTo(sheet->TxtSeqNum);
    }

    QTemporaryDir work;
    WindowTestKit kit;

private:
    QString m_previous;
};

TEST_F(CouponWindow, OpensWithMetricDefaultsWhenThereAreNoSettings)
{
    FrmCorCal *sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Corrosion Coupon Worksheet"));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Warning!"));
    EXPECT_EQ(sheet->LblSurfArea->text(), QStringLiteral("sq cm"));
    EXPECT_EQ(sheet->DenLabel->text(), QStringLiteral("g/cm^3"));
    EXPECT_EQ(sheet->LblCorRate->text(), QStringLiteral("mm per year (mm/yr)"));
    EXPECT_EQ(sheet->txtFinLength->text(), QStringLiteral("0.000"));
    EXPECT_EQ(sheet->TxtInitDate->text(), QStringLiteral("5/3/2026"));
    EXPECT_EQ(sheet->CboCouponType->currentText(), QStringLiteral("Other"));
    EXPECT_EQ(sheet->CboCouponType->count(), 10);
    EXPECT_EQ(sheet->TxtAlloy->count(), 34);
    EXPECT_TRUE(sheet->mnuDen[0]->isChecked());
    EXPECT_FALSE(sheet->mnuDen[1]->isChecked());
    EXPECT_TRUE(sheet->optAutoInc->isChecked());
    EXPECT_TRUE(sheet->optConfirm->isChecked());
    EXPECT_EQ(sheet->mnuBatch->text(), QStringLiteral("Start &Batch Job"));
    EXPECT_EQ(sheet->mnuCalculate->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(sheet->CmdCalculate->toolTip(), QStringLiteral("Calculates the corrosion rate."));
    EXPECT_EQ(sheet->txtComments->toolTip(), QStringLiteral("Enter notes or comments."));
    EXPECT_TRUE(sheet->TxtSeqNum->hasFocus());
    expectAccessibleNames(sheet);
}

TEST_F(CouponWindow, OnFirstUseTheWorksheetComesToTheFrontAfterTheWarning)
{
    auto *menu = qobject_cast<frmSelection *>(kit.windows.load(WindowNames::MainMenu));
    activate(menu);
    // A real message box, once answered, hands the activation back to the window that was
    // active before it: the main menu.
    kit.fakes.messageBox.whileShown = [menu](const FakeMessageBox::Shown &) { menu->activateWindow(); };
    QTest::mouseClick(menu->Label5, Qt::LeftButton);
    kit.fakes.messageBox.whileShown = nullptr;
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    auto *sheet = kit.windows.find<FrmCorCal>(WindowNames::CouponWorksheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([sheet] { return QApplication::activeWindow() == sheet; }, 2000));
}

TEST_F(CouponWindow, SettingsAreReadOnOpeningAndWrittenOnClosing)
{
    QFile file(QStringLiteral("Settings.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Density       :1\r\nDimensions    :1\r\nMetal Loss    :1\r\nWeight        :1\r\n"
               "Increment     :0\r\nConfirm       :0\r\n");
    file.close();
    FrmCorCal *sheet = open();
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_EQ(sheet->DenLabel->text(), QStringLiteral("lb/in^3"));
    EXPECT_EQ(sheet->LblInitWt->text(), QStringLiteral("oz"));
    EXPECT_TRUE(sheet->mnuDim[1]->isChecked());
    EXPECT_FALSE(sheet->optAutoInc->isChecked());
    sheet->mnuWght[0]->trigger();
    sheet->optConfirm->trigger();
    EXPECT_EQ(sheet->LblFinWt->text(), QStringLiteral("g"));
    QTest::mouseClick(sheet->cmdExit, Qt::LeftButton);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::CouponWorksheet));
    EXPECT_EQ(readAll(QStringLiteral("Settings.ini")),
              QByteArray("Corrosion Coupon Worksheet Settings\r\n-----------------------------------\r\n"
                         "Density       :1\r\nDimensions    :1\r\nMetal Loss    :1\r\nWeight        :0\r\n"
                         "Increment     :0\r\nConfirm       :1\r\n\r\n"));
}

TEST_F(CouponWindow, AnEmptySettingsFileOpensMetricWithOneWarningAndIsWrittenWhole)
{
    writeAll(QStringLiteral("Settings.ini"), QByteArray());
    FrmCorCal *sheet = open();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Warning!"));
    for (QLabel *label : {sheet->LblLength, sheet->LblWidth, sheet->LblThick, sheet->lblHoleDia})
        EXPECT_EQ(label->text(), QStringLiteral("cm"));
    EXPECT_EQ(sheet->LblSurfArea->text(), QStringLiteral("sq cm"));
    EXPECT_EQ(sheet->LblInitWt->text(), QStringLiteral("g"));
    EXPECT_EQ(sheet->LblMLoss->text(), QStringLiteral("mm"));
    EXPECT_EQ(sheet->worksheet().DimensionUnit, 0);
    EXPECT_EQ(sheet->worksheet().WeightUnit, 0);
    sheet->close();
    EXPECT_TRUE(readAll(QStringLiteral("Settings.ini")).contains("Density       :0\r\nDimensions    :0\r\n"));
}

TEST_F(CouponWindow, EndingTheProgramKeepsTheSettings)
{
    FrmCorCal *sheet = open();
    sheet->mnuDen[1]->trigger();
    kit.windows.endProgram();
    EXPECT_TRUE(readAll(QStringLiteral("Settings.ini")).contains("Density       :1\r\n"));
}

TEST_F(CouponWindow, ARefusedFieldTakesTheFocusBack)
{
    FrmCorCal *sheet = open();
    kit.fakes.messageBox.shown.clear();
    typeInto(sheet->TxtInitDate, QStringLiteral("15/13/99"));
    leaveTo(sheet->TxtInitTime);
    ASSERT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("Invalid Install Date")});
    EXPECT_TRUE(sheet->TxtInitDate->hasFocus());
    EXPECT_EQ(sheet->TxtInitDate->text(), QStringLiteral("15/13/99"));

    // An accepted date gets its four-digit year.
    typeInto(sheet->TxtInitDate, QStringLiteral("5/1/99"));
    leaveTo(sheet->TxtInitTime);
    EXPECT_EQ(sheet->TxtInitDate->text(), QStringLiteral("5/1/1999"));
    EXPECT_EQ(kit.fakes.messageBox.shown.size(), 1);
}

TEST_F(CouponWindow, TwoWrongFieldsGiveOneMessageAndNoLoop)
{
    FrmCorCal *sheet = open();
    kit.fakes.messageBox.shown.clear();
    sheet->TxtInitTime->setText(QStringLiteral("25:00"));
    sheet->worksheet().setText(F::TxtInitTime, QStringLiteral("25:00"));
    typeInto(sheet->TxtInitDate, QStringLiteral("x"));
    leaveTo(sheet->TxtInitTime); // the time field is wrong too
    processEvents();
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("Invalid Install Date")});
    EXPECT_TRUE(sheet->TxtInitDate->hasFocus());
    // Corrected, the date lets the focus go; the time is checked when it is left.
    typeInto(sheet->TxtInitDate, QStringLiteral("1/1/2001"));
    leaveTo(sheet->TxtInitTime);
    leaveTo(sheet->TxtFinDate);
    EXPECT_EQ(kit.fakes.messageBox.texts().last(), QStringLiteral("Invalid Install Time!"));
    EXPECT_TRUE(sheet->TxtInitTime->hasFocus());
}

TEST_F(CouponWindow, EnterCalculatesExceptInTheComments)
{
    FrmCorCal *sheet = open();
    fillWorkedExample(sheet);
    kit.fakes.messageBox.shown.clear();
    sheet->txtComments->setFocus();
    QTest::keyClicks(sheet->txtComments, QStringLiteral("line"));
    QTest::keyClick(sheet->txtComments, Qt::Key_Return);
    EXPECT_FALSE(sheet->CmdCalculate->isDefault());
    EXPECT_EQ(sheet->TxtTotHours->text(), QStringLiteral("0.00"));
    EXPECT_EQ(sheet->txtComments->toPlainText(), QStringLiteral("line\n"));

    typeInto(sheet->TxtSeqNum, QStringLiteral("12"));
    EXPECT_TRUE(sheet->CmdCalculate->isDefault());
    QTest::keyClick(sheet->TxtSeqNum, Qt::Key_Return);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty());
    EXPECT_EQ(sheet->txtCalcArea->text(), QStringLiteral("3.3826"));
    EXPECT_EQ(sheet->TxtTotHours->text(), QStringLiteral("744.00"));
    EXPECT_EQ(sheet->txtMLoss->text(), QStringLiteral("0.1146"));
    EXPECT_EQ(sheet->TxtCorRate->text(), QStringLiteral("1.3495"));

    // Enter in a date field checks it first, as leaving it would: the two-digit year is
    // written out before the calculation (1/1/89 is 2089: the exposure is negative).
    typeInto(sheet->TxtInitDate, QStringLiteral("1/1/89"));
    QTest::keyClick(sheet->TxtInitDate, Qt::Key_Return);
    EXPECT_EQ(sheet->TxtInitDate->text(), QStringLiteral("1/1/2089"));
    EXPECT_EQ(kit.fakes.messageBox.texts(),
              QStringList{QStringLiteral("Elapse time(hours) is Negative or Zero! Aborting calculations...")});
    // A date refused there is not calculated with.
    kit.fakes.messageBox.shown.clear();
    typeInto(sheet->TxtInitDate, QStringLiteral("45/1/97"));
    QTest::keyClick(sheet->TxtInitDate, Qt::Key_Return);
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("Invalid Install Date")});
    EXPECT_TRUE(sheet->TxtInitDate->hasFocus());
}

TEST_F(CouponWindow, CatalogueTypesLockTheGeometryAndShapesHideFields)
{
    FrmCorCal *sheet = open();
    emit sheet->CboCouponType->activated(sheet->CboCouponType->findText(QStringLiteral("142")));
    EXPECT_EQ(sheet->CboShape->currentText(), QStringLiteral("Disc"));
    EXPECT_EQ(sheet->txtFinLength->text(), QStringLiteral("0.318"));
    EXPECT_EQ(sheet->LblFinThick->text(), QStringLiteral("Hole Diameter"));
    EXPECT_FALSE(sheet->txtFinLength->isEnabled());
    EXPECT_FALSE(sheet->CboShape->isEnabled());
    EXPECT_TRUE(sheet->txtFinHoleDia->isHidden());

    QTest::mouseClick(sheet->CmdReset, Qt::LeftButton);
    EXPECT_TRUE(sheet->txtFinLength->isEnabled());
    EXPECT_EQ(sheet->CboCouponType->currentText(), QStringLiteral("Other"));

    // A catalogue number typed into the list acts as a pick once the list is left.
    sheet->CboCouponType->setFocus();
    sheet->CboCouponType->lineEdit()->selectAll();
    QTest::keyClicks(sheet->CboCouponType->lineEdit(), QStringLiteral("111"));
    leaveTo(sheet->TxtSeqNum);
    EXPECT_EQ(sheet->TxtNumHole->text(), QStringLiteral("2"));
    EXPECT_FALSE(sheet->TxtNumHole->isEnabled());

    QTest::mouseClick(sheet->CmdReset, Qt::LeftButton);
    emit sheet->CboShape->activated(1);
    EXPECT_TRUE(sheet->TxtNumHole->isHidden());
    EXPECT_TRUE(sheet->txtFinThick->isHidden());
    EXPECT_TRUE(sheet->LblThick->isHidden());
    EXPECT_EQ(sheet->LblFinWidth->text(), QStringLiteral("Diameter"));
}

TEST_F(CouponWindow, TypingAnAlloyBringsItsDensity)
{
    FrmCorCal *sheet = open();
    sheet->TxtAlloy->setFocus();
    QTest::keyClicks(sheet->TxtAlloy->lineEdit(), QStringLiteral("304"));
    EXPECT_EQ(sheet->TxtAlloyDen->text(), QStringLiteral("7.94"));
    QTest::keyClicks(sheet->TxtAlloy->lineEdit(), QStringLiteral("l"));
    EXPECT_EQ(sheet->TxtAlloyDen->text(), QStringLiteral("0.00"));
    EXPECT_EQ(sheet->TxtAlloy->currentText(), QStringLiteral("304l"));
    leaveTo(sheet->TxtSeqNum); // leaving does not pick "304L"
    EXPECT_EQ(sheet->TxtAlloy->currentText(), QStringLiteral("304l"));
    EXPECT_EQ(sheet->TxtAlloyDen->text(), QStringLiteral("0.00"));
}

TEST_F(CouponWindow, AddToDataFileAsksForTheFileEachTime)
{
    FrmCorCal *sheet = open();
    fillWorkedExample(sheet);
    sheet->Calculate();
    kit.fakes.messageBox.shown.clear();
    sheet->mnuAppend->trigger();
    ASSERT_EQ(kit.fakes.fileDialogs.saveRequests.size(), 1);
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests[0];
    EXPECT_EQ(asked.fileName, QStringLiteral("CorrosionCoupon.csv"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral(".csv"));
    EXPECT_EQ(asked.filter, QStringLiteral("Comma Separated Values File(*.csv)|*.csv"));
    EXPECT_EQ(asked.flags, 12);
    EXPECT_TRUE(kit.fakes.messageBox.shown.isEmpty()) << "cancel is silent";

    const QString path = work.filePath(QStringLiteral("coupons.csv"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    sheet->mnuAppend->trigger();
    EXPECT_TRUE(readAll(path).startsWith("Veldrin Corrosion Monitoring Systems\r\nCorrosion Coupon Database\r\n\r\n"));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Success!"));
}

TEST_F(CouponWindow, ABatchJobAppendsEachCalculatedCoupon)
{
    FrmCorCal *sheet = open();
    const QString path = work.filePath(QStringLiteral("batch.csv"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    QTest::keyClick(sheet, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(sheet->mnuBatch->text(), QStringLiteral("Stop &Batch Job"));
    EXPECT_TRUE(sheet->mnuBatch->isChecked());

    fillWorkedExample(sheet);
    typeInto(sheet->TxtSeqNum, QStringLiteral("41"));
    kit.fakes.messageBox.shown.clear();
    kit.fakes.messageBox.answers.enqueue(MessageAnswer::Yes);
    // The question is asked with the results it asks about on the screen.
    QStringList resultsWhileAsked;
    kit.fakes.messageBox.whileShown = [&](const FakeMessageBox::Shown &) {
        for (QLineEdit *result : {sheet->txtCalcArea, sheet->TxtTotHours, sheet->txtMLoss, sheet->TxtCorRate})
            resultsWhileAsked << result->text();
    };
    QTest::mouseClick(sheet->CmdCalculate, Qt::LeftButton);
    kit.fakes.messageBox.whileShown = nullptr;
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("Add To Batch Job?")});
    EXPECT_EQ(resultsWhileAsked.join(u' '), QStringLiteral("3.3826 744.00 0.1146 1.3495"));
    EXPECT_TRUE(readAll(path).contains("41,,7.87,100,Rectangle"));
    EXPECT_EQ(sheet->TxtSeqNum->text(), QStringLiteral("42"));
    EXPECT_EQ(sheet->TxtTotHours->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(sheet->TxtInitDate->hasFocus());

    QTest::keyClick(sheet, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(sheet->mnuBatch->text(), QStringLiteral("Start &Batch Job"));
    EXPECT_FALSE(sheet->mnuBatch->isChecked());
}

TEST_F(CouponWindow, SaveToTextFileProposesANameAndConfirms)
{
    FrmCorCal *sheet = open();
    typeInto(sheet->TxtSeqNum, QStringLiteral("12"));
    const QString path = work.filePath(QStringLiteral("Coupon 12.txt"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    kit.fakes.messageBox.shown.clear();
    sheet->mnuSave->trigger();
    const FileDialogOptions &asked = kit.fakes.fileDialogs.saveRequests.last();
    EXPECT_EQ(asked.fileName, QStringLiteral("Coupon 12.txt"));
    EXPECT_EQ(asked.filter, QStringLiteral("Text File(*.txt)|*.txt"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral(".txt"));
    EXPECT_EQ(asked.flags, 2 | 4 | 8 | 0x200000);
    EXPECT_TRUE(readAll(path).startsWith("\r\nVeldrin Corrosion Monitoring Systems\r\nCorrosion Coupon Worksheet\r\n"));
    EXPECT_TRUE(readAll(path).contains("     Sequence Number:      12\r\n"));
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
              QStringLiteral("The current coupon worksheet has been saved to the file:\r\n\r\n") + path);

    kit.fakes.messageBox.shown.clear();
    const QString bad = work.filePath(QStringLiteral("missing/Coupon 12.txt"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(bad));
    sheet->SaveToTextFile();
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("File Error!"));
    EXPECT_TRUE(kit.fakes.messageBox.shown[0].text.contains(bad));
}

TEST_F(CouponWindow, PrintsInCourierTwelve)
{
    FrmCorCal *sheet = open();
    fillWorkedExample(sheet);
    sheet->Calculate();
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted(2, PageOrientation::Landscape));
    QTest::mouseClick(sheet->CmdPrint, Qt::LeftButton);
    EXPECT_EQ(kit.fakes.printDialog.requests.last().flags, 1048580);
    ASSERT_EQ(kit.fakes.printer.documents.size(), 1);
    const FakePrinter::Document &doc = kit.fakes.printer.documents[0];
    EXPECT_EQ(doc.copies, 2);
    EXPECT_EQ(doc.orientation, PageOrientation::Landscape);
    EXPECT_EQ(doc.lines[0].fontFamily, QStringLiteral("Courier"));
    EXPECT_EQ(doc.lines[0].pointSize, 12);
    EXPECT_TRUE(doc.texts().contains(QStringLiteral("   Corrosion Rate (mpy):      1.350")));

    kit.fakes.printer.failNextEndDoc = true;
    kit.fakes.printDialog.results.enqueue(FakePrintDialog::accepted());
    kit.fakes.messageBox.shown.clear();
    sheet->Print();
    EXPECT_EQ(kit.fakes.messageBox.texts(), QStringList{QStringLiteral("An error occurred while printing the document!")});
}

TEST_F(CouponWindow, ThePrintoutReadsBackFromAPdf)
{
    PdfPrinting pdf;
    pdf.use(kit.fakes.services);
    FrmCorCal *sheet = open();
    fillWorkedExample(sheet);
    sheet->Calculate();
    pdf.printToFile(QStringLiteral("coupon.pdf"), 1, PageOrientation::Landscape);
    QTest::mouseClick(sheet->CmdPrint, Qt::LeftButton);
    EXPECT_EQ(kit.fakes.messageBox.shown.size(), 1) << "only the settings warning";
    // The text comes back with its words in place; runs of blanks are only approximate.
    const QString text = pdf.text(QStringLiteral("coupon.pdf"));
    EXPECT_TRUE(text.contains(QLatin1String("Corrosion Coupon Worksheet"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Surface Area\\s+\\(in\\^2\\):\\s+3\\.383"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Corrosion Rate \\(mpy\\):\\s+1\\.350"))));
    const QSizeF page = pdf.pageSize(QStringLiteral("coupon.pdf"));
    EXPECT_GT(page.width(), page.height()) << "the orientation chosen in the dialog";

    // On A4 portrait the 80-character rule does not fit across at 12 points: every line
    // prints smaller, inside the margins, in its columns.
    typeInto(sheet->TxtSeqNum, QStringLiteral("41"));
    pdf.printToFile(QStringLiteral("a4.pdf"), 1, PageOrientation::Portrait, QPageSize::A4);
    QTest::mouseClick(sheet->CmdPrint, Qt::LeftButton);
    EXPECT_EQ(pdf.title(QStringLiteral("a4.pdf")), QStringLiteral("Zerith \u2013 Coupon 41"));
    const QRectF ink = pdf.inkBox(QStringLiteral("a4.pdf"));
    EXPECT_GE(ink.left(), 42.5 - 2) << ink.left();
    EXPECT_LE(ink.right(), 595 - 42.5 + 2) << ink.right();
    EXPECT_GE(ink.width(), 595 - 2 * 42.5 - 20) << "the rule runs from margin to margin";
    EXPECT_TRUE(pdf.text(QStringLiteral("a4.pdf")).contains(QRegularExpression(QStringLiteral("Corrosion Rate \\(mpy\\):\\s+1\\.350"))));
}

TEST_F(CouponWindow, HelpOpensTopicTwentyOne)
{
    int shown = 0;
    kit.windows.registerWindow(WindowNames::Help, [&shown] {
        ++shown;
        return new QWidget;
    });
    FrmCorCal *sheet = open();
    QTest::keyClick(sheet, Qt::Key_F1);
    EXPECT_EQ(kit.state.HelpTopic, 21);
    EXPECT_EQ(shown, 1);
}

// Types one character as the keyboard would deliver it.
void typeCharacter(QWidget *field, const QString &character)
{
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, Qt::NoModifier);
}

TEST_F(CouponWindow, CharactersTheFilesCannotHoldAreRefusedAsTheyAreTyped)
{
    FrmCorCal *sheet = open();
    ASSERT_NE(sheet, nullptr);
    kit.fakes.messageBox.shown.clear();
    const QString check = QString::fromUtf8("\u2713");
    const QString euro = QString::fromUtf8("\u20ac");
    struct
    {
        const char *what;
        QWidget *field;
        std::function<QString()> text;
    } fields[] = {
        {"sequence", sheet->TxtSeqNum, [sheet] { return sheet->TxtSeqNum->text(); }},
        {"alloy", sheet->TxtAlloy->lineEdit(), [sheet] { return sheet->TxtAlloy->currentText(); }},
        {"comments", sheet->txtComments, [sheet] { return sheet->txtComments->toPlainText(); }},
    };
    for (auto &f : fields) {
        f.field->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(f.field))
            edit->clear();
        for (const QString &c : {QStringLiteral("x"), euro, check, QStringLiteral("y")})
            typeCharacter(f.field, c);
        processEvents();
        EXPECT_EQ(f.text(), QStringLiteral("x") + euro + QStringLiteral("y")) << f.what;
        ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1) << f.what;
        EXPECT_EQ(kit.fakes.messageBox.shown[0].text,
                  QString::fromUtf8("The character \"\u2713\" (U+2713) cannot be written to a text file.\r\n"
                                    "Please type another character in its place."));
        EXPECT_EQ(kit.fakes.messageBox.shown[0].title, QStringLiteral("Error!"));
        kit.fakes.messageBox.shown.clear();
    }
    EXPECT_EQ(sheet->worksheet().text(F::txtComments), QStringLiteral("x") + euro + QStringLiteral("y"));

    // Pasted text is refused the same way.
    sheet->txtComments->insertPlainText(QStringLiteral("a") + check + QStringLiteral("b"));
    processEvents();
    EXPECT_EQ(sheet->txtComments->toPlainText(), QStringLiteral("x") + euro + QStringLiteral("yab"));
    EXPECT_EQ(kit.fakes.messageBox.shown.size(), 1);

    // What was kept reaches the database in Windows-1252.
    const QString path = work.filePath(QStringLiteral("db.csv"));
    kit.fakes.fileDialogs.results.enqueue(FakeFileDialogs::chosen(path));
    sheet->AddToDataFile();
    EXPECT_TRUE(readAll(path).contains("\r\nx\x80y,x\x80y,")) << readAll(path).toStdString();
    EXPECT_TRUE(readAll(path).endsWith(",x\x80yab\r\n")) << readAll(path).toStdString();
}

TEST_F(CouponWindow, AWheelTurnOverAClosedListChangesNothing)
{
    FrmCorCal *sheet = open();
    ASSERT_NE(sheet, nullptr);
    emit sheet->CboCouponType->activated(sheet->CboCouponType->findText(QStringLiteral("100")));
    sheet->TxtAlloy->setCurrentIndex(3);
    emit sheet->TxtAlloy->activated(3);
    typeInto(sheet->TxtSeqNum, QStringLiteral("17"));
    typeInto(sheet->txtInitWeight, QStringLiteral("10.5"));
    leaveTo(sheet->TxtSeqNum);
    // One notch up over the type list would reach "Other", which clears the worksheet.
    turnWheel(sheet->CboCouponType, 1);
    turnWheel(sheet->TxtAlloy, -1);
    turnWheel(sheet->CboShape, -1);
    processEvents();
    EXPECT_EQ(sheet->CboCouponType->currentText(), QStringLiteral("100"));
    EXPECT_EQ(sheet->worksheet().text(F::CboCouponType), QStringLiteral("100"));
    EXPECT_EQ(sheet->TxtAlloy->currentText(), QStringLiteral("304"));
    EXPECT_EQ(sheet->TxtAlloyDen->text(), QStringLiteral("7.94"));
    EXPECT_EQ(sheet->TxtSeqNum->text(), QStringLiteral("17"));
    EXPECT_EQ(sheet->txtInitWeight->text(), QStringLiteral("10.5"));
    EXPECT_FALSE(sheet->txtFinLength->isEnabled());

    // Choosing with the keyboard still chooses.
    sheet->CboCouponType->setFocus();
    QTest::keyClick(sheet->CboCouponType, Qt::Key_Down);
    EXPECT_EQ(sheet->worksheet().text(F::CboCouponType), QStringLiteral("102"));
    EXPECT_EQ(sheet->txtFinHoleDia->text(), QStringLiteral("0.356")); // 0.140 in, in centimetres
}

TEST_F(CouponWindow, EditingKeysEditTheFieldAndOtherwiseRunTheMenu)
{
    kit.windows.registerWindow(WindowNames::About, [] { return new QWidget; });
    FrmCorCal *sheet = open();
    ASSERT_NE(sheet, nullptr);
    kit.fakes.messageBox.shown.clear();
    for (QWidget *field : {static_cast<QWidget *>(sheet->TxtSeqNum), static_cast<QWidget *>(sheet->TxtAlloy),
                           static_cast<QWidget *>(sheet->txtComments)}) {
        // With a selection, the editing keys edit (Ctrl+X never closes the worksheet) ...
        const QStringList failures = editingKeyFailures(kit, field);
        EXPECT_TRUE(failures.isEmpty()) << field->objectName().toStdString() << ": "
                                        << failures.join(QStringLiteral("; ")).toStdString();
        // ... without one, Ctrl+C calculates: without a density that is the density message.
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1) << field->objectName().toStdString();
        EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("Invalid Alloy Density value!"));
        kit.fakes.messageBox.shown.clear();
    }
    // A result field cannot be edited: Ctrl+A there is About.
    EXPECT_TRUE(keysLoadWindow(kit, sheet->TxtCorRate, Qt::CTRL | Qt::Key_A, WindowNames::About));
    sheet->TxtInitDate->setFocus();
    QTest::keyClick(sheet->TxtInitDate, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::CouponWorksheet));
}

TEST_F(CouponWindow, ALineBreakTypedInTheCommentsIsAFileLineEnd)
{
    FrmCorCal *sheet = open();
    ASSERT_NE(sheet, nullptr);
    sheet->txtComments->setFocus();
    QTest::keyClicks(sheet->txtComments, QStringLiteral("a"));
    QTest::keyClick(sheet->txtComments, Qt::Key_Return);
    QTest::keyClicks(sheet->txtComments, QStringLiteral("b"));
    EXPECT_EQ(sheet->worksheet().text(CouponField::txtComments), QStringLiteral("a\r\nb"));
    EXPECT_TRUE(sheet->worksheet().recordLine().endsWith(QLatin1String(",a  b")));
    EXPECT_EQ(sheet->txtComments->toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(CouponWindow, TheLayoutStaysStillWhenTheShapeOrAUnitChanges)
{
    FrmCorCal *sheet = open();
    ASSERT_NE(sheet, nullptr);
    QGroupBox *exposure = nullptr;
    for (QGroupBox *box : sheet->findChildren<QGroupBox *>())
        if (box->title() == QLatin1String("Exposure Data"))
            exposure = box;
    ASSERT_NE(exposure, nullptr);
    const auto settle = [sheet] {
        sheet->centralWidget()->layout()->activate();
        processEvents();
    };
    settle();
    const QRect before = exposure->geometry();
    const QList<QAction *> changes{sheet->mnuDen[1], sheet->mnuDim[1], sheet->mnuMLoss[1], sheet->mnuWght[1],
                                   sheet->mnuDen[0], sheet->mnuDim[0], sheet->mnuMLoss[0], sheet->mnuWght[0]};
    for (int shape = 0; shape < sheet->CboShape->count(); ++shape) {
        sheet->CboShape->setCurrentIndex(shape);
        emit sheet->CboShape->activated(shape);
        settle();
        EXPECT_EQ(exposure->geometry(), before) << "shape " << shape;
        for (QAction *change : changes) {
            change->trigger();
            settle();
            EXPECT_EQ(exposure->geometry(), before) << "shape " << shape << ", " << change->objectName().toStdString();
        }
    }
}

TEST_F(CouponWindow, TabFollowsTheFieldsThenTheButtons)
{
    FrmCorCal *sheet = open();
    ASSERT_NE(sheet, nullptr);
    // (A field the shape hides is passed over; the rectangle shows them all.)
    QStringList visited;
    QWidget *widget = sheet->TxtSeqNum;
    do {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
            && !qobject_cast<QComboBox *>(widget->parentWidget()) && widget->window() == sheet)
            visited << widget->accessibleName();
        widget = widget->nextInFocusChain();
    } while (widget != sheet->TxtSeqNum);
    EXPECT_EQ(visited.join(u'|'), QStringLiteral("Sequence #|Coupon Type|Alloy|Alloy Density|Shape|Number of Holes|Length|Width|"
                                                 "Thickness|Hole Diameter|Installation Date(dd/mm/yy)|Installation Time(hh:mm)|"
                                                 "Removal Date(dd/mm/yy)|Removal Time(hh:mm)|Initial Weight|Final Weight|"
                                                 "Surface Area|Total Exposure|Metal Loss|Corrosion Rate|Comments|"
                                                 "Calculate|Clear|Print|Exit"));
}

TEST_F(CouponWindow, EnterPressesTheFocusedButton)
{
    FrmCorCal *sheet = open();
    ASSERT_NE(sheet, nullptr);
    typeInto(sheet->TxtSeqNum, QStringLiteral("17"));
    sheet->CmdReset->setFocus();
    QTest::keyClick(sheet->CmdReset, Qt::Key_Return);
    EXPECT_EQ(sheet->TxtSeqNum->text(), QStringLiteral("0"));

    sheet->CmdPrint->setFocus();
    QTest::keyClick(sheet->CmdPrint, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(kit.fakes.printDialog.requests.size(), 1);

    kit.fakes.messageBox.shown.clear();
    sheet->CmdCalculate->setFocus();
    QTest::keyClick(sheet->CmdCalculate, Qt::Key_Return);
    ASSERT_EQ(kit.fakes.messageBox.shown.size(), 1);
    EXPECT_EQ(kit.fakes.messageBox.shown[0].text, QStringLiteral("Invalid Alloy Density value!"));

    sheet->cmdExit->setFocus();
    QTest::keyClick(sheet->cmdExit, Qt::Key_Return);
    EXPECT_FALSE(kit.windows.isLoaded(WindowNames::CouponWorksheet));
}

} // namespace
