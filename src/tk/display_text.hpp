#pragma once
// Text that Tk only shows, turned into display order where Tk would draw right-to-left
// runs in the wrong order (X11). What the program reads back is the logical text.

#include <string>
#include <vector>

#include "tk/interp.hpp"
#include "tk/value.hpp"

namespace tk {

class Widget;

/// The text to give Tk for `logical`: display order where the toolkit needs it.
std::string shown_text(const std::string& logical);
/// The logical text behind `shown` when the layer made it, else `shown` itself.
std::string logical_text(const std::string& shown);
/// One line of `logical` text broken at spaces into rows of at most `width` pixels in
/// `font` (no limit when 0), each row shown in the line's direction; a row that holds a
/// single long word may be wider. Each row reads back as its logical text.
std::vector<std::string> shown_rows(Interp& interp, const std::string& line, const std::string& font, int width);
/// `logical` broken at spaces into lines of at most `width` pixels in `font`, each line
/// then shown; explicit line breaks stay.
std::string shown_wrapped(Interp& interp, const std::string& logical, const std::string& font, int width);

/// The display step for an option list sent on behalf of `widget`: -text of the widgets
/// that show text (wrapped to their -wraplength), -values of combobox and Treeview rows.
void show_options(const Widget& widget, Options& options);

}  // namespace tk
