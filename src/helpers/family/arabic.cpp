#include "helpers/family/arabic.hpp"

#include "platform/window/bidi.hpp"

namespace helpers {

std::string ar(const std::string& s)
{
    return platform::display_order(s);
}

}  // namespace helpers
