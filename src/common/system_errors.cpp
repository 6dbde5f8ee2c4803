/*
 * Turns an exception into a sentence by mapping its error code to a portable condition and looking
 * that up in a table. An empty cause is the signal between the two public functions that the table
 * has no row, and error_text then falls back to what(). The table is scanned in order and the
 * first match wins.
 */
#include "common/system_errors.hpp"

#include <filesystem>
#include <utility>

#include "platform/folder.hpp"

namespace common {
namespace {

// Several conditions may share one text, as the two permission rows do.
const std::pair<std::errc, const char*> CAUSES[] = {
    {std::errc::no_space_on_device, "مفيش مساحة فاضية كفاية على الديسك"},
    {std::errc::permission_denied, "مش مسموح للبرنامج يفتح أو يكتب هنا"},
    {std::errc::operation_not_permitted, "مش مسموح للبرنامج يفتح أو يكتب هنا"},
    {std::errc::read_only_file_system, "الديسك ده للقراية بس، مينفعش نكتب عليه"},
    {std::errc::no_such_file_or_directory, "الملف أو الفولدر ده مش موجود"},
    {std::errc::not_a_directory, "فيه ملف واقف في مكان فولدر بنفس الاسم"},
    {std::errc::is_a_directory, "فيه فولدر واقف في مكان ملف بنفس الاسم"},
    {std::errc::file_exists, "فيه ملف أو فولدر بنفس الاسم موجود قبل كده"},
    {std::errc::no_such_device, "الديسك مش متوصل (اتشال أو اتفصل)"},
    {std::errc::no_such_device_or_address, "الديسك مش متوصل (اتشال أو اتفصل)"},
    {std::errc::filename_too_long, "الاسم أو المسار طويل أوي"},
    {std::errc::io_error, "الديسك فيه مشكلة في القراية أو الكتابة (خطأ إدخال/إخراج)"},
};

// The paths of a file-system error, joined as the sentence shows them.
std::string paths_of(const std::filesystem::filesystem_error& error)
{
    std::string paths;
    // An error carries up to two paths, as for a copy or rename; those not given are empty and
    // skipped. The bytes stay UTF-8 whatever the platform's native path encoding, which is why
    // u8string is used.
    for (const std::filesystem::path* path : {&error.path1(), &error.path2()})
        if (!path->empty())
            paths += (paths.empty() ? "" : "، ") + std::string(reinterpret_cast<const char*>(path->u8string().c_str()));
    return paths;
}

}  // namespace

std::string cause_text(std::error_code code)
{
    const std::error_condition condition = platform::file_error_condition(code);
    for (const auto& [errc, text] : CAUSES)
        if (condition == errc)
            return text;
    return "";
}

std::string error_text(const std::exception& error)
{
    // filesystem_error derives from system_error, so this one cast finds both.
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    const std::string cause = system ? cause_text(system->code()) : "";
    // Also covers an exception that is no system error: its cause is empty, so system is never
    // null below.
    if (cause.empty())
        return error.what();
    std::string text = cause + " (" + system->code().message() + ")";
    // Two paths give "cause (system message): first، second"; with none, the text ends at the
    // parenthesis.
    if (const auto* files = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
        if (const std::string paths = paths_of(*files); !paths.empty())
            text += ": " + paths;
    return text;
}

}  // namespace common
