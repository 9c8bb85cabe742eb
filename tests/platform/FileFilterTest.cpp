/*
 * Tests the reading of filter strings that alternate description and pattern fields separated by
 * '|', the suffix derived from a pattern or a type, and the real Qt save dialog adding the chosen
 * type's extension to a typed name. The parse step yields entries that hold a description and a
 * pattern list. Those entries feed both toNameFilters and filterSuffix. The dialog test drives a
 * QtFileDialogService through its runDialog hook and reads the path that saveFile returns.
 */
#include "platform/FileFilter.h"
#include "platform/qt/QtFileDialogService.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zerith;

TEST(FileFilter, TurnsADescriptionPatternListIntoNameFilters)
{
    const auto entries = parseFileFilter(
        QStringLiteral("Comma Separated Values File (*.csv)|*.csv|Text File (*.txt)|*.txt|All Files (*.*)|*.*"));
    // Three description and pattern pairs give three entries.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].description, QStringLiteral("Comma Separated Values File (*.csv)"));
    EXPECT_EQ(entries[0].patterns, QStringList {QStringLiteral("*.csv")});
    // A description that already ends in a parenthesised pattern is kept unchanged, except that
    // "(*.*)" comes out as "(*)".
    EXPECT_EQ(toNameFilters(entries),
              (QStringList {QStringLiteral("Comma Separated Values File (*.csv)"), QStringLiteral("Text File (*.txt)"),
                            QStringLiteral("All Files (*)")}));
    // A bare description gets its patterns appended in parentheses, with ';' between patterns
    // turned into a blank. The trailing "Orphan", which has no pattern field, adds no entry.
    EXPECT_EQ(toNameFilters(parseFileFilter(QStringLiteral("Pictures|*.bmp;*.png|Orphan"))),
              QStringList {QStringLiteral("Pictures (*.bmp *.png)")});
    // A null filter string gives no entries at all rather than one empty entry.
    EXPECT_TRUE(parseFileFilter(QString()).isEmpty());
}

TEST(FileFilter, DefaultSuffixDropsStarAndPoint)
{
    // A leading "*." or "." is stripped, a bare suffix passes through unchanged, and an empty
    // string stays empty.
    EXPECT_EQ(defaultSuffix(QStringLiteral("*.txt")), QStringLiteral("txt"));
    EXPECT_EQ(defaultSuffix(QStringLiteral(".csv")), QStringLiteral("csv"));
    EXPECT_EQ(defaultSuffix(QStringLiteral("txt")), QStringLiteral("txt"));
    EXPECT_EQ(defaultSuffix(QString()), QString());
}

TEST(FileFilter, TheSuffixOfATypeIsItsFirstPatternsExtension)
{
    const struct
    {
        const char *filter;
        const char *suffix;
    } cases[] = {
        {"CSV|*.csv", "csv"}, {"Text|*.txt;*.log", "txt"}, {"All Files|*.*", ""},
        {"All|*", ""},        {"Backups|*.b?k", ""},       {"Named|notes.txt", ""},
    };
    // Only the first pattern of each type counts: "*.txt;*.log" gives "txt". A pattern gives no
    // suffix when its extension is "*", when it has no point, when it holds a wildcard such as
    // "b?k", or when it names a whole file.
    for (const auto &c : cases)
        EXPECT_EQ(filterSuffix(parseFileFilter(QString::fromLatin1(c.filter)).first()), QString::fromLatin1(c.suffix))
            << c.filter;
}

// The real save dialog, as a user types a name into it and picks a type.
TEST(QtFileDialog, ANameTypedWithoutAnExtensionGetsTheChosenTypes)
{
    // The dialog opens in a fresh, empty directory, so nothing already on disk shapes what it
    // returns.
    QTemporaryDir dir;
    QtFileDialogService dialogs;
    FileDialogOptions options;
    options.initialDir = dir.path();
    options.filter = QStringLiteral("Comma Separated Values File (*.csv)|*.csv|Text File (*.txt)|*.txt|"
                                    "All Files (*.*)|*.*");
    const struct
    {
        // Indexes count from 1 in filter order: 1 is CSV, 2 is Text and 3 is All Files. For
        // example, {1, 2} opens on CSV and presses Down once to reach Text, so a typed "tank01"
        // comes back as "tank01.txt".
        int filterIndex; // the type the dialog opens with
        int pickedIndex; // the type the user picks in it (0: none)
        const char *typed;
        const char *saved;
    } cases[] = {
        {1, 0, "tank01", "tank01.csv"},     {2, 0, "tank01", "tank01.txt"}, {3, 0, "tank01", "tank01"},
        {1, 0, "tank01.dat", "tank01.dat"}, {1, 2, "tank01", "tank01.txt"}, {2, 3, "tank01", "tank01"},
    };
    for (const auto &c : cases) {
        options.filterIndex = c.filterIndex;
        // Each pass assigns a new lambda, and saveFile runs it within the same pass, so capturing
        // c by reference still sees the current case.
        dialogs.runDialog = [&c](QFileDialog &dialog) {
            // open() shows the dialog without a blocking loop, so the lambda can drive its child
            // widgets before accepting.
            dialog.open();
            if (c.pickedIndex > 0) {
                auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
                // If the dialog has no such child, returning false leaves the result unaccepted,
                // and the ASSERT below fails for that case.
                if (!types)
                    return false;
                // Down the list from the type the dialog opened with, as the keyboard picks.
                for (int index = c.filterIndex; index < c.pickedIndex; ++index)
                    QTest::keyClick(types, Qt::Key_Down);
            }
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return false;
            name->setText(QString::fromLatin1(c.typed));
            // Calling accept through the meta-object acts like the dialog's own button. Because
            // accept can leave the dialog open, the lambda reports result() instead of assuming
            // success.
            QMetaObject::invokeMethod(&dialog, "accept");
            return dialog.result() == QDialog::Accepted;
        };
        // saveFile builds the dialog from options, hands it to runDialog and reports the accepted
        // path. A typed "tank01.dat" keeps its own extension, and All Files adds none.
        const FileDialogResult result = dialogs.saveFile(options);
        ASSERT_TRUE(result.accepted()) << c.typed;
        EXPECT_EQ(QFileInfo(result.path).fileName(), QString::fromLatin1(c.saved))
            << c.filterIndex << "/" << c.pickedIndex << " " << c.typed;
    }
}
