#pragma once

#include <QString>
#include <QStringList>

namespace zerith {

// One entry of a "Description|pattern|..." file filter.
struct FileFilterEntry
{
    QString description;
    QStringList patterns; // "*.csv"; several are separated by ";" in the filter text
};

// Splits a "Description|pattern|Description|pattern" filter into its entries. A trailing
// description without a pattern is dropped.
QList<FileFilterEntry> parseFileFilter(const QString &filter);

// The same filter as a list of toolkit name filters ("Text (*.txt)"). "*.*" means every
// file, so it becomes "*", which also matches names without an extension.
QStringList toNameFilters(const QList<FileFilterEntry> &entries);

// The extension of a default-extension text such as "*.txt", ".txt" or "txt" ("txt").
QString defaultSuffix(const QString &defaultExt);

// The extension a name typed without one gets under a filter entry: its first pattern's
// ("*.csv": "csv"); none for an entry of every file ("*.*", "*") or of a pattern with
// wildcards in its extension.
QString filterSuffix(const FileFilterEntry &entry);

} // namespace zerith
