#include "common/window/window_setup.hpp"

#include <filesystem>
#include <memory>

#include "common/window/dialog_boxes.hpp"
#include "common/resources.hpp"
#include "platform/text/utf8_path.hpp"
#include "theme/style.hpp"
#include "tk/photo.hpp"
#include "tk/window_commands.hpp"

namespace common {

void apply_style(tk::Root& root)
{
    theme::style(root);
    use_own_message_box();
}

void set_window_icon(tk::Root& root)
{
    const std::string ico = resource({"app.ico"});
    std::error_code ec;
    if (!std::filesystem::exists(platform::fs_path(ico), ec))
        return;
    try {
        tk::wm_iconbitmap_default(root.interp(), root.path(), ico);
        return;
    } catch (const tk::Error&) {
        // X11 takes no .ico; the same mark as a photo serves there.
    }
    try {
        auto mark = std::make_shared<tk::Photo>(root.interp(), resource({"brand", "mark_68.png"}));
        tk::wm_iconphoto_default(root.interp(), root.path(), mark->image());
        root.keep(std::move(mark));
    } catch (const tk::Error&) {
    }
}

}  // namespace common
