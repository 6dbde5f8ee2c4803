/*
 * Builds the strip along the top of a window: the brand at the right edge, then a divider, the
 * title and the subtitle, with an optional donation button at the left. The logo comes from
 * brand_image, which picks a PNG by screen density and gives null on failure; the header then
 * shows the brand as text. Clicks on the logo, the button and a label made by _link all end in
 * open_url. The left frame is returned, so a caller can add controls to it.
 */
#include <cmath>

#include "common/brand.hpp"
#include "common/window/brand_frame.hpp"
#include "common/links.hpp"
#include "common/window/open_url.hpp"
#include "common/resources.hpp"
#include "theme/fonts.hpp"
#include "theme/palette.hpp"
#include "tk/themed.hpp"
#include "tk/window_commands.hpp"

namespace common {
namespace {

using namespace theme;

}  // namespace

std::shared_ptr<tk::Photo> brand_image(tk::Root& root, const std::string& kind)
{
    try {
        // Tk's "1i" is one inch in pixels, so 96 pixels give a scale of 1.0. At 120 the scale is
        // 1.25 and the wanted size 42.5: 34 and 51 are both 8.5 away, and 34 stays because the
        // test is strict. At 144 the wanted size is exactly 51.
        const double scale = tk::winfo_fpixels(root.interp(), root.path(), "1i") / 96.0;
        int best = 34;
        for (int size : {51, 68})  // the earlier, smaller size wins a tie
            if (std::abs(size - 34 * scale) < std::abs(best - 34 * scale))
                best = size;
        const std::string file = kind + "_" + std::to_string(best) + ".png";
        return std::make_shared<tk::Photo>(root.interp(), resource({"brand", file}));
    } catch (...) {
        // Any exception becomes null, so callers must test the pointer before using it.
        return nullptr;
    }
}

tk::Label& _link(tk::Widget& parent, const std::string& text, const std::string& url, const std::string& fg,
                 const std::string& link_font)
{
    const std::string colour = fg.empty() ? std::string(MUTED) : fg;
    tk::Label& label = parent.add<tk::Label>({{"-text", text},
                                              {"-bg", parent.cget("-bg")},
                                              {"-fg", colour},
                                              {"-font", link_font.empty() ? font(FONT, 9) : link_font},
                                              {"-cursor", "hand2"}});
    label.bind("<Enter>", [&label](const tk::Event&) { label.configure({{"-fg", ACCENT}}); });
    // The handler outlives this call, so it holds its own copy of the resting colour.
    label.bind("<Leave>", [&label, colour](const tk::Event&) { label.configure({{"-fg", colour}}); });
    label.bind("<Button-1>", [url](const tk::Event&) { open_url(url); });
    return label;
}

tk::Frame& brand_header(tk::Root& root, const std::string& title, const std::string& subtitle)
{
    tk::Frame& bar = root.add<tk::Frame>({{"-background", SIDE}});
    bar.pack({{"-side", "top"}, {"-fill", "x"}});
    root.add<tk::Frame>({{"-background", LINE}, {"-height", 1}}).pack({{"-side", "top"}, {"-fill", "x"}});

    // With -side right the first widget packed takes the outermost place, so the order of the pack
    // calls below is the order from the right edge inwards.
    const tk::Options brand_place{{"-side", "right"}, {"-padx", "10 16"}, {"-pady", 10}};
    if (std::shared_ptr<tk::Photo> logo = brand_image(root, "logo")) {
        tk::Label& label = bar.add<tk::Label>({{"-image", logo->image()}, {"-background", SIDE}, {"-cursor", "hand2"}});
        label.bind("<Button-1>", [](const tk::Event&) { open_url(SITE()); });
        label.pack(brand_place);
        // The local pointer ends with this block; root takes it over so that the picture lives on
        // for the label that shows it.
        root.keep(std::move(logo));
    } else {
        bar.add<tk::Label>({{"-text", BRAND}, {"-background", SIDE}, {"-foreground", ACCENT}, {"-font", font(FONT_BOLD, 15)}})
            .pack(brand_place);
    }
    bar.add<tk::Frame>({{"-background", LINE}, {"-width", 1}})
        .pack({{"-side", "right"}, {"-fill", "y"}, {"-pady", 14}});

    tk::Frame& names = bar.add<tk::Frame>({{"-background", SIDE}});
    names.pack({{"-side", "right"}, {"-padx", 14}});
    names.add<tk::Label>({{"-text", title}, {"-background", SIDE}, {"-foreground", TEXT}, {"-font", font(FONT_BOLD, 14)}})
        .pack({{"-anchor", "e"}});
    if (!subtitle.empty())
        names.add<tk::Label>({{"-text", subtitle}, {"-background", SIDE}, {"-foreground", MUTED}, {"-font", font(FONT, 9)}})
            .pack({{"-anchor", "e"}});

    tk::Frame& left = bar.add<tk::Frame>({{"-background", SIDE}});
    left.pack({{"-side", "left"}, {"-padx", 12}});
    // One snapshot serves both the test and the caption.
    if (const CurrentLinks now = current_links(); !now.donate_url.empty()) {
        tk::ttk::Button& donate = left.add<tk::ttk::Button>({{"-text", now.donate_label}, {"-style", "Accent.TButton"}});
        // The URL of the moment of the click: a refresh may have stored a newer one.
        donate.configure({{"-command", donate.command([] { open_url(current_links().donate_url); })}});
        donate.pack({{"-side", "left"}, {"-padx", "0 8"}});
    }
    return left;
}

}  // namespace common
