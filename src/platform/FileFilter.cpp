/*
 * Turns the program's "Description|pattern" filter text into entries, then into toolkit name
 * filters, and derives the extension a typed name gets; the functions keep no state and take each
 * other's results as input.
 */
#include "platform/FileFilter.h"

namespace zerith {

QList<FileFilterEntry> parseFileFilter(const QString &filter)
{
    QList<FileFilterEntry> entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are read in pairs; with an odd count the last description has no pattern and the loop
    // stops before it, e.g. five parts give two entries.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FileFilterEntry entry;
        entry.description = parts[i];
        // Empty pieces are skipped, so "*.csv;" gives only "*.csv".
        for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            entry.patterns << pattern.trimmed();
        entries << entry;
    }
    return entries;
}

QStringList toNameFilters(const QList<FileFilterEntry> &entries)
{
    QStringList filters;
    for (const FileFilterEntry &entry : entries) {
        QStringList patterns;
        for (const QString &pattern : entry.patterns)
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        // The toolkit reads the patterns from the last pair of parentheses, so the
        // description's own "(*.csv)" is replaced by the patterns that really apply.
        QString description = entry.description.trimmed();
        // open > 0 leaves a description that starts with its only "(" as it is; "All Files (*.*)"
        // becomes "All Files (*)".
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

QString defaultSuffix(const QString &defaultExt)
{
    QString suffix = defaultExt.trimmed();
    // Every leading star and dot goes, so "*.txt", ".txt" and "txt" all give "txt".
    while (suffix.startsWith(QLatin1Char('*')) || suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    return suffix;
}

QString filterSuffix(const FileFilterEntry &entry)
{
    if (entry.patterns.isEmpty() || !entry.patterns.first().startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = entry.patterns.first().mid(2);
    // "*." alone or "*.c?v" give no extension.
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
        return {};
    return suffix;
}

} // namespace zerith
