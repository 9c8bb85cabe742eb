#pragma once

#include <system_error>

namespace zerith::files {

// Why a file could not be read or written where errno has no number for it.
enum class FileProblem {
    // A link in a sticky folder that everyone may write, made by another user than the one
    // running the program and the folder's owner.
    LinkFromAnotherUser = 1,
    // A fifo, a device or a socket where a file is to be read.
    NotARegularFile,
    // A fifo or a pipe from which nothing arrived within the time a reader waits.
    NothingArrived,
    // A path that names a folder but no file in it ("" or "reports/").
    NoFileName,
    // Text with a character the file's encoding (Windows-1252) cannot hold; the Failure's
    // detail is the character.
    UnwritableCharacter,
};

const std::error_category &fileProblemCategory();
std::error_code make_error_code(FileProblem problem);

} // namespace zerith::files

template <> struct std::is_error_code_enum<zerith::files::FileProblem> : std::true_type
{
};
