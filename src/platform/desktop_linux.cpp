#include <gio/gio.h>

#include "platform/desktop.hpp"

namespace platform {

void native_open_in_browser(const std::string& url)
{
    // GIO's default handler for the scheme: the desktop's browser, started without a shell.
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error) && error)
        g_error_free(error);
}

void dpi_aware() {}

}  // namespace platform
