#include "helpers/family/background.hpp"

#include <ctime>

#include "common/window/window_setup.hpp"
#include "helpers/data_files.hpp"
#include "platform/job_lock.hpp"
#include "platform/window/desktop.hpp"
#include "platform/text/desktop_entry.hpp"
#include "tk/window_commands.hpp"

namespace helpers {

std::unique_ptr<tk::Root> background_root()
{
    // Comes before the root, so that Tk starts with the DPI mode already set.
    platform::dpi_aware();
    auto root = std::make_unique<tk::Root>();
    // Withdrawn before the event loop runs, so no empty window flashes up.
    tk::wm_withdraw(root->interp(), root->path());
    common::apply_style(*root);
    common::set_window_icon(*root);
    return root;
}

platform::JobLock job_lock(const std::string& name)
{
    std::string path;
    try {
        path = data_path(platform::safe_file_name("QLN_" + name) + ".lock");
    } catch (const std::exception&) {
        // Without a usable data folder the caller gets a default JobLock, not an exception.
        return {};
    }
    return platform::JobLock(path, std::time(nullptr));
}

tk::Toplevel& toast(tk::Root& root, const std::string& title, const std::string& msg, int seconds,
                    const std::string& color)
{
    tk::Toplevel& window = root.add<tk::Toplevel>({{"-bg", color}});
    tk::wm_overrideredirect(root.interp(), window.path(), true);
    tk::wm_attributes(root.interp(), window.path(), {{"-topmost", 1}});
    window
        .add<tk::Label>({{"-text", title}, {"-bg", color}, {"-fg", "white"}, {"-font", "{Segoe UI Semibold} 12"}, {"-justify", "right"}})
        .pack({{"-anchor", "e"}, {"-padx", 14}, {"-pady", "10 2"}});
    window
        .add<tk::Label>({{"-text", msg}, {"-bg", color}, {"-fg", "#e5e7eb"}, {"-font", "{Segoe UI} 10"},
                         {"-justify", "right"}, {"-wraplength", 320}})
        .pack({{"-anchor", "e"}, {"-padx", 14}, {"-pady", "0 12"}});
    tk::update_idletasks(root.interp());
    const auto number = [&](const char* what, const std::string& path) {
        return tk::winfo_pixels_of(root.interp(), what, path);
    };
    const int x = number("screenwidth", window.path()) - number("reqwidth", window.path()) - 20;
    const int y = number("screenheight", window.path()) - number("reqheight", window.path()) - 60;
    std::string position = "+";
    position.append(std::to_string(x)).append("+").append(std::to_string(y));
    tk::wm_geometry(root.interp(), window.path(), position);
    window.bind("<Button-1>", [&window](const tk::Event&) { window.destroy(); });
    window.after(seconds * 1000, [&window] { window.destroy(); });
    if (!platform::message_beep())
        root.interp().call({"bell"});
    return window;
}

}  // namespace helpers
