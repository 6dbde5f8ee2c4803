#include "platform/private_files.hpp"

#include "platform/error_category.hpp"

namespace platform {
namespace {

constexpr std::pair<PrivateFileError, std::string_view> WORDS[] = {
    {PrivateFileError::link, "a link to somewhere else"},
    {PrivateFileError::other_owner, "owned by another user"},
    {PrivateFileError::others_can_write, "other users can write it"},
};

}  // namespace

std::error_code make_error_code(PrivateFileError error)
{
    static const TableCategory category("private file", WORDS);
    return {static_cast<int>(error), category};
}

}  // namespace platform
