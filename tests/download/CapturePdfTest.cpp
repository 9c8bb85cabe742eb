// The capture printout through the real Qt printer, to a PDF file read back as text.

#include "download/DownloadCenter.h"
#include "support/FakeServices.h"
#include "support/PdfPrinting.h"
#include "support/WorkingFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace zerith;
using namespace zerith::test;

TEST(CapturePdf, ALongCaptureIsPrintedOnSeveralPagesInAFixedPitchFont)
{
    WorkingFolder folder;
    FakeServices fakes;
    PdfPrinting pdf;
    pdf.use(fakes.services);
    DownloadCenter center(fakes.services);

    // The lines end in LF only, and the 150 readings after the two heading lines are enough to
    // need a second page.
    QByteArray dump = "Veldrin Company\nKT2200 Corrosion Data Logger  Rev 2.10\n";
    for (int reading = 1; reading <= 150; ++reading)
        dump += QByteArray::number(reading) + ",0.105,25/03/00,08:00\n";
    center.startCapture();
    fakes.serialPorts.port()->play(dump);
    // The output file is set before print is called, since that call produces the document.
    pdf.printToFile(QStringLiteral("capture.pdf"));
    center.print();
    EXPECT_TRUE(fakes.messageBox.shown.isEmpty());

    const QString text = pdf.text(QStringLiteral("capture.pdf"));
    // pdftotext marks each page break with a form feed, so splitting on it yields the pages.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    EXPECT_GE(pages.size(), 2) << text.toStdString();
    // (pdftotext's layout may widen the run of blanks inside a line.)
    EXPECT_TRUE(pages.first().startsWith(QLatin1String("Veldrin Company\nKT2200 Corrosion Data Logger ")))
        << text.toStdString();
    EXPECT_TRUE(pages.first().contains(QLatin1String("Rev 2.10\n1,0.105,25/03/00,08:00\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("\n150,0.105,25/03/00,08:00"))) << text.toStdString();

    QProcess pdffonts;
    // pdffonts lists the fonts in the PDF; a name containing Mono or Courier shows that a
    // fixed-pitch font reached the file. The tool gets up to 30 seconds to finish.
    pdffonts.start(QStringLiteral("pdffonts"), {pdf.path(QStringLiteral("capture.pdf"))});
    ASSERT_TRUE(pdffonts.waitForFinished(30000));
    const QString fonts = QString::fromUtf8(pdffonts.readAllStandardOutput());
    EXPECT_TRUE(fonts.contains(QLatin1String("Mono")) || fonts.contains(QLatin1String("Courier")))
        << fonts.toStdString();
}
