/*
 * Works on paths as text to decide where a copy lands and what the files beside it are called.
 * normalise_path is the base: it takes the drive or share off, resolves the rest part by part and
 * puts the two together again. backup_name and whole_path build on it, and target_root joins the
 * resulting name to the destination. Only whole_path asks the system anything, namely for the
 * current folder.
 */
#include "tools_files/backup/backup_paths.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/text/utf8_path.hpp"

namespace tools_files {
namespace {

using platform::PathStyle;

char separator(PathStyle style)
{
    return style == PathStyle::Windows ? '\\' : '/';
}

bool is_separator(char c, PathStyle style)
{
    return c == '/' || (style == PathStyle::Windows && c == '\\');
}

// Splits a Windows path (backslashes only) into its drive ("D:" or "\\server\share") and the rest.
std::pair<std::string, std::string> split_drive(const std::string& path)
{
    // Exactly two leading backslashes open a share path; with three or more it counts as an
    // ordinary rooted path without a drive.
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\' && (path.size() == 2 || path[2] != '\\')) {
        size_t server_end = path.find('\\', 2);
        if (server_end == std::string::npos)
            return {"", path};
        size_t share_end = path.find('\\', server_end + 1);
        // An empty share name, as in \\server\\x, makes no share, so the path is left whole.
        if (share_end == server_end + 1)
            return {"", path};
        if (share_end == std::string::npos)
            share_end = path.size();
        // \\server\share\a gives \\server\share and \a, so ".." can never climb out of the share.
        return {path.substr(0, share_end), path.substr(share_end)};
    }
    if (path.size() >= 2 && path[1] == ':')
        return {path.substr(0, 2), path.substr(2)};
    return {"", path};
}

std::pair<std::string, std::string> split_drive(std::string path, PathStyle style)
{
    if (style == PathStyle::Posix)
        return {"", path};
    std::replace(path.begin(), path.end(), '/', '\\');
    return split_drive(path);
}

// The endings of the names of the files kept beside a copy, after "." and the copy's name.
constexpr std::string_view BESIDE_COPY[] = {".shelter-lock", ".shelter-source"};

}  // namespace

std::string normalise_path(std::string_view path, PathStyle style)
{
    const char sep = separator(style);
    auto [prefix, rest] = split_drive(std::string(path), style);
    // Without a separator after the drive the path is relative to that drive's current folder: D:a
    // stays D:a and does not become D:\a.
    const bool rooted = !rest.empty() && rest.front() == sep;
    if (rooted)
        prefix += sep;

    std::vector<std::string> parts;
    size_t start = 0;
    // `start` may equal the size, after a trailing separator or for an empty rest; that pass
    // yields an empty part, which is skipped, and ends the loop.
    while (start <= rest.size()) {
        size_t end = rest.find(sep, start);
        if (end == std::string::npos)
            end = rest.size();
        std::string part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // ".." removes the part before it: a/../b gives b. At a root it is dropped, as nothing
            // lies above; in a relative path it is kept, so ../../a stays as it is.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!rooted)
                parts.push_back(part);
            continue;
        }
        parts.push_back(std::move(part));
    }

    std::string result = prefix;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += sep;
        result += parts[i];
    }
    return result.empty() ? "." : result;
}

std::string backup_name(std::string_view src, PathStyle style)
{
    const std::string rest = split_drive(normalise_path(src, style), style).second;
    const size_t cut = rest.find_last_of(separator(style));
    const std::string last = cut == std::string::npos ? rest : rest.substr(cut + 1);
    if (last.empty() || last == "." || last == "..")
        return "backup";
    return last;
}

std::string join_path(std::string_view folder, std::string_view name, PathStyle style)
{
    std::string path(folder);
    // An empty folder gets no separator, as that would turn a relative name into a path from the
    // root.
    if (!path.empty() && !is_separator(path.back(), style))
        path += separator(style);
    return path.append(name);
}

std::string target_root(std::string_view src, std::string_view dst, PathStyle style)
{
    return join_path(dst, backup_name(src, style), style);
}

std::string copy_lock_name(std::string_view copy_name)
{
    // The positions in BESIDE_COPY matter: 0 is the lock, 1 the source mark. kept_beside_copy
    // tests the same table, so names made here are recognised there.
    return "." + std::string(copy_name) + std::string(BESIDE_COPY[0]);
}

std::string source_mark_name(std::string_view copy_name)
{
    return "." + std::string(copy_name) + std::string(BESIDE_COPY[1]);
}

bool kept_beside_copy(std::string_view name)
{
    return name.starts_with('.') && std::any_of(std::begin(BESIDE_COPY), std::end(BESIDE_COPY), [&](std::string_view end) {
               // At least one character must stand between the dot and the ending:
               // ".a.shelter-lock" matches, ".shelter-lock" alone does not.
               return name.size() > end.size() + 1 && name.ends_with(end);
           });
}

std::string whole_path(const std::string& folder)
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(platform::fs_path(folder), ec);
    return normalise_path(ec ? folder : platform::utf8_string(path), platform::native_path_style);
}

}  // namespace tools_files
