#pragma once
// Right-to-left text for drawing code that draws characters strictly left to right.

#include <string>
#include <vector>

namespace platform {

/// The direction a line is laid out in.
enum class Direction { from_text, right_to_left, left_to_right };

/// True when `text` holds a right-to-left letter (Arabic, Hebrew and their presentation forms).
bool has_right_to_left(const std::string& text);

/// `path` marked as one left-to-right piece for the text it goes into: what the reader
/// sees, whatever it holds (spaces, Arabic, dashes). Read back without its marks.
std::string isolated_path(const std::string& path);

/// `line` with each path, address and file name in it, and each piece marked by
/// isolated_path, made one left-to-right piece: put between U+2066 and U+2069, with
/// U+200E after each folder separator.
std::string with_paths_isolated(const std::string& line);
/// `text` without the marks that with_paths_isolated adds.
std::string without_isolates(const std::string& text);

/// The direction of `text` by its first strong letter outside paths and file names;
/// left to right when there is none.
Direction direction_of(const std::string& text);

/// `logical` in display order, line by line: Arabic letters in their joined presentation
/// forms (lam-alef ligatures included), runs ordered by the Unicode Bidirectional
/// Algorithm with each line laid out in `direction`, by default taken from the line's own
/// text (GNU FriBidi). Paths, addresses and file names inside a line stay whole, left to
/// right; each Arabic mark stands before its letter; controls that draw nothing are left out.
std::string display_order(const std::string& logical, Direction direction = Direction::from_text);

/// One line in display order with the way back: which character of the logical line
/// each shown character draws.
struct ShownLine {
    std::string text;                 ///< display_order of the line
    std::vector<int> logical_of;      ///< per shown character: its logical character, -1 for none
    std::vector<bool> right_to_left;  ///< per logical character: laid out right to left
    size_t length = 0;                ///< the logical line's length in characters
};
/// `logical`, one line, as display_order shows it, with its positions. A lam-alef
/// ligature is one shown character for two logical ones: the second has none.
ShownLine shown_line(const std::string& logical);

/// True where the toolkit draws text as given, without ordering right-to-left runs
/// itself (Tk on X11); false where the system's text engine orders them (Windows).
bool toolkit_needs_display_order();

}  // namespace platform
