#pragma once

#include "platform/FileDialogService.h"

#include <functional>

class QFileDialog;

namespace zerith {

// Open and save dialogs as QFileDialog. Qt never changes the process's working folder, so
// the no-change-dir flag needs nothing further. A name typed without an extension in a save
// dialog gets the extension of the file type chosen ("*.csv": ".csv"; none for all files).
class QtFileDialogService final : public FileDialogService
{
public:
    FileDialogResult openFile(const FileDialogOptions &options) override;
    FileDialogResult saveFile(const FileDialogOptions &options) override;

    // Runs the dialog, true when the user accepted it. A modal run unless told otherwise.
    std::function<bool(QFileDialog &)> runDialog;

private:
    FileDialogResult run(const FileDialogOptions &options, bool save);
};

} // namespace zerith
