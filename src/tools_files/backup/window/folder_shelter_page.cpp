#include <algorithm>
#include <array>
#include <map>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/system_errors.hpp"
#include "common/unicode_text.hpp"
#include "helpers/window/autostart.hpp"
#include "helpers/counts.hpp"
#include "helpers/data_files.hpp"
#include "helpers/window/form.hpp"
#include "helpers/numbers.hpp"
#include "helpers/window/run_bg.hpp"
#include "helpers/window/system.hpp"
#include "platform/app_paths.hpp"
#include "platform/job_lock.hpp"
#include "platform/local_time.hpp"
#include "platform/scheduler.hpp"
#include "platform/text/utf8_path.hpp"
#include "theme/palette.hpp"
#include "tk/message_box.hpp"
#include "tk/poll.hpp"
#include "tools_files/backup/daily/backup_log.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/daily/daily_jobs.hpp"
#include "tools_files/backup/folder_shelter.hpp"
#include "tools_files/backup/source_mark.hpp"
#include "tools_files/backup/daily/job_list.hpp"
#include "tools_files/backup/daily/job_lock.hpp"
#include "tools_files/backup/daily/last_run.hpp"
#include "tools_files/backup/window/restore_view.hpp"
#include "tools_files/backup/daily/schedule_rules.hpp"

