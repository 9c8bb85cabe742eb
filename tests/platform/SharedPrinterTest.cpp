#include "platform/qt/QtPrintService.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith;

// The program's printer is not made with the print services, only when something is printed;
// it is one printer, and what is printed through it reaches the PDF file chosen.
TEST(SharedPrinter, IsMadeWhenFirstPrintedToAndPrints)
{
    SharedPrinter printer;
    int asked = 0;
    const auto counted = [&]() -> QPrinter & {
        ++asked;
        return printer();
    };
    QtPrintDialogService dialog(counted);
    QtPrinterService service(counted);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(&printer(), &printer());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    printer().setOutputFormat(QPrinter::PdfFormat);
    printer().setOutputFileName(path);
    service.printLine(QStringLiteral("Made when first asked for"));
    QString error;
    ASSERT_TRUE(service.endDoc(&error)) << error.toStdString();
    EXPECT_GT(asked, 0);

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Made when first asked for")));
}
