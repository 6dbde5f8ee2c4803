#include "helpers/family/processes.hpp"

#include <stdexcept>
#include <system_error>

#include "common/unicode_text.hpp"
#include "platform/cp1256.hpp"
#include "platform/process.hpp"
#include "platform/text/bounded_json.hpp"

namespace helpers {
namespace {

// The exit code is not looked at: a program that ran and failed still gives its output.
platform::ProcessResult checked(platform::ProcessResult r, const std::string& what)
{
    if (!r.started)
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), what + ": " + r.err);
    if (r.timed_out)
        throw std::runtime_error(what + ": time-out");
    return r;
}

std::string output_text(const platform::ProcessResult& r)
{
    const std::string bytes = r.out + r.err;
    // The joined bytes are judged as one, so a single byte that is not UTF-8 in either stream
    // makes both be read as code page 1256.
    return common::is_valid_utf8(bytes) ? bytes : platform::decode_cp1256(bytes);
}

}  // namespace

std::vector<nlohmann::json> ps_json(const std::string& cmd, std::chrono::seconds timeout)
{
    const std::string script =
        "[Console]::OutputEncoding=[Text.Encoding]::UTF8; " + cmd + " | ConvertTo-Json -Depth 3 -Compress";
    const std::string powershell = platform::powershell_program();
    const platform::ProcessResult r =
        checked(platform::run_captured(powershell, {"-NoProfile", "-Command", script}, "", timeout), powershell);
    std::string text = common::drop_invalid_utf8(r.out);
    if (common::trim(text).empty())
        text = "[]";
    const std::optional<nlohmann::json> value = platform::parse_bounded_json(text);
    if (!value)
        return {};
    if (value->is_array())
        return std::vector<nlohmann::json>(value->begin(), value->end());
    return {*value};
}

std::string run_out(const std::string& command, std::chrono::seconds timeout)
{
    return output_text(checked(platform::run_shell_captured(command, timeout), command));
}

std::string run_out(const std::vector<std::string>& command, std::chrono::seconds timeout)
{
    if (command.empty())
        throw std::invalid_argument("run_out: no program");
    return output_text(checked(
        platform::run_captured(command[0], std::vector<std::string>(command.begin() + 1, command.end()), "", timeout),
        command[0]));
}

}  // namespace helpers
