#include "platform/window/desktop.hpp"

#include "platform/seam.hpp"

namespace platform {
namespace {

Seam<OpenUrlFn> current{native_open_in_browser};

}  // namespace

void open_in_browser(const std::string& url)
{
    current(url);
}

OpenUrlFn replace_url_opener(OpenUrlFn fn)
{
    return current.replace(fn);
}

}  // namespace platform
