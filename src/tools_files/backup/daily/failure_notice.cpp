/*
 * Builds the text about files a backup could not copy and delivers notices to the person. The text
 * comes from a copy's result; delivery takes a finished title and body, writes them to stderr and
 * then tries the desktop notifier, loaded at run time. The two functions share no state.
 */
#include "tools_files/backup/daily/failure_notice.hpp"

#include <iostream>

#include "common/system_errors.hpp"
#include "helpers/counts.hpp"
#include "platform/loadable.hpp"
#include "platform/path_style.hpp"
#include "tools_files/backup/daily/backup_log.hpp"
#include "tools_files/backup/backup_paths.hpp"

namespace tools_files {

void tell_person(const std::string& title, const std::string& body)
{
    // Comes before the notifier is tried, so the message is out even when loading or calling it
    // fails.
    std::cerr << title << "\n" << body << "\n";
    using Notify = int (*)(const char*, const char*);
    try {
        const auto notify = reinterpret_cast<Notify>(
            platform::load_part_function(platform::part_path(NOTIFY_PART), NOTIFY_FUNCTION));
        if (!notify(title.c_str(), body.c_str()))
            std::cerr << "(ماقدرتش أوصل لإشعارات سطح المكتب)\n";
    } catch (const std::exception& e) {
        std::cerr << "(ماقدرتش أعرض إشعار: " << common::error_text(e) << ")\n";
    }
}

// Without recorded failures the text stops after the count and folders, and `failures_file` goes
// unmentioned.
std::string failed_files_notice(const std::string& src, const std::string& dst, const CopyResult& result,
                                const std::string& failures_file)
{
    std::string text = "مقدرناش ننسخ " + helpers::counted(result.failed, helpers::FILES) + " من " + src + " إلى " + dst;
    if (result.failures.empty())
        return text;
    // The notification service takes only valid UTF-8, and a line break would split the name.
    const CopyFailure& first = result.failures.front();
    text.append("\n")
        .append(loggable(join_path(src, first.path, platform::native_path_style)))
        .append(": ")
        .append(failure_cause(first));
    // The first file is already named, so 3 failures give "2" here.
    if (result.failed > 1)
        text += "\nو " + std::to_string(result.failed - 1) + " كمان";
    if (!failures_file.empty())
        text += (result.failed > 1 ? "، كلهم مكتوبين في: " : "\nمكتوب في: ") + failures_file;
    return text;
}

}  // namespace tools_files
