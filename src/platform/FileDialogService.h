#pragma once

#include "base/Result.h"

#include <QString>

namespace zerith {

// Flag values of the file dialogs, as the callers pass them.
namespace FileDialogFlags {
inline constexpr int OverwritePrompt = 2; // ask before replacing an existing file
inline constexpr int HideReadOnly = 4; // no "open as read-only" check box
inline constexpr int NoChangeDir = 8; // the working folder stays where it is
inline constexpr int LongNames = 0x200000; // long file names allowed
} // namespace FileDialogFlags

struct FileDialogOptions
{
    QString title;
    // Filter in "Description|pattern|Description|pattern" form, e.g.
    // "Comma Separated Values File (*.csv)|*.csv|Text (*.txt)|*.txt".
    QString filter;
    int filterIndex = 1; // 1-based entry selected at first
    QString defaultExt; // "*.txt" or "txt": appended to a name typed without one
    int flags = 0; // FileDialogFlags
    QString fileName; // preset file name
    QString initialDir; // empty: the working folder
};

// A save or open dialog that failed to give a file (as a Failure's cause).
enum class FileDialogProblem { NoFileChosen = 1 };

inline std::error_code make_error_code(FileDialogProblem problem)
{
    class Category final : public std::error_category
    {
    public:
        const char *name() const noexcept override { return "zerith-file-dialog"; }
        std::string message(int) const override { return "the file dialog failed to give a file"; }
    };
    static const Category category;
    return {int(problem), category};
}

} // namespace zerith

template <> struct std::is_error_code_enum<zerith::FileDialogProblem> : std::true_type
{
};

namespace zerith {

struct FileDialogResult
{
    enum class Status { Accepted, Cancelled, Failed };
    Status status = Status::Cancelled;
    QString path; // the chosen file when accepted
    QString error; // what went wrong when failed
    int filterIndex = 1; // 1-based filter entry in use when the dialog closed

    bool accepted() const { return status == Status::Accepted; }
    bool cancelled() const { return status == Status::Cancelled; }
    // A dialog that failed, as the failure of the task it was to give a file to.
    Failure failure() const { return failureOf(FileDialogProblem::NoFileChosen, path, error); }
};

// The save dialog of a data file (the data table's export, a capture): comma-separated, text
// or any file, asking before replacing one, the working folder left where it is.
inline FileDialogOptions dataFileSaveOptions()
{
    FileDialogOptions options;
    options.flags = FileDialogFlags::OverwritePrompt | FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    options.filter
        = QStringLiteral("Comma Separated Values File (*.csv)|*.csv|Text File (*.txt)|*.txt|All Files (*.*)|*.*");
    options.filterIndex = 1;
    return options;
}

// Open and save file dialogs; a cancel is told apart from a failure.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    virtual FileDialogResult openFile(const FileDialogOptions &options) = 0;
    virtual FileDialogResult saveFile(const FileDialogOptions &options) = 0;
};

} // namespace zerith
