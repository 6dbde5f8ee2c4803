#include "helpers/window/scroll_frame.hpp"

#include "tk/window_commands.hpp"

#include <algorithm>

namespace helpers {
namespace {

// Air kept around a widget scrolled into view, so its focus ring shows too.
constexpr int SEE_MARGIN = 6;

}  // namespace

void ScrollFrame::built()
{
    canvas = &add<tk::Canvas>({{"-highlightthickness", 0}, {"-bg", "#ffffff"}});
    tk::ttk::Scrollbar& bar =
        add<tk::ttk::Scrollbar>({{"-orient", "vertical"}, {"-command", canvas->path() + " yview"}});
    inner = &canvas->add<tk::ttk::Frame>();
    inner->bind("<Configure>", [this](const tk::Event&) {
        canvas->configure({{"-scrollregion", canvas->call({"bbox", "all"})}});
    });
    win = canvas->create("window", {0, 0}, {{"-window", inner->path()}, {"-anchor", "nw"}});
    canvas->bind("<Configure>", [this](const tk::Event&) { fit(); });
    canvas->configure({{"-yscrollcommand", bar.path() + " set"}});
    bar.pack({{"-side", "left"}, {"-fill", "y"}});
    canvas->pack({{"-side", "left"}, {"-fill", "both"}, {"-expand", 1}});

    // Application-wide: the handler outlives this frame and then does nothing.
    auto wheel = [this, alive = alive_token()](const tk::Event& e, int delta) {
        if (auto still = alive.lock(); still && *still)
            _wheel(e.widget, delta);
    };
    tk::Root& r = root();
    r.bind_all("<MouseWheel>", [wheel](const tk::Event& e) { wheel(e, e.delta); });
    // X11 reports the wheel as buttons 4 and 5, a notch each.
    r.bind_all("<Button-4>", [wheel](const tk::Event& e) { wheel(e, 120); });
    r.bind_all("<Button-5>", [wheel](const tk::Event& e) { wheel(e, -120); });

    // A widget that takes the focus out of sight (Tab into a long page) is scrolled into
    // view. Focus events reach the toplevel's bindings with the focused widget in %W; the
    // binding stays with the toplevel, so it asks for this frame's command first.
    const std::string& see = command([this](const std::vector<std::string>& words) {
        if (!words.empty())
            show(words.front());
        return std::string();
    });
    interp().call({"bind", tk::winfo_toplevel(interp(), path()), "<FocusIn>",
                   "+if {[info commands " + see + "] ne {}} {" + see + " %W}"});
}

void ScrollFrame::show(const std::string& widget_path)
{
    if (!exists() || !widget_path.starts_with(inner->path() + "."))
        return;
    tk::Interp& interp = this->interp();
    const auto number = [&](const char* what, const std::string& window) {
        return tk::winfo_pixels_of(interp, what, window);
    };
    const int total = number("height", inner->path());
    const int view = number("height", canvas->path());
    if (total <= view)
        return;
    const int top = number("rooty", widget_path) - number("rooty", inner->path());
    const int bottom = top + number("height", widget_path);
    const int shown_top = static_cast<int>(std::stod(canvas->call({"canvasy", 0})));
    int new_top = shown_top;
    if (bottom > shown_top + view)
        new_top = bottom - view + SEE_MARGIN;
    if (top < new_top)
        new_top = top - SEE_MARGIN;
    if (new_top != shown_top)
        canvas->call({"yview", "moveto", std::max(0, new_top) / static_cast<double>(total)});
}

void ScrollFrame::fit()
{
    if (!exists())
        return;
    tk::Interp& interp = this->interp();
    const auto number = [&](const char* what, const std::string& window) {
        return tk::winfo_pixels_of(interp, what, window);
    };
    const int height = std::max(number("height", canvas->path()), number("reqheight", inner->path()));
    canvas->itemconfigure(win, {{"-width", number("width", canvas->path())}, {"-height", height}});
}

void ScrollFrame::_wheel(const std::string& widget_path, int delta)
{
    if (!exists())
        return;
    const std::string& own = path();
    if (widget_path != own && !widget_path.starts_with(own + "."))
        return;
    canvas->call({"yview", "scroll", -(delta / 120), "units"});
}

}  // namespace helpers
