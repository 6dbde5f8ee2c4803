#include "common/window/open_url.hpp"

#include "platform/window/desktop.hpp"

namespace common {

void open_url(const std::string& url)
{
    if (url.starts_with("https://"))
        platform::open_in_browser(url);
}

}  // namespace common
