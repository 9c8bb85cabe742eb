/*
 * Gives FileProblem values their own std::error_category, so they travel in a std::error_code
 * beside errno values and carry a readable message. Together with the is_error_code_enum
 * specialisation, make_error_code lets a FileProblem be turned into an error_code implicitly
 * wherever one is expected.
 */
#include "files/FileProblem.h"

namespace zerith::files {

namespace {

class FileProblemCategory final : public std::error_category
{
public:
    const char *name() const noexcept override { return "zerith-file"; }
    std::string message(int value) const override
    {
        switch (FileProblem(value)) {
        case FileProblem::LinkFromAnotherUser:
            return "it is a link that another user made in a folder everyone may write; such a link is not "
                   "followed";
        case FileProblem::NotARegularFile:
            return "it is not a file (a fifo, a device or a socket)";
        case FileProblem::NothingArrived:
            return "nothing arrived from it (a fifo or a pipe that no program writes)";
        case FileProblem::NoFileName:
            return "the path names no file";
        case FileProblem::UnwritableCharacter:
            return "a character cannot be written in the file's encoding";
        }
        // Reached for a number outside the enum, such as a value cast in from another category.
        return "unknown problem";
    }
};

} // namespace

const std::error_category &fileProblemCategory()
{
    static const FileProblemCategory category;
    return category;
}

std::error_code make_error_code(FileProblem problem)
{
    return {int(problem), fileProblemCategory()};
}

} // namespace zerith::files
