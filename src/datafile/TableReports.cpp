/*
 * Turns a probe's data table into the lines of its export file and of its printout, and turns a
 * failed export into a numbered message. tableExportLines reads every data row in grid order,
 * rewrites each date month first, and stops with an ExportProblem code at the first date that
 * lacks two "/". exportErrorMessage sorts that code and the file, dialog and errno failures into a
 * number and a description. tablePrintLines places each row into print zones and formats its value
 * through printedValue.
 */
#include "datafile/TableReports.h"

#include "base/ProductInfo.h"
#include "datafile/ProbeDataSet.h"
#include "platform/FileDialogService.h"
#include "text/NumberText.h"
#include "text/PrintZones.h"
#include "text/TextEncoding.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace zerith {

namespace {

// The number of the export's message for a file that cannot be opened for writing.
constexpr int PermissionDenied = 70;

// Only one ExportProblem exists, so message ignores its argument and returns that problem's text.
class ExportProblemCategory final : public std::error_category
{
public:
    const char *name() const noexcept override { return "zerith-export"; }
    std::string message(int) const override { return "a reading's date has no two \"/\""; }
};

} // namespace

// The category is a function-local static, so every code made here points to the same object. This
// is what lets `cause == ExportProblem::...` match, because error_code equality compares both the
// category and the value.
std::error_code make_error_code(ExportProblem problem)
{
    static const ExportProblemCategory category;
    return {int(problem), category};
}

Result<QStringList> tableExportLines(const ProbeDataSet &table)
{
    QStringList lines;
    // The probe ID and type come from the first data row. With no rows, cell returns empty text
    // outside the grid, so these lines end after the label.
    lines << QStringLiteral("Probe ID:  ") + table.cell(1, ProbeDataSet::ProbeId);
    lines << QStringLiteral("Probe Type:  ") + table.cell(1, ProbeDataSet::ProbeType);
    lines << QString();
    // The value column's heading comes from grid row 0, so the export names the value the same way
    // the table does.
    lines << QStringList {QStringLiteral("READING #"), table.cell(0, ProbeDataSet::Value),
                          QStringLiteral("DATE (mm/dd/yy)"), QStringLiteral("STATUS")}
                 .join(QLatin1Char(','));
    // Room for the four lines already added plus one line per reading.
    lines.reserve(lines.size() + table.dataRows());
    for (int row = 1; row <= table.dataRows(); ++row) {
        // The date's first three "/" fields, the month put first.
        const QString &date = table.dataCell(row, ProbeDataSet::Date);
        const qsizetype slash1 = date.indexOf(QLatin1Char('/'));
        // A missing first "/" forces slash2 to -1, so both "no slash" and "one slash" reach the
        // failure below. The failure carries the offending date.
        const qsizetype slash2 = slash1 < 0 ? -1 : date.indexOf(QLatin1Char('/'), slash1 + 1);
        if (slash2 < 0)
            return failureOf(ExportProblem::DateWithoutTwoSlashes, QString(), date);
        const qsizetype slash3 = date.indexOf(QLatin1Char('/'), slash2 + 1);
        const QStringView day = QStringView(date).left(slash1);
        const QStringView month = QStringView(date).sliced(slash1 + 1, slash2 - slash1 - 1);
        // Example: "15/03/21" gives slash1 2, slash2 5 and slash3 -1. That yields day "15" and
        // month "03", and left(-1) keeps the whole rest, "21", as the year. For "15/03/2021/x"
        // slash3 is 10, so the year is left(4), "2021", and the fourth field is dropped.
        const QStringView year = QStringView(date).sliced(slash2 + 1).left(slash3 < 0 ? -1 : slash3 - slash2 - 1);
        // Written as number,value,mm/dd/yy,STATUS. An included row has an empty STATUS, so its
        // line ends in a comma.
        const QStringView parts[] = {table.dataCell(row, ProbeDataSet::ReadingNumber),
                                     u",",
                                     table.dataCell(row, ProbeDataSet::Value),
                                     u",",
                                     month,
                                     u"/",
                                     day,
                                     u"/",
                                     year,
                                     u",",
                                     table.dataCell(row, ProbeDataSet::Status)};
        // The line written in place, its length known: some ten thousand of them are made.
        qsizetype length = 0;
        for (const QStringView part : parts)
            length += part.size();
        // The total length is summed first, so each line is allocated once and then filled by
        // copying. The copies cover exactly `length` characters, so no uninitialized character is
        // left.
        QString line(length, Qt::Uninitialized);
        QChar *out = line.data();
        for (const QStringView part : parts)
            out = std::copy(part.begin(), part.end(), out);
        lines << line;
    }
    return lines;
}

