/*
 * Runs open and save dialogs as one configured QFileDialog. Both public calls go through run,
 * which sets mode, overwrite prompt, filters, default suffix and starting name from the options,
 * then runs the dialog through runDialog when set or modally otherwise. The result carries the
 * status, the first chosen path in native separators and the 1-based index of the chosen filter.
 */
#include "platform/qt/QtFileDialogService.h"

#include "platform/FileFilter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace zerith {

FileDialogResult QtFileDialogService::openFile(const FileDialogOptions &options)
{
    return run(options, false);
}

FileDialogResult QtFileDialogService::saveFile(const FileDialogOptions &options)
{
    return run(options, true);
}

FileDialogResult QtFileDialogService::run(const FileDialogOptions &options, bool save)
{
    QFileDialog dialog(QApplication::activeWindow(), options.title,
                       options.initialDir.isEmpty() ? QDir::currentPath() : options.initialDir);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt asks before overwriting by default, so that question is turned off unless the options ask
    // for it.
    if (save && !(options.flags & FileDialogFlags::OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList nameFilters = toNameFilters(parseFileFilter(options.filter));
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        // filterIndex is 1-based and clamped: with three filters, 0 selects the first and 7 the
        // third.
        const int index = qBound(1, options.filterIndex, int(nameFilters.size())) - 1;
        dialog.selectNameFilter(nameFilters[index]);
    }
    if (!options.defaultExt.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix(options.defaultExt));
    if (save && !nameFilters.isEmpty()) {
        // The file type chosen gives a name typed without an extension its extension, so that
        // "tank01" under "*.csv" is saved as tank01.csv; all files ("*") add none.
        const QList<FileFilterEntry> entries = parseFileFilter(options.filter);
        // The lambda holds its own copies of the parsed entries and filter strings, and takes the
        // suffix of the entry at the chosen filter's position.
        const auto followFilter = [&dialog, entries, nameFilters](const QString &chosen) {
            const qsizetype index = nameFilters.indexOf(chosen);
            if (index >= 0)
                dialog.setDefaultSuffix(filterSuffix(entries[index]));
        };
        // filterSelected fires only on a change, so the suffix for the filter selected at the
        // start is set here.
        followFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    }
    if (!options.fileName.isEmpty())
        dialog.selectFile(options.fileName);

    FileDialogResult result;
    const bool accepted = runDialog ? runDialog(dialog) : dialog.exec() == QDialog::Accepted;
    // An accepted dialog with no file chosen is treated as a cancel.
    if (!accepted || dialog.selectedFiles().isEmpty()) {
        result.status = FileDialogResult::Status::Cancelled;
        return result;
    }
    result.status = FileDialogResult::Status::Accepted;
    result.path = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    // A filter not found gives indexOf -1, so the reported index becomes 0, as it does when there
    // are no filters.
    result.filterIndex = int(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
    return result;
}

} // namespace zerith
