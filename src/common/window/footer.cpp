/*
 * Builds the strip along the bottom of a window, with the rights notices and the version at the
 * right and as many links as fit at the left. draw_links clears the links box and refills it from
 * current_links, measuring the free width with room_for_links and passing the leftovers to
 * more_links. It runs at construction, when the bar's width changes, and when the background
 * refresh reports a new cache. That refresh ends on another thread, so it only sets an atomic
 * flag, which a poll on the UI thread reads.
 */
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/brand.hpp"
#include "common/window/brand_frame.hpp"
#include "common/links.hpp"
#include "common/window/links_refresh.hpp"
#include "common/window/open_url.hpp"
#include "common/rights.hpp"
#include "theme/fonts.hpp"
#include "theme/palette.hpp"
#include "tk/display_text.hpp"
#include "tk/poll.hpp"
#include "tk/window_commands.hpp"

namespace common {
namespace {

using namespace theme;

constexpr int POLL_MS = 500;
// About ten seconds of polling at 500 ms, well past the 3 seconds the page has to arrive.
constexpr int MOST_REPOLLS = 20;
constexpr int MORE_ROOM = 40;  // the "…" link and its space

tk::Label& muted_label(tk::Frame& bar, const std::string& text, int size)
{
    return bar.add<tk::Label>({{"-text", text}, {"-background", SIDE}, {"-foreground", MUTED}, {"-font", font(FONT, size)}});
}

constexpr int LINK_PADX = 6;

int number(tk::Widget& widget, const char* what)
{
    return tk::winfo_pixels_of(widget.interp(), what, widget.path());
}

// The width the links box may take: the bar less everything else on it and its space.
int room_for_links(tk::Frame& bar, tk::Frame& box)
{
    int room = number(bar, "width");
    for (const auto& child : bar.children()) {
        if (tk::winfo_manager(bar.interp(), child->path()) != "pack")
            continue;
        const std::vector<std::string> info = bar.interp().split_list(bar.interp().call({"pack", "info", child->path()}));
        // `pack info` gives a flat list of names and values, hence the steps of two. A -padx of "0
        // 14" costs 14; a single "4" applies to each side and costs 8.
        for (size_t i = 0; i + 1 < info.size(); i += 2) {
            if (info[i] != "-padx")
                continue;
            const std::vector<std::string> pads = bar.interp().split_list(info[i + 1]);
            room -= pads.size() == 2 ? std::stoi(pads[0]) + std::stoi(pads[1]) : 2 * std::stoi(pads.at(0));
        }
        // The box's padding is subtracted above but not its width, since that is the very space
        // being worked out.
        if (child.get() != &box)
            room -= number(*child, "reqwidth");
    }
    return room;
}

// The links that do not fit behind a "…" link that lists them.
void more_links(tk::Frame& box, const std::vector<std::pair<std::string, std::string>>& rest)
{
    // With an empty URL the click handler from _link opens nothing, as open_url ignores it; the
    // popup comes from the handler bound below.
    tk::Label& more = _link(box, "…", "");
    more.pack({{"-side", "left"}, {"-padx", LINK_PADX}});
    tk::Menu& menu = more.add<tk::Menu>({{"-tearoff", 0}});
    for (const auto& [name, url] : rest)
        menu.add("command", {{"-label", tk::shown_text(name)}, {"-command", menu.command([url] { open_url(url); })}});
    more.bind(
        "<Button-1>",
        [&more, &menu](const tk::Event& e) { more.interp().call({"tk_popup", menu.path(), e.x_root, e.y_root}); },
        false);
}

// As many links as the bar has room for, in the order of the list; the rest behind "…".
void draw_links(tk::Frame& bar, tk::Frame& box)
{
    if (!box.exists())
        return;
    box.destroy_children();
    const std::vector<std::pair<std::string, std::string>> links = current_links().links;
    // Tk reports a width of 1 until the bar is first laid out. All links are drawn then, and the
    // first <Configure> does the real fitting.
    const int room = number(bar, "width") > 1 ? room_for_links(bar, box) : INT32_MAX;
    int used = 0;
    size_t shown = 0;
    for (; shown < links.size(); ++shown) {
        tk::Label& link = _link(box, links[shown].first, links[shown].second);
        const int width = number(link, "reqwidth") + 2 * LINK_PADX;
        const bool last = shown + 1 == links.size();
        // Every link but the last must leave 40 pixels for the "…". With room 200 and three links
        // of 70, the second passes (70 + 70 + 40 = 180) and the last fails (140 + 70 = 210), so 60
        // pixels remain for the "…".
        if (used + width + (last ? 0 : MORE_ROOM) > room) {
            link.destroy();
            break;
        }
        link.pack({{"-side", "left"}, {"-padx", LINK_PADX}});
        used += width;
    }
    if (shown < links.size())
        more_links(box, {links.begin() + static_cast<std::ptrdiff_t>(shown), links.end()});
}

}  // namespace

tk::Frame& footer(tk::Root& root)
{
    tk::Frame& bar = root.add<tk::Frame>({{"-background", SIDE}});
    bar.pack({{"-side", "bottom"}, {"-fill", "x"}});
    root.add<tk::Frame>({{"-background", LINE}, {"-height", 1}}).pack({{"-side", "bottom"}, {"-fill", "x"}});

    muted_label(bar, RIGHTS_AR(), 9).pack({{"-side", "right"}, {"-padx", "0 14"}, {"-pady", 6}});
    muted_label(bar, RIGHTS_EN(), 9).pack({{"-side", "right"}, {"-padx", 4}});
    muted_label(bar, std::string("v").append(VERSION), 8).pack({{"-side", "right"}, {"-padx", 8}});

    tk::Frame& box = bar.add<tk::Frame>({{"-background", SIDE}});
    box.pack({{"-side", "left"}, {"-padx", 10}});
    draw_links(bar, box);
    // The links are laid out again for every new width of the window.
    auto drawn_for = std::make_shared<int>(0);
    bar.bind("<Configure>", [&bar, &box, drawn_for](const tk::Event& e) {
        // Redrawing can change the bar's height and raise <Configure> again; comparing widths
        // keeps that from causing another redraw.
        if (e.width != *drawn_for) {
            *drawn_for = e.width;
            draw_links(bar, box);
        }
    });

    auto refreshed = std::make_shared<std::atomic<bool>>(false);
    // The callback comes only after the cache was written. If the refresh fails, the flag stays
    // false and the polling runs out.
    refresh_links_online([refreshed] { refreshed->store(true); });
    // The refresh only sets the flag; the UI thread takes it here and redraws at most once.
    tk::poll_until(bar, POLL_MS, POLL_MS, MOST_REPOLLS, [&bar, &box, refreshed] {
        if (!refreshed->exchange(false))
            return false;
        draw_links(bar, box);
        return true;
    });
    return bar;
}

}  // namespace common
