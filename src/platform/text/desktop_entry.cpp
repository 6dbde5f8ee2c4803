/*
 * Spells text for two narrow readers: Exec values of desktop entries, and file names. desktop_exec
 * passes the program and its arguments alike through exec_argument, which applies two layers of
 * escaping, the quoting inside and the string escapes outside. safe_file_name replaces unusual
 * bytes and adds a hash when the name was changed or is too long.
 */
#include "platform/text/desktop_entry.hpp"

#include <cstdio>

namespace platform {
namespace {

std::string exec_argument(const std::string& arg)
{
    const bool reserved = arg.empty() || arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string quoted;
    if (reserved) {
        quoted = "\"";
        for (char c : arg) {
            // Inside the quotes these four need a backslash, which the second pass doubles: a$b
            // ends up as "a\\$b".
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += "\"";
    } else {
        quoted = arg;
    }
    // The string escapes come on top: a backslash is written twice, "%" as "%%".
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '%')
            escaped += "%%";
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

std::string desktop_exec(const std::string& program, const std::vector<std::string>& args)
{
    std::string line = exec_argument(program);
    for (const std::string& arg : args)
        line.append(" ").append(exec_argument(arg));
    return line;
}

std::string safe_file_name(const std::string& text)
{
    std::string safe;
    unsigned long long hash = 1469598103934665603ULL;
    bool changed = false;
    for (unsigned char c : text) {
        // Hashes the original byte, before any replacement, so "a b" and "a?b" both fold to "a_b"
        // but get different suffixes.
        hash = (hash ^ c) * 1099511628211ULL;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        safe += plain ? static_cast<char>(c) : '_';
        changed |= !plain;
    }
    if (safe.empty() || safe[0] == '.')
        changed = true, safe.insert(safe.begin(), '_');
    // The result is at most 81 bytes: 64 kept, a hyphen and 16 hex digits.
    if (changed || safe.size() > 64) {
        // Different names that fold to the same letters still get different files.
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "-%016llx", hash);
        safe = safe.substr(0, 64) + suffix;
    }
    return safe;
}

}  // namespace platform
