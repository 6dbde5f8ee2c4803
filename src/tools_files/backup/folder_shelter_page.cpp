/*
 * Builds the page that copies one chosen folder into another, either at once or as a daily task of
 * the system's scheduler. build() creates the widgets and keeps pointers to them, which the button
 * handlers read later, so it has to run before any of them. A daily job lives in two places, the
 * scheduler and the saved JSON list, tied together by its task name. schedule() and unschedule()
 * change the scheduler first, then the list, and refresh() redraws the table from the list alone.
 */
#include <ctime>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "common/unicode_text.hpp"
#include "helpers/data_files.hpp"
#include "helpers/form.hpp"
#include "helpers/numbers.hpp"
#include "helpers/run_bg.hpp"
#include "helpers/system.hpp"
#include "platform/app_paths.hpp"
#include "platform/local_time.hpp"
#include "platform/scheduler.hpp"
#include "platform/utf8_path.hpp"
#include "tools_files/backup/folder_shelter.hpp"
#include "tools_files/backup/schedule_rules.hpp"

namespace tools_files {
namespace {

using nlohmann::json;

constexpr const char* JOBS = "backups.json";
constexpr const char* DESCRIPTION =
    "ينسخ فولدراتك المهمة لمكان تاني (هارد خارجي، فلاشة، فولدر جوجل درايف). بينسخ الجديد والمتعدّل بس، "
    "وماينسحش أي حاجة من النسخة.";

// An empty path is refused before the disk is asked, and the error_code overload turns a failed
// lookup into false instead of an exception.
bool is_folder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(platform::fs_path(path), ec);
}

// A missing key or a value that is not a string gives "", so a damaged entry shows a blank cell
// instead of throwing.
std::string text_of(const json& job, const char* key)
{
    const auto it = job.find(key);
    return it != job.end() && it->is_string() ? it->get<std::string>() : "";
}

// The order of the tests matters: indexing a const json object by a key it lacks is undefined, so
// contains() has to come first.
bool is_job(const json& entry)
{
    return entry.is_object() && entry.contains("task") && entry["task"].is_string();
}

std::string done_message(const CopyResult& r)
{
    return "خلصنا ✔ اتنسخ " + std::to_string(r.copied) + " ملف (" + helpers::human(static_cast<double>(r.size)) +
           ")\nملفات متغيرتش: " + std::to_string(r.skipped) + "\nملفات مقدرناش ننسخها: " + std::to_string(r.failed) +
           "\nالنسخة في: " + r.target_root;
}

}  // namespace

void FolderShelter::build(tk::Widget& p)
{
    helpers::header(p, std::string(name), DESCRIPTION);
    src = &helpers::pick_folder_row(p, "الفولدر المهم:");
    dst = &helpers::pick_folder_row(p, "انسخه في:");

    tk::ttk::Frame& actions = helpers::row(p);
    time = &helpers::owned<tk::StringVar>(actions);
    time->set("21:00");
    tk::ttk::Button& copy = actions.add<tk::ttk::Button>({{"-text", "انسخ دلوقتي"}, {"-style", "Accent.TButton"}});
    // Set in a second step because the callback is registered through the button itself, which
    // must exist by then.
    copy.configure({{"-command", copy.command([this] { now(); })}});
    copy.pack({{"-side", "right"}});
    tk::ttk::Button& daily = actions.add<tk::ttk::Button>({{"-text", "اعمله تلقائي كل يوم الساعة"}});
    daily.configure({{"-command", daily.command([this] { schedule(); })}});
    // Widgets packed to the right line up from the right edge inward, so the row reads right to
    // left: copy now, daily, then the time entry.
    daily.pack({{"-side", "right"}, {"-padx", "16 4"}});
    actions.add<tk::ttk::Entry>({{"-textvariable", time->name()}, {"-width", 7}, {"-justify", "center"}})
        .pack({{"-side", "right"}});

    p.add<tk::ttk::Label>({{"-text", "النسخ التلقائي المتسجّل:"}}).pack({{"-anchor", "e"}, {"-pady", "10 0"}});
    tv = &helpers::table(p, {{"src", "الفولدر"}, {"dst", "بيتنسخ في"}, {"time", "الساعة"}}, 5,
                         {{"src", 260}, {"dst", 260}, {"time", 70}});
    tk::ttk::Button& cancel = p.add<tk::ttk::Button>({{"-text", "الغي النسخ التلقائي المحدد"}});
    cancel.configure({{"-command", cancel.command([this] { unschedule(); })}});
    cancel.pack({{"-anchor", "e"}});
    out = &helpers::result_box(p, 5);
    // Comes last because it fills tv, and shows the jobs saved by earlier sessions.
    refresh();
}

