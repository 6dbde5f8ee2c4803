#include "helpers/data_files.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app_paths.hpp"
#include "platform/utf8_path.hpp"

namespace helpers {
namespace {

std::string join(const std::string& folder, const std::string& name)
{
    return platform::utf8_string(platform::fs_path(folder) / platform::fs_path(name));
}

std::string make_folder(const std::string& path)
{
    std::filesystem::create_directories(platform::fs_path(path));
    return path;
}

}  // namespace

std::string _data_dir()
{
    return make_folder(join(platform::app_data_base(), APP_DIR_NAME));
}

std::string data_path(const std::string& name)
{
    return join(make_folder(join(join(platform::app_data_base(), APP_DIR_NAME), "data")), name);
}

nlohmann::json read_json_file(const std::string& path, const nlohmann::json& fallback)
{
    try {
        std::ifstream in(platform::fs_path(path), std::ios::binary);
        if (!in)
            return fallback;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return fallback;
        // The parser would skip a byte-order mark; the files never have one, so it is damage.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            return fallback;
        return nlohmann::json::parse(text);
    } catch (...) {
        return fallback;
    }
}

nlohmann::json load_json(const std::string& name, const nlohmann::json& fallback)
{
    try {
        return read_json_file(data_path(name), fallback);
    } catch (...) {
        return fallback;  // the data folder could not be made
    }
}

std::string as_text(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return "";
    return value.dump();
}

namespace {

std::string with_crlf(const std::string& text)
{
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

void save_text(const std::string& name, const std::string& text)
{
    const std::string path = data_path(name);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(platform::fs_path(temp), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::error_code ec(errno ? errno : EIO, std::generic_category());
            throw std::filesystem::filesystem_error("cannot write", platform::fs_path(temp), ec);
        }
    }
    std::filesystem::rename(platform::fs_path(temp), platform::fs_path(path));
}

}  // namespace

std::string json_text(const nlohmann::json& data)
{
    return with_crlf(data.dump(1));
}

std::string json_text(const nlohmann::ordered_json& data)
{
    return with_crlf(data.dump(1));
}

void save_json(const std::string& name, const nlohmann::json& data)
{
    save_text(name, json_text(data));
}

void save_json(const std::string& name, const nlohmann::ordered_json& data)
{
    save_text(name, json_text(data));
}

std::string app_command()
{
    return "\"" + platform::executable_path() + "\"";
}

}  // namespace helpers
