#include "common/open_url.hpp"

#include "platform/desktop.hpp"

namespace common {

void open_url(const std::string& url)
{
    if (url.starts_with("https://"))
        platform::open_in_browser(url);
}

}  // namespace common
