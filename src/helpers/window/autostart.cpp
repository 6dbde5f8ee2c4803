#include "helpers/window/autostart.hpp"

#include "helpers/window/form.hpp"

#include <memory>

#include "platform/app_paths.hpp"
#include "platform/autostart.hpp"
#include "platform/process.hpp"
#include "tk/themed.hpp"

namespace helpers {

std::vector<std::string> background_arguments(std::string_view tool_id)
{
    return {"--background", std::string(tool_id)};
}

bool is_autostart(std::string_view tool_id)
{
    return platform::autostart_exists(autostart_name(tool_id));
}

void set_autostart(std::string_view tool_id, bool on)
{
    if (on)
        platform::write_autostart(autostart_name(tool_id), platform::executable_path(), background_arguments(tool_id));
    else
        platform::remove_autostart(autostart_name(tool_id));
}

void start_background_now(std::string_view tool_id)
{
    platform::start_detached(platform::executable_path(), background_arguments(tool_id));
}

tk::BoolVar& autostart_box(tk::Widget& parent, std::string_view tool_id, const std::string& text)
{
    tk::BoolVar& var = owned<tk::BoolVar>(parent);
    var.set(is_autostart(tool_id));
    const std::string id(tool_id);
    tk::ttk::Checkbutton& box = parent.add<tk::ttk::Checkbutton>({{"-text", text}, {"-variable", var.name()}});
    box.configure({{"-command", box.command([&var, id] {
                        const bool on = var.get();
                        set_autostart(id, on);
                        if (on)
                            start_background_now(id);
                    })}});
    box.pack({{"-anchor", "e"}, {"-pady", 4}});
    return var;
}

}  // namespace helpers
