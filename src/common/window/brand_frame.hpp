#pragma once
// The brand's frame around every tool: the header across the top, the footer across
// the bottom, both right to left.

#include <memory>
#include <string>

#include "tk/classic.hpp"
#include "tk/photo.hpp"

namespace common {

/// The brand image of `kind` ("logo" or "mark") in the size nearest to the screen's
/// scaling (34, 51 or 68 pixels), or nothing when it cannot be loaded.
std::shared_ptr<tk::Photo> brand_image(tk::Root& root, const std::string& kind = "logo");

/// A label that acts as a link to `url`; not placed.
tk::Label& _link(tk::Widget& parent, const std::string& text, const std::string& url,
                 const std::string& fg = "", const std::string& font = "");

/// Builds the header at the top of `root`; gives its left frame, where buttons go.
tk::Frame& brand_header(tk::Root& root, const std::string& title, const std::string& subtitle = "");

/// Builds the footer at the bottom of `root`, starts the links refresh; gives its bar.
tk::Frame& footer(tk::Root& root);
/// The same as footer.
inline tk::Frame& rights_bar(tk::Root& root)
{
    return footer(root);
}

}  // namespace common
