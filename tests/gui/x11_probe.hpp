#pragma once
// Reads what a window carries on the X server, without Xlib's macros in the tests.

#include <cstdint>
#include <string>

namespace test {

/// The X parent of `window`, or 0.
std::uintptr_t x11_parent(void* display, std::uintptr_t window);
/// The text of property `name` on `window` and its type's name; empty when absent.
std::string x11_property(void* display, std::uintptr_t window, const char* name, std::string& type);
/// The window `window` belongs to (WM_TRANSIENT_FOR), read over a connection of its own,
/// so any thread may ask; 0 when none.
std::uintptr_t x11_transient_for(std::uintptr_t window);
/// Puts each of `letters` on a key of its own on display `display_name`, as a keyboard of
/// their script has them.
void x11_letter_keys(const std::string& display_name, const std::u32string& letters);

}  // namespace test
