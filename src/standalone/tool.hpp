#pragma once
// What every tool of the family offers to the host: a display name and category,
// an identifier equal to its class name, and optionally the window-less runs.

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace tk {
class Widget;
}

namespace standalone {

template <class T>
concept Tool = std::default_initializable<T> && requires(T tool, tk::Widget& parent) {
    { T::id } -> std::convertible_to<std::string_view>;
    { T::name } -> std::convertible_to<std::string_view>;
    { T::category } -> std::convertible_to<std::string_view>;
    tool.build(parent);  // the page, built into the window's content frame
};

/// A tool with a window-less run behind `--backup`; it answers with the exit status.
template <class T>
concept HasHeadless = Tool<T> && requires(const std::vector<std::string>& args) {
    { T::headless(args) } -> std::same_as<int>;
};

/// A tool whose page can start with files: the window's arguments, which is what a file
/// manager's "Open with" passes, one per chosen file. The tool decides whether each names
/// a file of its kind.
template <class T>
concept OpensFiles = Tool<T> && requires(T tool, const std::vector<std::string>& paths) { tool.open_files(paths); };

/// A tool with a hidden background mode behind `--background`.
template <class T>
concept HasBackground = Tool<T> && requires {
    { T::background() } -> std::same_as<int>;
};

/// The tool's identifier: its class name.
template <Tool T>
constexpr std::string_view product_id()
{
    return T::id;
}

}  // namespace standalone
