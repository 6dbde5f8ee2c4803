/*
 * Turns an error into a sentence for the user. An exception is split into its code and the subject
 * it names; the code is looked up first among the program's own errors, then among the general
 * system conditions, and the subject is added after the cause. A code found in no table still
 * gives a sentence, built around the system's message.
 */
#include "common/system_errors.hpp"

#include <filesystem>
#include <utility>

#include "platform/file_errors.hpp"
#include "platform/private_files.hpp"

namespace common {
namespace {

// Searched from the top, and the first match wins. The entries are portable conditions, so
// different codes that mean the same failure can share one row.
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
    {std::errc::file_too_large, "الملف أكبر من اللي الديسك ده يقدر يشيله في ملف واحد"},
    {std::errc::device_or_resource_busy, "الملف مفتوح في برنامج تاني وقافل عليه، اقفله وجرّب تاني"},
    {std::errc::text_file_busy, "الملف مفتوح في برنامج تاني وقافل عليه، اقفله وجرّب تاني"},
    {std::errc::io_error, "الديسك فيه مشكلة في القراية أو الكتابة (خطأ إدخال/إخراج)"},
    {std::errc::too_many_symbolic_link_levels, "النسخة دي اتغيرت لاختصار أو لحاجة مش ملف، مش هرجّعها"},
};

// A data folder or file the program refuses, so that no other user can steer or read what it writes.
const std::pair<platform::PrivateFileError, const char*> REFUSALS[] = {
    {platform::PrivateFileError::link, "ده اختصار (link) لمكان تاني، فالبرنامج مش هيفتحه ولا هيكتب فيه"},
    {platform::PrivateFileError::other_owner, "ده بتاع مستخدم تاني، فالبرنامج مش هيكتب فيه ولا هيقرا منه"},
    {platform::PrivateFileError::others_can_write,
     "ده فولدر يقدر مستخدمين تانيين يكتبوا فيه، فالبرنامج مش هيكتب فيه ولا هيقرا منه"},
};

// u8string gives char8_t text, which doesn't convert to std::string by itself, hence the cast.
std::string utf8_of(const std::filesystem::path& path)
{
    return std::string(reinterpret_cast<const char*>(path.u8string().c_str()));
}

// What the error names: a file-system error's paths, or the words a system error was made
// with (its what() is those words, ": " and the system's message).
std::string subject_of(const std::system_error& error)
{
    // Tried first because this type keeps its paths apart, so its message needn't be taken to
    // pieces.
    if (const auto* files = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        // Either path may be empty. A failed copy that carries both a.txt and b.txt gives the two
        // joined by an Arabic comma.
        std::string paths;
        for (const std::filesystem::path* path : {&files->path1(), &files->path2()})
            if (!path->empty())
                paths += (paths.empty() ? "" : "، ") + utf8_of(*path);
        return paths;
    }
    const std::string_view what = error.what();
    // An error made with "open a.txt" whose message is "No such file" reads "open a.txt: No such
    // file"; cutting this tail leaves "open a.txt".
    const std::string tail = ": " + error.code().message();
    if (what.size() > tail.size() && what.substr(what.size() - tail.size()) == tail)
        return std::string(what.substr(0, what.size() - tail.size()));
    // No words were found before the system's message, so the caller shows the cause alone.
    return "";
}

}  // namespace

std::string cause_text(std::error_code code)
{
    // The program's own errors are compared before the code is translated into a general
    // condition, so they keep their specific wording.
    if (code == platform::CopyError::source_changed)
        return "الملف اتغير وإحنا بننسخه، جرّب تاني لما يخلص";
    for (const auto& [refusal, text] : REFUSALS)
        if (code == refusal)
            return text;
    // The tables hold only general conditions, so the platform's code is translated once before
    // the search.
    const std::error_condition condition = platform::file_error_condition(code);
    for (const auto& [errc, text] : CAUSES)
        if (condition == errc)
            return text;
    return "النظام رفض اللي طلبناه (" + code.message() + ")";
}

std::string failure_text(std::error_code code, std::string_view subject)
{
    std::string text = cause_text(code);
    if (!subject.empty())
        text.append(": ").append(subject);
    return text;
}

std::string error_text(const std::exception& error)
{
    // A file-system error is also a system error, so this one cast takes both kinds, and
    // subject_of tells them apart.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return failure_text(system->code(), subject_of(*system));
    return error.what();
}

}  // namespace common
