#pragma once
// Editing a field whose text Tk would draw unjoined and reversed (X11). Tk draws the
// characters of an entry strictly left to right as they are stored, so the field is
// given the display form to draw, and every edit is made here on the text as written
// (the program's variable), with the insertion cursor, the selection, clicks and the
// arrow keys mapped between the written and the shown positions.

#include <string>

#include "platform/window/bidi.hpp"
#include "tk/widget.hpp"

namespace tk {

class ShownField {
public:
    /// Takes over the editing of `entry`, whose text is the Tcl variable `variable`.
    ShownField(Widget& entry, std::string variable);
    ShownField(const ShownField&) = delete;
    ShownField& operator=(const ShownField&) = delete;

private:
    std::string on_event(const std::vector<std::string>& words);
    bool key(const std::string& keysym, const std::string& typed, int state);
    std::string text() const;
    void write(const std::string& text);
    /// Replaces the selection, or inserts at the cursor, with `typed`.
    void type(const std::string& typed);
    void erase(size_t from, size_t to);
    void move_to(size_t caret, bool extend);
    void move_visually(int step, bool extend);
    /// Selects the word, as written, around the cursor place `at`.
    void select_word(size_t at);
    void select_all();
    bool editable() const;
    void copy_selection(bool cut);
    size_t from_x(const std::string& x) const;
    /// Shows the display form of the variable with the cursor and selection in place.
    void show();

    Widget& entry_;
    std::string variable_;
    std::string shown_;  ///< the variable the field draws
    platform::ShownLine line_;
    size_t caret_ = 0;   ///< the cursor, before this character of the written text
    size_t anchor_ = 0;  ///< the other end of the selection; none when it is the cursor
    bool writing_ = false;
};

}  // namespace tk
