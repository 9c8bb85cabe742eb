/*
 * Turns an AlloyComposition into text for three outputs: one comma-separated database record with
 * its two header lines, a text-file report and a printout. Both reports share a layout: a title
 * block and a rule, the description and the three result values, then one line per composition
 * row, closed by the product name and notice line. Every value is read back from the worksheet's
 * texts with leadingNumber, so the reports reformat what the boxes and grid show. Padding is
 * picked by a value's integer digits, so that numbers line up in a fixed-width font.
 */
#include "alloy/AlloyReports.h"

#include "alloy/AlloyComposition.h"
#include "base/ProductInfo.h"
#include "text/NumberText.h"

namespace zerith {

namespace {

const QString Indent(3, QLatin1Char(' '));
const QString Rule = QString(70, QLatin1Char('-')) + u' ';

double percentOf(const AlloyComposition::Row &row)
{
    // The grid keeps the percentage as the text entered, so it is parsed back to a number before
    // it is padded and printed.
    return leadingNumber(row[AlloyComposition::PercentColumn]);
}

QStringList closingLines()
{
    // Four blank lines part the composition from the closing product lines, and each of those
    // starts with a blank to match the report's margin.
    return {
        QString(), QString(), QString(), QString(), u' ' + ProductInfo::ProductName, u' ' + ProductInfo::NoticeLine};
}

} // namespace

QString printNumber(double value)
{
    const QString text = generalText(value);
    // For 2.5 this gives " 2.5 " and for -2.5 "-2.5 ": the minus sign takes the leading blank's
    // place, so signed and unsigned values start in the same column.
    return (value < 0 ? text : u' ' + text) + u' ';
}

QStringList alloyDatabaseHeader()
{
    return {QStringLiteral("Electrode Database"),
            QStringLiteral("Description, Density(g/cm^3), Equivalent Weight(g), Alloy Multiplier, Composition")};
}

QString alloyDatabaseRecord(const AlloyComposition &alloy)
{
    // The record holds the texts as shown, not recalculated values; each row then adds an element
    // and percentage pair, so a three-element alloy gives 4 + 2 * 3 = 10 fields.
    QStringList fields {alloy.description, alloy.density, alloy.equivalentWeight, alloy.multiplier};
    for (const AlloyComposition::Row &row : alloy.rows())
        fields << row[AlloyComposition::ElementColumn] << row[AlloyComposition::PercentColumn];
    return fields.join(QStringLiteral(", "));
}

QStringList alloyTextReportLines(const AlloyComposition &alloy)
{
    auto valueText = [](const QString &box) {
        const double v = leadingNumber(box);
        // The pattern depends on whether the value is below 10, below 100 or larger, so the units
        // digit of each value stays in one column.
        return formatPattern(v, v < 10 ? u"  0.0000" : v < 100 ? u" 00.0000" : u"###0.0000");
    };
    QStringList lines {QString(),
                       QString(),
                       Indent + QStringLiteral("                 LPR Alloy Multiplier Worksheet"),
                       Indent + QStringLiteral("                      Calculation Results"),
                       Indent,
                       Rule,
                       QStringLiteral("ALLOY DATA"),
                       QString()};
    lines << Indent + QStringLiteral("Description:").leftJustified(30) + alloy.description;
    lines << Indent + QStringLiteral("Density (gm/cc):").leftJustified(28) + valueText(alloy.density);
    lines << Indent + QStringLiteral("Equivalent Weight (gm):").leftJustified(28) + valueText(alloy.equivalentWeight);
    lines << Indent + QStringLiteral("Alloy Multiplier:").leftJustified(28) + valueText(alloy.multiplier);
    lines << QString() << Rule << QStringLiteral("ALLOY COMPOSITION") << QString();
    for (const AlloyComposition::Row &row : alloy.rows()) {
        const double percent = percentOf(row);
        // The run of spaces after the dashes is one shorter when the percentage is 10 or more, so
        // its extra digit takes that place and the units digits line up.
        lines << Indent + row[AlloyComposition::ElementColumn]
                     + (percent < 10 ? QStringLiteral("------      ") : QStringLiteral("------     "))
                     + printNumber(percent) + u'%';
    }
    return lines + closingLines();
}

QStringList alloyPrintLines(const AlloyComposition &alloy)
{
    // The label is widened or narrowed by the value's integer digits, so that the units digit
    // stays in one column.
    auto valueLine = [](const QString &words, const QString &box) {
        const double v = leadingNumber(box);
        // 7.86 gets a 29-wide label, 55.847 gets 28 and 123.4 gets 27; each number then takes one
        // more integer digit, so the units digit ends in the same column.
        const int width = v < 10 ? 29 : v < 100 ? 28 : 27;
        return Indent + words.leftJustified(width) + printNumber(v);
    };
    QStringList lines {QString(),
                       QString(),
                       QString(),
                       QString(),
                       QString(),
                       Indent + QStringLiteral("                 LPR Alloy Multiplier Worksheet"),
                       Indent + QStringLiteral("                      Calculation Results"),
                       Indent,
                       Rule,
                       QStringLiteral("ALLOY DATA"),
                       QString()};
    lines << Indent + QStringLiteral("Description:").leftJustified(29) + alloy.description;
    lines << valueLine(QStringLiteral("Density (gm/cm^3):"), alloy.density);
    lines << valueLine(QStringLiteral("Equivalent Weight (gm):"), alloy.equivalentWeight);
    lines << valueLine(QStringLiteral("Alloy Multiplier:"), alloy.multiplier);
    lines << QString() << Rule << QStringLiteral("ALLOY COMPOSITION") << QString();
    for (const AlloyComposition::Row &row : alloy.rows()) {
        const double percent = percentOf(row);
        // Six blanks, then 5 before a percentage below 10 or 4 otherwise, keep the units digits of
        // all percentages in one column.
        lines << Indent + row[AlloyComposition::ElementColumn] + QString(6, QLatin1Char(' '))
                     + QString(percent < 10 ? 5 : 4, QLatin1Char(' ')) + printNumber(percent) + u'%';
    }
    return lines + closingLines();
}

} // namespace zerith
