#pragma once

#include "platform/FileDialogService.h"

namespace zerith {

// Open and save dialogs as QFileDialog. Qt never changes the process's working folder, so
// the no-change-dir flag needs nothing further.
class QtFileDialogService final : public FileDialogService
{
public:
    FileDialogResult openFile(const FileDialogOptions &options) override;
    FileDialogResult saveFile(const FileDialogOptions &options) override;

private:
    FileDialogResult run(const FileDialogOptions &options, bool save);
};

} // namespace zerith
