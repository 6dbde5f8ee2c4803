#include "helpers/window/file_drop.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "common/system_errors.hpp"
#include "common/unicode_text.hpp"
#include "helpers/window/system.hpp"
#include "platform/window/file_drop.hpp"
#include "platform/text/utf8_path.hpp"
#include "tk/window_commands.hpp"

namespace helpers {
namespace {

// The bytes of `text` when every character of it is below U+0100, else nothing.
std::optional<std::string> latin1_bytes(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

bool ends_with(std::string text, std::string end)
{
    const auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    };
    lower(text);
    lower(end);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool takes(const std::string& path, const std::string& extension)
{
    std::error_code ec;
    return ends_with(path, extension) && std::filesystem::is_regular_file(platform::fs_path(path), ec);
}

void register_all(tk::Widget& widget, const std::string& handler)
{
    tk::Interp& interp = widget.interp();
    interp.call({"tkdnd::drop_target", "register", widget.path(), "DND_Files"});
    interp.call({"bind", widget.path(), "<<Drop:DND_Files>>", handler + " %D"});
    for (const auto& child : widget.children())
        register_all(*child, handler);
}

}  // namespace

std::string dropped_path(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::exists(platform::fs_path(path), ec))
        return path;
    const std::optional<std::string> bytes = latin1_bytes(path);
    if (!bytes || !common::is_valid_utf8(*bytes))
        return path;
    return *bytes;
}

bool accept_dropped_files(tk::Widget& area, FilesRow& row, const std::string& extension, const std::string& kind)
{
    // Fills the row with `paths`, or refuses them all and says why once the drop has ended
    // (the file manager waits for its answer). Gives whether they were taken.
    auto take = [&area, &row, extension, kind](const std::vector<std::string>& paths) {
        for (const std::string& path : paths)
            if (!takes(path, extension)) {
                const std::string name = platform::utf8_string(platform::fs_path(path).filename());
                area.after(0, [&area, message = "ده مش ملف " + kind + ":\n" + name + "\nاسحب ملفات " + kind + " بس."] {
                    error_box(area, message);
                });
                return false;
            }
        row.choose(paths);
        return true;
    };
    const std::string toplevel = tk::winfo_toplevel(area.interp(), area.path());
    const std::uintptr_t window_id = tk::winfo_id(area.interp(), toplevel);
    // Where the system hands dropped files over itself, its paths are exact and need no
    // toolkit package.
    if (platform::take_dropped_files(window_id, [&area, take](const std::vector<std::string>& paths) {
            try {
                take(paths);
            } catch (const std::exception& e) {
                error_box(area, "حصل خطأ: " + common::error_text(e));
            }
        }))
        return true;
    try {
        area.interp().call({"package", "require", "tkdnd"});
    } catch (const tk::Error&) {
        return false;  // no drag and drop on this system: the chooser still works
    }
    const std::string& handler = area.command([&area, take](const std::vector<std::string>& args) {
        std::vector<std::string> paths;
        for (const std::string& dropped : area.interp().split_list(args.empty() ? "" : args.front()))
            paths.push_back(dropped_path(dropped));
        return std::string(take(paths) ? "copy" : "refuse_drop");
    });
    register_all(area, handler);
    return true;
}

}  // namespace helpers
