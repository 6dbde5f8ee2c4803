#include "platform/desktop.hpp"

#include <utility>

namespace platform {
namespace {

OpenUrlFn current = native_open_in_browser;

}  // namespace

void open_in_browser(const std::string& url)
{
    current(url);
}

OpenUrlFn replace_url_opener(OpenUrlFn fn)
{
    return std::exchange(current, fn);
}

}  // namespace platform
