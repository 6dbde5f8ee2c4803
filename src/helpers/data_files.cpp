#include "helpers/data_files.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app_paths.hpp"
#include "platform/text/utf8_path.hpp"

namespace helpers {

nlohmann::json load_json(const std::string& name, const nlohmann::json& fallback)
{
    try {
        return read_json_file(data_path(name), fallback);
    } catch (...) {
        return fallback;  // the data folder could not be made
    }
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
    return std::string("\"").append(platform::executable_path()).append("\"");
}

}  // namespace helpers
