#include "tools_files/backup/source_mark.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/path_style.hpp"
#include "platform/text/utf8_path.hpp"
#include "platform/whole_file.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/copy/copy_rules.hpp"

namespace tools_files {
namespace {

constexpr platform::PathStyle STYLE = platform::native_path_style;
// The longest name ext4, NTFS and FAT's long names all take (in bytes, the strictest count).
constexpr size_t LONGEST_NAME = 255;

// The path as the file system tells paths apart: Windows takes letters of either case alike.
std::string as_compared(const std::string& path)
{
    return STYLE == platform::PathStyle::Windows ? folded_case(path) : path;
}

// The path a mark holds, nothing when there is no mark; a mark that cannot be read, or
// that was cut short, holds "" (no whole path names a source that way).
std::optional<std::string> read_mark(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::symlink_status(platform::fs_path(path), ec).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    std::ifstream in(platform::fs_path(path), std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || in.eof())
        return std::string();
    return line;
}

std::string hash_text(const std::string& text)
{
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
    return hex;
}

// The last name of the folder that holds the source at `whole`; "" for a source at a root.
std::string parent_name(const std::string& whole)
{
    const char* separator = STYLE == platform::PathStyle::Windows ? "\\" : "/";
    const size_t end = whole.find_last_of(separator);
    if (end == std::string::npos || end == 0)
        return "";
    const size_t start = whole.find_last_of(separator, end - 1);
    return whole.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// The names the copy of the source at `whole` may take, in turn, each one every disk can
// hold: its own, then after the folder that holds it (read by a person), then after its
// whole path's hash (short, and apart from every other source's).
std::vector<std::string> names_for(const std::string& whole)
{
    const std::string name = backup_name(whole, STYLE);
    std::vector<std::string> names{name};
    const std::string parent = parent_name(whole);
    const std::string by_parent = name + " (من " + parent + ")";
    if (!parent.empty() && by_parent.size() <= LONGEST_NAME && name_allowed_on_windows_disk(by_parent))
        names.push_back(by_parent);
    names.push_back(name + " (من " + hash_text(as_compared(whole)) + ")");
    return names;
}

}  // namespace

CopyFolder copy_folder(const std::string& src, const std::string& dst)
{
    const std::string whole = whole_path(src);
    const std::vector<std::string> names = names_for(whole);
    for (const std::string& name : names) {
        const std::optional<std::string> mark = read_mark(join_path(dst, source_mark_name(name), STYLE));
        if (!mark)
            return {name, CopyFolder::Mark::none};
        if (as_compared(*mark) == as_compared(whole))
            return {name, CopyFolder::Mark::ours};
    }
    return {names.back(), CopyFolder::Mark::another};
}

void mark_copy(const std::string& src, const std::string& dst, const std::string& name)
{
    const std::string text = whole_path(src) + "\n";
    platform::WholeFile mark(join_path(dst, source_mark_name(name), STYLE));
    mark.write(text.data(), text.size());
    mark.commit();
}

}  // namespace tools_files