QString exportErrorMessage(const Failure &failure)
{
    struct Numbered
    {
        int number;
        const char16_t *description;
    };
    const std::error_code &cause = failure.cause;
    // The tests run in order and the first match wins. The last two are fallbacks for any other
    // failure: 76 when the target's folder does not exist, otherwise 70.
    const auto numbered = [&]() -> Numbered {
        if (cause == ExportProblem::DateWithoutTwoSlashes)
            return {9, u"Subscript out of range"};
        if (cause == files::FileProblem::NoFileName)
            return {52, u"Bad file name or number"};
        if (cause == files::FileProblem::UnwritableCharacter)
            return {93, nullptr};
        if (cause == files::FileProblem::NotARegularFile || cause == FileDialogProblem::NoFileChosen
            || cause == std::errc::is_a_directory)
            return {75, u"Path/File access error"};
        // std::errc has no name for EDQUOT, so the quota error is compared as a generic-category
        // code.
        if (cause == std::errc::no_space_on_device || cause == std::errc::io_error || cause == std::errc::file_too_large
            || cause == std::error_code(EDQUOT, std::generic_category()))
            return {57, u"Device I/O error"};
        if (!QFileInfo(failure.subject).absoluteDir().exists())
            return {76, u"Path not found"};
        return {PermissionDenied, u"Permission denied"};
    }();
    const QString description
        = numbered.description ? QString::fromUtf16(numbered.description) : unwritableCharacterMessage(failure.detail);
    QString text = QStringLiteral("Error# %1\r\n%2").arg(numbered.number).arg(description);
    // Example: an open refused in an existing folder gives "Error# 70", CR LF, "Permission denied"
    // followed by the in-use/write-protected hint.
    if (numbered.number == PermissionDenied)
        text += QStringLiteral(".  The file may be in use by\r\nanother program or may be write-protected.");
    return text;
}

QString printedValue(const QString &valueText)
{
    // Values that overflow a float become infinite and are printed as 0. The three patterns pad
    // one-digit and two-digit values with leading blanks so their points share a column with
    // three-digit ones. Negative values take the first pattern.
    double v = leadingNumber(valueText);
    // A value beyond the 32-bit range is printed as a text without a number is.
    if (!std::isfinite(float(v)))
        v = 0;
    if (v < 10)
        return formatPattern(v, u"  0.00##");
    if (v < 100)
        return formatPattern(v, u" 00.00##");
    return formatPattern(v, u"###000.00##");
}

QList<PrintedLine> tablePrintLines(const ProbeDataSet &table, const QString &probeId, const QString &probeType)
{
    // The rule of 74 dashes frames the heading row above and below.
    const QString rule(74, QLatin1Char('-'));
    QList<PrintedLine> lines;
    lines << PrintedLine {QStringLiteral(" ")};
    lines << PrintedLine {QStringLiteral("                        CORROSION DATA FILE")};
    lines << PrintedLine {QStringLiteral("              PROBE ID: ") + probeId + QStringLiteral("    PROBE TYPE: ")
                          + probeType};
    lines << PrintedLine {QStringLiteral(" ")};
    lines << PrintedLine {rule};
    lines << PrintedLine {placeInZones({{1, QStringLiteral("Reading#")},
                                        {2, QStringLiteral("CORR RATE (mpy)")},
                                        {3, QStringLiteral("DATE (dd/mm/yy)")}})};
    lines << PrintedLine {rule};
    // Rows follow grid order, so after a sort the included readings come first. The value column
    // is formatted through printedValue; the other cells are printed as they stand.
    for (int row = 1; row <= table.dataRows(); ++row) {
        lines << PrintedLine {placeInZones({{1, table.cell(row, ProbeDataSet::ReadingNumber)},
                                            {2, printedValue(table.cell(row, ProbeDataSet::Value))},
                                            {4, table.cell(row, ProbeDataSet::Date)}})};
    }
    lines << PrintedLine {QStringLiteral("Generated by ") + ProductInfo::ProductName, 8};
    lines << PrintedLine {ProductInfo::NoticeLine, 8};
    return lines;
}

} // namespace zerith
