/*
 * Builds the bar at the window's bottom edge and keeps its links current. The links known now are
 * drawn at once, then an online refresh starts, and its completion callback does nothing but raise
 * a shared flag. A timer on the bar looks at that flag and redraws the links box, so widgets are
 * touched from the timer and not from the callback.
 */
#include <atomic>
#include <memory>

#include "common/brand.hpp"
#include "common/brand_frame.hpp"
#include "common/links.hpp"
#include "common/rights.hpp"
#include "theme/fonts.hpp"
#include "theme/palette.hpp"

namespace common {
namespace {

using namespace theme;

constexpr int POLL_MS = 500;
// Counts the looks after the first: 21 in all, the last about 10.5 seconds after the footer is
// built. A refresh that ends later is not drawn by this footer.
constexpr int MOST_REPOLLS = 20;

tk::Label& muted_label(tk::Frame& bar, const std::string& text, int size)
{
    return bar.add<tk::Label>({{"-text", text}, {"-background", SIDE}, {"-foreground", MUTED}, {"-font", font(FONT, size)}});
}

void draw_links(tk::Frame& box)
{
    // The box may be gone by the time a timer fires.
    if (!box.exists())
        return;
    box.destroy_children();
    for (const auto& [name, url] : current_links().links)
        _link(box, name, url).pack({{"-side", "left"}, {"-padx", 6}});
}

// The refresh only sets the flag; the UI thread takes it here and redraws at most once.
void poll(tk::Frame& bar, tk::Frame& box, std::shared_ptr<std::atomic<bool>> refreshed, int repolls)
{
    // exchange reads and clears the flag in one step, and the return below ends the polling.
    if (refreshed->exchange(false)) {
        draw_links(box);
        return;
    }
    if (repolls < MOST_REPOLLS)
        bar.after(POLL_MS, [&bar, &box, refreshed, repolls] { poll(bar, box, refreshed, repolls + 1); });
}

}  // namespace

tk::Frame& footer(tk::Root& root)
{
    tk::Frame& bar = root.add<tk::Frame>({{"-background", SIDE}});
    bar.pack({{"-side", "bottom"}, {"-fill", "x"}});
    // Packed to the bottom after the bar, so the thin line lands directly above it.
    root.add<tk::Frame>({{"-background", LINE}, {"-height", 1}}).pack({{"-side", "bottom"}, {"-fill", "x"}});

    // With side right the first label packed sits outermost: the Arabic line at the edge, then the
    // English one, then the version.
    muted_label(bar, RIGHTS_AR(), 9).pack({{"-side", "right"}, {"-padx", "0 14"}, {"-pady", 6}});
    muted_label(bar, RIGHTS_EN(), 9).pack({{"-side", "right"}, {"-padx", 4}});
    muted_label(bar, "v" + std::string(VERSION), 8).pack({{"-side", "right"}, {"-padx", 8}});

    tk::Frame& box = bar.add<tk::Frame>({{"-background", SIDE}});
    box.pack({{"-side", "left"}, {"-padx", 10}});
    draw_links(box);

    // Shared by the callback and the pending timer, so the flag lives until the last of them lets
    // go, whichever ends first.
    auto refreshed = std::make_shared<std::atomic<bool>>(false);
    refresh_links_online([refreshed] { refreshed->store(true); });
    bar.after(POLL_MS, [&bar, &box, refreshed] { poll(bar, box, refreshed, 0); });
    return bar;
}

}  // namespace common