namespace tools_files {
namespace {

constexpr const char* DESCRIPTION =
    "ينسخ فولدراتك المهمة لمكان تاني (هارد خارجي، فلاشة، فولدر جوجل درايف). بينسخ الجديد والمتعدّل بس، "
    "وماينسحش أي حاجة من النسخة.";

bool is_folder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(platform::fs_path(path), ec);
}

// The daily run starts elsewhere (cron in the home folder): a folder typed relative to
// where the window was started must be made whole first.
std::string absolute_folder(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(platform::fs_path(path), ec).lexically_normal();
    if (ec || path.empty())
        return path;
    if (!whole.has_filename() && whole.has_relative_path())
        whole = whole.parent_path();  // "usb/" as "usb"
    return platform::utf8_string(whole);
}

std::string counts_text(std::uint64_t copied, std::uint64_t size, std::uint64_t skipped, std::uint64_t failed)
{
    return "اتنسخ " + helpers::counted(copied, helpers::FILES) + " (" + helpers::human(static_cast<double>(size)) +
           ")\nملفات متغيرتش: " + std::to_string(skipped) + "\nملفات مقدرناش ننسخها: " + std::to_string(failed);
}

// Rows of jobs whose last run went wrong stand out in this tag's colour.
constexpr const char* WENT_WRONG_TAG = "went_wrong";
// How often the open window looks whether a daily run wrote the log.
constexpr int LOG_WATCH_MS = 3000;
// How much of the log the window had when it last opened: runs after it are news.
constexpr const char* LOG_SEEN_FILE = "backup_log_seen.json";

// What changes when a run writes the log: its size and time.
std::string log_stamp()
{
    std::error_code ec;
    const std::filesystem::path log = platform::fs_path(helpers::data_path(BACKUP_LOG));
    const auto size = std::filesystem::file_size(log, ec);
    const auto time = std::filesystem::last_write_time(log, ec);
    return ec ? "" : std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

// The result box names this many failed files and counts the rest.
constexpr size_t SHOWN_FAILURES = 20;

// Each failed file by its whole path, which the display keeps one left-to-right piece up to
// the two blanks before its cause.
std::string failures_text(const CopyResult& r, const std::string& source)
{
    if (r.failures.empty())
        return "";
    std::string text = "\nاللي ماتنسخش:";
    const size_t shown = std::min(r.failures.size(), SHOWN_FAILURES);
    for (size_t i = 0; i < shown; ++i)
        text += "\n• " + loggable(join_path(source, r.failures[i].path, platform::native_path_style)) + "  " +
                failure_cause(r.failures[i]);
    if (r.failed > shown)
        text += "\nو " + std::to_string(r.failed - shown) + " كمان";
    return text;
}

std::string progress_message(const CopyProgress& p)
{
    const std::string folder = p.folder();
    return "جاري النسخ...\n" + counts_text(p.copied, p.size, p.skipped, p.failed) +
           "\nدلوقتي في: " + (folder.empty() ? "أول الفولدر" : folder);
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
    const helpers::TaskButtons copy =
        helpers::task_buttons(actions, "انسخ دلوقتي", [this] { now(); }, [this] { stop(); });
    copy_button = &copy.start;
    stop_button = &copy.stop;
    helpers::button(actions, "اعمله تلقائي كل يوم الساعة", [this] { schedule(); })
        .pack({{"-side", "right"}, {"-padx", "16 4"}});
    actions.add<tk::ttk::Entry>({{"-textvariable", time->name()}, {"-width", 7}, {"-justify", "center"}})
        .pack({{"-side", "right"}});

    p.add<tk::ttk::Label>({{"-text", "النسخ التلقائي المتسجّل:"}}).pack({{"-anchor", "e"}, {"-pady", "10 0"}});
    tv = &helpers::table(
        p, {{"src", "الفولدر"}, {"dst", "بيتنسخ في"}, {"time", "الساعة"}, {"next", "المرة الجاية"}, {"last", "آخر مرة"}},
        5, {{"src", 220}, {"dst", 220}, {"time", 60}, {"next", 130}, {"last", 190}});
    tv->call({"tag", "configure", WENT_WRONG_TAG, "-foreground", std::string(theme::BAD)});
    tv->bind("<<TreeviewSelect>>", [this](const tk::Event&) { show_selected_run(); });
    tk::ttk::Frame& under_table = helpers::row(p);
    helpers::button(under_table, "الغي النسخ التلقائي المحدد", [this] { unschedule(); }).pack({{"-side", "right"}});
    helpers::button(under_table, "رجّع ملفات من النسخة", [this] { open_restore(); })
        .pack({{"-side", "right"}, {"-padx", "8 0"}});
    out = &helpers::result_box(p, 5);
    // Another pair of folders: what the box said was about the last one.
    for (tk::StringVar* folder : {src, dst})
        folder->on_write([this] {
            if (!running)
                helpers::set_text(*out, "");
        });
    refresh();
    tell_what_went_wrong();
    watch_log();
}

std::string FolderShelter::result_text(const CopyResult& r, const std::string& source, bool stopped)
{
    return (stopped ? "وقّفت النسخ قبل ما يخلص ✋ " : "خلصنا ✔ ") + counts_text(r.copied, r.size, r.skipped, r.failed) +
           "\nالنسخة في: " + r.target_root +
           (r.apart
                ? "\n(فيه نسخة لفولدر تاني بنفس الاسم في نفس المكان، فالفولدر ده اتنسخ في فولدر لوحده)"
                : "") +
           failures_text(r, source);
}

void FolderShelter::now()
{
    if (running)
        return;  // one copy at a time: the button is off meanwhile
    const std::string from = absolute_folder(src->get());
    const std::string to = absolute_folder(dst->get());
    if (!is_folder(from) || !is_folder(to)) {
        helpers::error_box(*out, "اختار الفولدرين");
        return;
    }
    if (inside_source(from, to, platform::native_path_style) || copy_root_is_source(from, to)) {
        helpers::error_box(*out, "مينفعش تنسخ الفولدر جوه نفسه");
        return;
    }
    // The daily run of the same two folders must not copy alongside, nor another user's run
    // of them: the copy holds the user's lock and the disk's until it ends, in the
    // background, whether or not the window is still there (a disk's lock that cannot be
    // made stops nothing, as in the daily run).
    auto locks = std::make_shared<std::array<platform::JobLock, 2>>(
        std::array<platform::JobLock, 2>{lock_job(from, to), lock_copy(from, to)});
    const auto taken = std::find_if(locks->begin(), locks->end(), [](const platform::JobLock& one) {
        return one.state() == platform::JobLock::State::taken;
    });
    if (taken != locks->end()) {
        const std::optional<std::time_t> since = taken->holder_start();
        tk::message_box(*out, {{"-icon", "info"},
                               {"-title", "استنى"},
                               {"-message", "النسخة دي شغالة دلوقتي" +
                                                (since ? " من " + minute_text(platform::local_time(*since)) : "") +
                                                "، من النسخ التلقائي أو من شباك تاني للبرنامج. استنى لما تخلص "
                                                "وبعدين جرّب تاني."}});
        return;
    }
    helpers::set_text(*out, "جاري النسخ...");
    auto progress = std::make_shared<CopyProgress>();
    running = progress;
    helpers::set_enabled(*copy_button, false);
    helpers::set_enabled(*stop_button, true);
    tk::Text& box = *out;
    helpers::run_bg<CopyResult>(
        box,
        [from, to, progress, locks]() mutable {
            const std::shared_ptr<std::array<platform::JobLock, 2>> held = std::move(locks);  // let go as the copy ends
            return tools_files::copy_tree(from, to, progress.get());
        },
        [this, &box, from, progress](helpers::BgResult<CopyResult> result) {
            running.reset();
            helpers::set_enabled(*copy_button, true);
            helpers::set_enabled(*stop_button, false);
            helpers::set_text(box, result.failed() ? "حصل خطأ: " + result.error
                                                   : result_text(*result.value, from, progress->stop));
        },
        [&box, progress] { helpers::set_text(box, progress_message(*progress)); });
}

void FolderShelter::stop()
{
    if (running)
        running->stop = true;
}

std::optional<Jobs> FolderShelter::jobs()
{
    LoadedJobs loaded = DailyJobs(platform::scheduler()).load(platform::local_time(std::time(nullptr)));
    if (!loaded.jobs)
        helpers::error_box(*out, loaded.message);
    else if (!loaded.message.empty())
        helpers::set_text(*out, loaded.message);
    return std::move(loaded.jobs);
}

void FolderShelter::open_restore()
{
    // The selected daily backup's folders, else the two typed above.
    std::string from = absolute_folder(src->get());
    std::string to = absolute_folder(dst->get());
    const std::vector<std::string> selected = tv->selection();
    if (const std::optional<Jobs> list = selected.empty() ? std::nullopt : read_jobs())
        for (const Jobs& job : *list)
            if (is_job(job) && job_text(job, "task") == selected.front()) {
                from = job_text(job, "src");
                to = job_text(job, "dst");
            }
    if (!is_folder(to) || !is_folder(join_path(to, copy_folder(from, to).name, platform::native_path_style))) {
        helpers::error_box(*out, "اختار نسخة تلقائية من الجدول، أو الفولدرين اللي اتنسخوا قبل كده، والديسك "
                                 "اللي عليه النسخة لازم يكون موصّل.");
        return;
    }
    RestoreView::open(*out, from, to);
}

void FolderShelter::show_selected_run()
{
    const std::vector<std::string> selected = tv->selection();
    if (selected.empty())
        return;
    const std::optional<Jobs> list = read_jobs();
    if (!list)
        return;
    for (const Jobs& job : *list) {
        if (!is_job(job) || job_text(job, "task") != selected.front())
            continue;
        const std::optional<LoggedRun> run = last_run(read_backup_log(), job_text(job, "src"), job_text(job, "dst"));
        helpers::set_text(*out, run ? "آخر مرة:\n" + run->line : "النسخة دي لسه ماشتغلتش ولا مرة.");
        return;
    }
}

void FolderShelter::schedule()
{
    const std::string from = absolute_folder(src->get());
    const std::string to = absolute_folder(dst->get());
    const std::string at = common::trim(time->get());
    if (!is_folder(from) || !is_folder(to)) {
        helpers::error_box(*out, "اختار الفولدرين");
        return;
    }
    if (!valid_time(at)) {
        helpers::error_box(*out, "اكتب الساعة كده: 21:00");
        return;
    }
    const JobsOutcome added =
        DailyJobs(platform::scheduler()).add(from, to, at, platform::local_time(std::time(nullptr)));
    if (!added.done) {
        helpers::error_box(*out, added.message);
        return;
    }
    refresh();
    helpers::info_box(*out, added.message);
}

void FolderShelter::unschedule()
{
    const std::vector<std::string> selected = tv->selection();
    if (selected.empty())
        return;
    const JobsOutcome removed =
        DailyJobs(platform::scheduler()).remove(selected.front(), platform::local_time(std::time(nullptr)));
    if (!removed.done) {
        helpers::error_box(*out, removed.message);
        return;
    }
    // What the box said was about the cancelled job.
    helpers::set_text(*out, removed.message);
    refresh();
}

void FolderShelter::refresh()
{
    const std::vector<std::string> selected = tv->selection();
    tv->clear();
    const std::optional<Jobs> list = jobs();
    if (!list)
        return;
    const std::string log = read_backup_log();
    const std::tm now = platform::local_time(std::time(nullptr));
    struct Row {
        std::map<std::string, std::string> values;
        std::string task;
        bool went_wrong = false;
    };
    std::vector<Row> rows;
    for (const Jobs& job : *list) {
        if (!is_job(job))
            continue;
        const std::string from = job_text(job, "src");
        const std::string to = job_text(job, "dst");
        const std::string at = job_text(job, "time");
        const std::optional<LoggedRun> run = last_run(log, from, to);
        rows.push_back({{{"src", from},
                         {"dst", to},
                         {"time", at},
                         {"next", valid_time(at) ? next_run_text(at, now) : ""},
                         {"last", run ? last_run_text(*run) : ""}},
                        job_text(job, "task"),
                        run && went_wrong(*run)});
    }
    // A job that needs the person's eye comes first, where it is seen without scrolling.
    std::stable_partition(rows.begin(), rows.end(), [](const Row& row) { return row.went_wrong; });
    for (const Row& row : rows) {
        try {
            helpers::tv_insert(*tv, row.values, row.task,
                               row.went_wrong ? std::vector<std::string>{WENT_WRONG_TAG} : std::vector<std::string>{});
        } catch (const tk::Error&) {
            // A second job of the same task name: the table shows the first.
        }
    }
    if (!selected.empty() && tv->call({"exists", selected.front()}) == "1")
        tv->selection_set(selected.front());
}

void FolderShelter::watch_log()
{
    // The daily runs write the log while the window is open: the table follows it.
    auto seen = std::make_shared<std::string>(log_stamp());
    tk::poll_until(*tv, LOG_WATCH_MS, LOG_WATCH_MS, -1, [this, seen] {
        if (std::string stamp = log_stamp(); stamp != *seen) {
            *seen = std::move(stamp);
            refresh();
        }
        return false;
    });
}

void FolderShelter::tell_what_went_wrong()
{
    const std::string log = read_backup_log();
    const nlohmann::json seen = helpers::load_json(LOG_SEEN_FILE, nlohmann::json::object());
    const std::optional<Jobs> list = read_jobs();
    try {
        helpers::save_json(LOG_SEEN_FILE, nlohmann::json{{"bytes", log.size()}});
    } catch (const std::exception&) {
        // Not remembered: the same news is told again at the next opening, which is no harm.
    }
    // The first opening has nothing to compare with; a shorter log is another log.
    if (!seen.contains("bytes") || !seen["bytes"].is_number_unsigned() || !list)
        return;
    const size_t from = seen["bytes"].get<size_t>();
    if (from >= log.size())
        return;
    const std::string news = log.substr(from);
    std::string told;
    for (const Jobs& job : *list) {
        if (!is_job(job))
            continue;
        const std::optional<LoggedRun> run = last_run(news, job_text(job, "src"), job_text(job, "dst"));
        if (run && went_wrong(*run))
            told += "\n• " + run->line;
    }
    if (told.empty())
        return;
    const std::string failures = helpers::data_path(BACKUP_FAILURES);
    helpers::error_box(*out, "النسخ التلقائي ماخلصش زي ما كان لازم من آخر مرة فتحت البرنامج:" + told +
                                 (std::filesystem::exists(platform::fs_path(failures))
                                      ? "\n\nأسماء الملفات اللي ماتنسختش وسببها في:\n" + failures
                                      : ""));
}

}  // namespace tools_files
