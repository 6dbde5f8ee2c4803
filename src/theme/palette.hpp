#pragma once
// The brand's dark palette and font family: the colour vocabulary of the whole program.

#include <string_view>

namespace theme {

inline constexpr std::string_view BG = "#101218";
inline constexpr std::string_view SIDE = "#15171E";
inline constexpr std::string_view PANEL = "#1C1F27";
inline constexpr std::string_view PANEL2 = "#262A35";
inline constexpr std::string_view LINE = "#323745";
inline constexpr std::string_view TEXT = "#F7F5EF";
inline constexpr std::string_view MUTED = "#A9AEBA";
inline constexpr std::string_view ACCENT = "#FFD12E";
inline constexpr std::string_view ACCENT_HOVER = "#FFE066";
inline constexpr std::string_view ON_ACCENT = "#101218";
inline constexpr std::string_view GOOD = "#4ADE80";
inline constexpr std::string_view BAD = "#F87171";
inline constexpr std::string_view WARN = "#FBBF24";

inline constexpr std::string_view FONT = "Segoe UI";
/// The bold face is a family of its own, not FONT with a bold weight.
inline constexpr std::string_view FONT_BOLD = "Segoe UI Semibold";

}  // namespace theme
