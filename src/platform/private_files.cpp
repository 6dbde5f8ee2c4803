#include "platform/private_files.hpp"

#include <string>

namespace platform {
namespace {

class PrivateFileCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "private file"; }
    std::string message(int value) const override
    {
        switch (static_cast<PrivateFileError>(value)) {
        case PrivateFileError::link:
            return "a link to somewhere else";
        case PrivateFileError::other_owner:
            return "owned by another user";
        case PrivateFileError::others_can_write:
            return "other users can write it";
        }
        return "private file error " + std::to_string(value);
    }
};

}  // namespace

std::error_code make_error_code(PrivateFileError error)
{
    static const PrivateFileCategory category;
    return {static_cast<int>(error), category};
}

}  // namespace platform
