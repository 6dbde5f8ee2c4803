#pragma once
// Right-to-left text for drawing code that draws characters strictly left to right.

#include <string>

namespace platform {

/// True when `text` holds a right-to-left letter (Arabic, Hebrew and their presentation forms).
bool has_right_to_left(const std::string& text);

/// `logical` in display order, line by line: Arabic letters in their joined presentation
/// forms (lam-alef ligatures included), runs ordered by the Unicode Bidirectional
/// Algorithm with each line's direction taken from its text (GNU FriBidi).
std::string display_order(const std::string& logical);

/// True where the toolkit draws text as given, without ordering right-to-left runs
/// itself (Tk on X11); false where the system's text engine orders them (Windows).
bool toolkit_needs_display_order();

}  // namespace platform
