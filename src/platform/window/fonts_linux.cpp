#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/window/fonts.hpp"
#include "platform/text/utf8_path.hpp"

namespace platform {
namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string find_in(const std::filesystem::path& folder, const std::string& name, bool recursive)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "";
    const std::string wanted = lower(name);
    if (!recursive) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (lower(utf8_string(entry.path().filename())) == wanted)
                return utf8_string(entry.path());
        return "";
    }
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        if (lower(utf8_string(it->path().filename())) == wanted)
            return utf8_string(it->path());
    }
    return "";
}

}  // namespace

std::string find_font_file(const std::string& name)
{
    if (const char* windir = std::getenv("WINDIR"); windir && *windir)
        return find_in(fs_path(std::string(windir)) / "Fonts", name, false);
    const char* home = std::getenv("HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string user_fonts = data && data[0] == '/' ? std::string(data) + "/fonts"
                                                          : std::string(home ? home : "") + "/.local/share/fonts";
    for (const std::string& folder : {user_fonts, std::string(home ? home : "") + "/.fonts",
                                      std::string("/usr/local/share/fonts"), std::string("/usr/share/fonts")}) {
        if (std::string found = find_in(fs_path(folder), name, true); !found.empty())
            return found;
    }
    return "";
}

std::string default_font_file()
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ar"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace platform
