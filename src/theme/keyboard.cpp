#include "theme/keyboard.hpp"

namespace theme {
namespace {

// Class bindings: the button takes Enter itself, so a dialog's own Enter (its default
// answer) does not run after it.
constexpr const char* KEY_BINDINGS[][3] = {
    {"TButton", "<Return>", "%W instate !disabled {%W invoke}; break"},
    {"TButton", "<KP_Enter>", "%W instate !disabled {%W invoke}; break"},
    {"Button", "<Return>", "if {[%W cget -state] ne {disabled}} {%W invoke}; break"},
    {"Button", "<KP_Enter>", "if {[%W cget -state] ne {disabled}} {%W invoke}; break"},
    // A text box of ours shows results: Tab moves on rather than typing a tab.
    {"Text", "<Tab>", "tk::TabToWindow [tk_focusNext %W]; break"},
};

// Tk walks the widgets in the order they were made, which in a right-to-left page is
// often not the order they are read in (a row makes its left button before the field
// right of it; the footer comes before the page). Tab and Shift+Tab instead follow where
// the widgets are: each parent's children line by line from the top, right to left on
// a line, every child with everything inside it before the next. Replacing Tk's
// tk_focusNext and tk_focusPrev changes every Tab binding at once, the ttk ones, the
// text box's above and those of our dialogs included. Tk's own focus.tcl is loaded
// first, so that it cannot load later over these and tk::FocusOK is at hand.
constexpr const char* READING_ORDER = R"tcl(
auto_load ::tk::FocusOK
namespace eval ::quillnest {}

# The children of w in reading order. A child joins a line while its middle is above
# the line's bottom; other toplevels are not part of w's walk.
proc ::quillnest::children_read {w} {
    set boxes {}
    foreach c [winfo children $w] {
        if {[winfo toplevel $c] eq $c} continue
        set top [winfo y $c]
        lappend boxes [list $c $top [expr {$top + [winfo height $c]}] [expr {[winfo x $c] + [winfo width $c]}]]
    }
    set read {}
    set line {}
    set bottom {}
    foreach box [lsort -integer -index 1 $boxes] {
        lassign $box c top low
        if {$line ne {} && ($top + $low) / 2 >= $bottom} {
            lappend read {*}[lsort -integer -decreasing -index 3 $line]
            set line {}
        }
        if {$line eq {} || $low > $bottom} {set bottom $low}
        lappend line $box
    }
    lappend read {*}[lsort -integer -decreasing -index 3 $line]
    return [lmap box $read {lindex $box 0}]
}

# w and everything inside it, each parent before its children.
proc ::quillnest::walk {w} {
    set all [list $w]
    foreach c [children_read $w] {lappend all {*}[walk $c]}
    return $all
}

# The widget that takes the focus `by` steps (1 or -1) from w in its toplevel's walk.
proc ::quillnest::step {w by} {
    set all [walk [winfo toplevel $w]]
    set n [llength $all]
    set at [lsearch -exact $all $w]
    for {set k 1} {$k < $n} {incr k} {
        set c [lindex $all [expr {($at + $by * $k) % $n}]]
        if {[tk::FocusOK $c]} {return $c}
    }
    return $w
}

proc ::tk_focusNext {w} {::quillnest::step $w 1}
proc ::tk_focusPrev {w} {::quillnest::step $w -1}
)tcl";

}  // namespace

void keyboard(tk::Root& root)
{
    tk::Interp& interp = root.interp();
    for (const auto& [tag, sequence, script] : KEY_BINDINGS)
        interp.call({"bind", tag, sequence, script});
    interp.eval(READING_ORDER);
}

}  // namespace theme
