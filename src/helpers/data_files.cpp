#include "helpers/data_files.hpp"

#include "platform/app_paths.hpp"
#include "platform/private_files.hpp"

namespace helpers {

nlohmann::json load_json(const std::string& name, const nlohmann::json& fallback)
{
    try {
        return common::json_of_file_text(platform::read_private_file(data_path(name)), fallback);
    } catch (...) {
        return fallback;  // the data folder could not be made, or the file is a link or another's
    }
}

namespace {

// dump() escapes line breaks inside strings, so the breaks changed here are those of the layout.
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
    platform::replace_private_file(data_path(name), text);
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
