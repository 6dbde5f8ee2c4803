#pragma once
// The dark look of the themed widgets, and the dark title bar.

#include <cstdint>
#include <string_view>

#include "tk/widget.hpp"

namespace theme {

/// Styles every themed widget of `root`'s interpreter, sets the root's background and
/// darkens its title bar. A Tk error stops it there and reaches the caller.
void style(tk::Root& root);

/// Asks the desktop for a dark title bar in SIDE on `window` (a root or toplevel);
/// `redraw` has the frame drawn anew at once. Never fails.
void dark_titlebar(tk::Widget& window, bool redraw = false);

/// A "#RRGGBB" colour as a Windows COLORREF, 0x00BBGGRR.
constexpr std::uint32_t colorref(std::string_view hex)
{
    auto digit = [](char c) -> std::uint32_t {
        return c <= '9' ? static_cast<std::uint32_t>(c - '0') : static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
    };
    auto byte = [&](size_t at) { return digit(hex[at]) * 16 + digit(hex[at + 1]); };
    return byte(1) | (byte(3) << 8) | (byte(5) << 16);
}

}  // namespace theme
