/*
 * Turns a CopyError into a std::error_code whose category finds its text in WORDS.
 */
#include "platform/file_errors.hpp"

#include "platform/error_category.hpp"

namespace platform {
namespace {

constexpr std::pair<CopyError, std::string_view> WORDS[] = {
    {CopyError::source_changed, "the source changed while it was read"},
};

}  // namespace

std::error_code make_error_code(CopyError error)
{
    // Categories compare by address, so all codes must share this one object.
    static const TableCategory category("copy", WORDS);
    return {static_cast<int>(error), category};
}

}  // namespace platform