void FolderShelter::now()
{
    const std::string from = src->get();
    const std::string to = dst->get();
    if (!is_folder(from) || !is_folder(to)) {
        helpers::error_box(*out, "اختار الفولدرين");
        return;
    }
    if (inside_source(from, to, platform::native_path_style) || copy_root_is_source(from, to)) {
        helpers::error_box(*out, "مينفعش تنسخ الفولدر جوه نفسه");
        return;
    }
    helpers::set_text(*out, "جاري النسخ...");
    tk::Text& box = *out;
    // The work takes its own copies of both paths, since the locals end with now(). The completion
    // handler holds the text box and not the page.
    helpers::run_bg<CopyResult>(
        box, [from, to] { return copy_tree(from, to); },
        [&box](helpers::BgResult<CopyResult> result) {
            // The value is dereferenced only when the run did not fail.
            helpers::set_text(box, result.failed() ? "حصل خطأ: " + result.error : done_message(*result.value));
        });
}

void FolderShelter::schedule()
{
    const std::string from = src->get();
    const std::string to = dst->get();
    const std::string at = common::trim(time->get());
    if (!is_folder(from) || !is_folder(to)) {
        helpers::error_box(*out, "اختار الفولدرين");
        return;
    }
    if (!valid_time(at)) {
        helpers::error_box(*out, "اكتب الساعة كده: 21:00");
        return;
    }
    json jobs = helpers::load_json(JOBS, json::array());
    // Anything but an array is treated as an empty list, because push_back below would throw on an
    // object.
    if (!jobs.is_array())
        jobs = json::array();
    // With two entries in the list, the new task gets number 3. Entries that is_job() rejects
    // count too.
    const std::string task = task_name(jobs.size() + 1, platform::local_time(std::time(nullptr)));
    platform::DailyScheduler& daily = platform::scheduler();
    const platform::ScheduleResult made =
        daily.create(task, padded_time(at), platform::executable_path(), {"--backup", from, to});
    // A refused task leaves the list as it was. The scheduler's error text is shown, or its normal
    // output when that is empty.
    if (made.exit_code != 0) {
        helpers::error_box(*out, daily.refusal_heading() + (made.err.empty() ? made.out : made.err));
        return;
    }
    jobs.push_back(json::object({{"task", task}, {"src", from}, {"dst", to}, {"time", at}}));
    try {
        helpers::save_json(JOBS, jobs);
    } catch (const std::exception& e) {
        // The task is already registered here, so the message gives its name: without a list
        // entry, unschedule() has no row to remove it by.
        helpers::error_box(*out, "النسخ التلقائي اتسجّل، بس معرفتش أحفظه في القايمة (" + std::string(e.what()) +
                            ").\nاسم المهمة لو حبيت تشيلها بإيدك: " + task);
        return;
    }
    refresh();
    std::string message = "هيتعمل نسخة كل يوم الساعة " + at +
                          " ✔\n(لازم الجهاز يكون شغال وقتها، ولو كان مقفول هيستنى لليوم اللي بعده)";
    if (!daily.runs_tasks())
        message += "\n\nخلي بالك: خدمة الجدولة (cron) مش شغالة على الجهاز، ولازم تشغّلها عشان النسخ اليومي يحصل.";
    helpers::info_box(*out, message);
}

void FolderShelter::unschedule()
{
    // The selection comes back as row ids, and refresh() uses the task name as the id. Only the
    // first selected row is handled.
    const std::vector<std::string> selected = tv->interp().split_list(tv->call({"selection"}));
    if (selected.empty())
        return;
    json jobs = helpers::load_json(JOBS, json::array());
    const std::string& task = selected.front();
    platform::scheduler().remove(task);
    // Entries that are not jobs are carried over untouched, while every entry with this task name
    // goes, duplicates included.
    json kept = json::array();
    if (jobs.is_array())
        for (const json& entry : jobs)
            if (!is_job(entry) || entry["task"] != task)
                kept.push_back(entry);
    helpers::save_json(JOBS, kept);
    refresh();
}

void FolderShelter::refresh()
{
    // The old rows go first, since their ids would clash with the same tasks inserted again.
    tv->call({"delete", tk::List::of(tv->interp().split_list(tv->call({"children", ""})))});
    const json jobs = helpers::load_json(JOBS, json::array());
    if (!jobs.is_array())
        return;
    for (const json& job : jobs) {
        if (!is_job(job))
            continue;
        try {
            helpers::tv_insert(*tv, {{"src", text_of(job, "src")}, {"dst", text_of(job, "dst")}, {"time", text_of(job, "time")}},
                               text_of(job, "task"));
        } catch (const tk::Error&) {
            // A second job of the same task name: the table shows the first.
        }
    }
}

}  // namespace tools_files
