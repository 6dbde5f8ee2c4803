#include "platform/file_errors.hpp"

#include <string>

namespace platform {
namespace {

class CopyCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "copy"; }
    std::string message(int value) const override
    {
        switch (static_cast<CopyError>(value)) {
        case CopyError::source_changed:
            return "the source changed while it was read";
        }
        return "copy error " + std::to_string(value);
    }
};

}  // namespace

std::error_code make_error_code(CopyError error)
{
    static const CopyCategory category;
    return {static_cast<int>(error), category};
}

}  // namespace platform
