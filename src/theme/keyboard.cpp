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

}  // namespace

void keyboard(tk::Root& root)
{
    tk::Interp& interp = root.interp();
    for (const auto& [tag, sequence, script] : KEY_BINDINGS)
        interp.call({"bind", tag, sequence, script});
}

}  // namespace theme
