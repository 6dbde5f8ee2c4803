#include "standalone/window/tool_window.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "common/brand.hpp"
#include "common/system_errors.hpp"
#include "common/window/brand_frame.hpp"
#include "common/window/update_check.hpp"
#include "common/window/window_place.hpp"
#include "common/window/window_setup.hpp"
#include "helpers/window/scroll_frame.hpp"
#include "platform/window/desktop.hpp"
#include "platform/window/file_handover.hpp"
#include "standalone/window/handed_files.hpp"
#include "tk/window_commands.hpp"

namespace standalone {

detail::DpiAwareFirst::DpiAwareFirst()
{
    platform::dpi_aware();
}

ToolWindow::ToolWindow(ToolInfo tool) : T_(std::move(tool))
{
    tk::wm_title(interp(), path(), T_.name + " — " + std::string(common::BRAND));
    common::open_centred(*this, {1000, 760}, {780, 540});
    common::apply_style(*this);
    common::set_window_icon(*this);
    tk::Frame& left = common::brand_header(*this, T_.name, T_.category);
    common::footer(*this);
    common::update_button(left, T_.id);
    // A page taller than the window scrolls rather than being cut.
    scroller_ = &add<helpers::ScrollFrame>();
    scroller_->pack({{"-fill", "both"}, {"-expand", 1}});
    render();
}

void ToolWindow::render()
{
    // The page lives in its frame: destroying the frame ends the page with its widgets.
    if (content_)
        content_->destroy();
    content_ = &scroller_->inner->add<tk::ttk::Frame>({{"-padding", 24}});
    content_->pack({{"-fill", "both"}, {"-expand", 1}});
    content_->keep(T_.build_page(*content_));
    tk::update_idletasks(interp());
    scroller_->fit();
}

void receive_handed_files(tk::Widget& parent, const std::string& id, const std::vector<std::string>& files,
                          std::function<void(const std::vector<std::string>&)> open)
{
    auto handed = std::make_shared<HandedFiles>(files, HandedFiles::Clock::now());
    tk::Root* window = &parent.root();
    parent.keep(std::make_shared<platform::FileReceiver>(
        id, [handed, window, open = std::move(open)](const std::vector<std::string>& more) {
            try {
                open(handed->add(more, HandedFiles::Clock::now()));
                window->bring_to_front();
                return true;
            } catch (const std::exception& e) {
                std::cerr << "الملفات اللي اتبعتت للشباك ماوصلتش: " << common::error_text(e) << "\n";
                return false;  // the later start opens its own window with them
            }
        }));
}

int open_window(const ToolInfo& tool)
{
    try {
        ToolWindow window(tool);
        window.mainloop();
    } catch (const tk::Error& e) {
        const std::string message = "معرفتش أفتح الشباك: " + common::error_text(e);
        std::cerr << message << "\n";
        platform::tell_without_window(tool.name, message);
        return 1;
    }
    // Checks for links and updates may still wait on the network: nothing is torn down
    // under them, the process simply ends.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace standalone
