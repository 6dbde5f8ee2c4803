/*
 * Drives a window with two linked tables: the entries of one backup folder, and the versions of
 * the file selected there. Every move between folders goes through `show`, which alone changes
 * `folder_` and refills the tables; the row ids it writes carry the kind and name that the
 * handlers read back. Restores and removals run through `helpers::run_bg` on copies of the backup
 * and folder, and their last step puts the outcome into the window. `stop_` ties these jobs
 * together: it is set while one of them runs, which bars a second, and it carries the request to
 * stop.
 */
#include "tools_files/backup/window/restore_view.hpp"

#include <ctime>
#include <vector>

#include "common/system_errors.hpp"
#include "helpers/counts.hpp"
#include "helpers/window/form.hpp"
#include "helpers/numbers.hpp"
#include "helpers/window/run_bg.hpp"
#include "helpers/window/system.hpp"
#include "platform/window/bidi.hpp"
#include "platform/local_time.hpp"
#include "tk/classic.hpp"
#include "tk/themed.hpp"
#include "tk/window_commands.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/versions/versions.hpp"

namespace tools_files {
namespace {

// Row ids of the entries' table: a folder's or a file's name behind its mark.
constexpr const char* FOLDER_ROW = "d:";
constexpr const char* FILE_ROW = "f:";
// The version row of the copy itself (run folders are named by their time).
constexpr const char* COPY_ROW = "copy";
// Beside the time of a run whose clock was behind an earlier run's, which it is listed after.
constexpr const char* CLOCK_BEHIND = " (ساعة الجهاز كانت متأخرة)";
// The width the folders' lines wrap at, in pixels: wrapped lines keep each path whole.
constexpr int WIDTH = 660;

// Gives the first selected row's id, or an empty string when nothing is selected. The callers need
// no separate check for that, since an empty string begins with neither row mark.
std::string selected_row(helpers::KeyedTreeview& table)
{
    const std::vector<std::string> rows = table.selection();
    return rows.empty() ? "" : rows.front();
}

// "2026-12-15 03-40-12" as a person reads a time: "2026-12-15 03:40", the time its
// run's clock said.
std::string run_time_text(const std::string& run)
{
    // The first 16 characters end at the minutes: "2026-12-15 03-40-12" gives "2026-12-15 03-40",
    // and position 13 is the dash between hour and minute.
    const std::string_view clock = run_folder_clock(run);
    std::string text(clock.substr(0, 16));
    // A shorter clock text is shown as it is, since position 13 might lie outside it.
    if (text.size() == 16)
        text[13] = ':';
    // A run whose folder name begins with its clock is shown plainly. Where the two differ, the
    // name is not the time the clock said, so the mark is added.
    return clock == std::string_view(run).substr(0, clock.size()) ? text : text + CLOCK_BEHIND;
}

std::string outcome_text(const RestoreOutcome& outcome, const std::string& name)
{
    switch (outcome.result) {
    case Restored::done:
        return "رجّعت " + name + " لمكانه ✔ (ولو كان فيه ملف تاني مكانه، اتحفظ في النسخ القديمة)";
    case Restored::already_there:
        return "النسخة دي هي نفسها اللي في الفولدر الأصلي، فماعملتش حاجة.";
    // Leaves the switch for the return below, so a failure gets the text with its cause.
    case Restored::failed:
        break;
    }
    return "معرفتش أرجّع " + name + ": " + common::cause_text(outcome.error);
}

std::tm now()
{
    return platform::local_time(std::time(nullptr));
}

}  // namespace

// The local `shared_ptr` ends with this call, so the returned reference relies on the one handed
// to `top.keep`. The button and table handlers hold a bare `this` and rely on it too.
RestoreView& RestoreView::open(tk::Widget& owner, const std::string& src, const std::string& dst)
{
    tk::Interp& interp = owner.interp();
    tk::Toplevel& top = owner.root().add<tk::Toplevel>();
    tk::wm_title(interp, top.path(), "رجّع ملفات من النسخة");
    tk::wm_transient(interp, top.path(), owner.root().path());
    auto view = std::make_shared<RestoreView>(src, dst);
    top.keep(view);
    view->window = &top;
    tk::ttk::Frame& frame = top.add<tk::ttk::Frame>({{"-padding", 16}});
    frame.pack({{"-fill", "both"}, {"-expand", 1}});
    // `build` has to come first: `show` fills the tables and the label it makes, and
    // `measure_versions` writes into its `space` label.
    view->build(frame);
    view->show({});
    view->measure_versions();
    tk::focus_force(interp, view->entries->path());
    return *view;
}

void RestoreView::build(tk::Widget& p)
{
    p.add<tk::ttk::Label>({{"-text", "الفولدر: " + backup_.source() +
                                         "\nالنسخة في: " + backup_.destination()},
                           {"-justify", "right"}, {"-wraplength", WIDTH}})
        .pack({{"-anchor", "e"}});
    tk::ttk::Frame& where = helpers::row(p);
    helpers::button(where, "فولدر لفوق", [this] { up(); }).pack({{"-side", "left"}});
    // Wraps at 660 - 200 = 460 pixels, which leaves room for the button on the same row.
    where_ = &where.add<tk::ttk::Label>({{"-wraplength", WIDTH - 200}});
    where_->pack({{"-side", "right"}});

    entries = &helpers::table(p, {{"name", "الاسم"}, {"kind", "النوع"}}, 10, {{"name", 420}, {"kind", 80}});
    // Fires for selections made by code as well, so when `show` selects a first row that is a
    // file, its versions appear without a further call.
    entries->bind("<<TreeviewSelect>>", [this](const tk::Event&) {
        const std::string row = selected_row(*entries);
        // Both row marks are two characters long, so `substr(2)` gives back the bare name:
        // "f:a.txt" becomes "a.txt". A mark of another length would break each place that cuts it
        // this way.
        if (row.rfind(FILE_ROW, 0) == 0)
            show_versions(row.substr(2));
    });
    entries->bind("<Double-1>", [this](const tk::Event&) { open_selected(); });
    entries->bind("<Return>", [this](const tk::Event&) { open_selected(); });
    entries->bind("<BackSpace>", [this](const tk::Event&) { up(); });

    p.add<tk::ttk::Label>({{"-text", "نسخ الملف المحدد:"}}).pack({{"-anchor", "e"}, {"-pady", "8 0"}});
    versions = &helpers::table(p, {{"when", "النسخة"}, {"size", "الحجم"}}, 5, {{"when", 300}, {"size", 120}});
    versions->bind("<Return>", [this](const tk::Event&) { restore_selected(); });
    versions->bind("<Double-1>", [this](const tk::Event&) { restore_selected(); });

    tk::ttk::Frame& actions = helpers::row(p);
    restore_button = &helpers::button(actions, "رجّع النسخة دي", [this] { restore_selected(); }, true);
    restore_button->pack({{"-side", "right"}});
    deleted_button = &helpers::button(actions, "رجّع الملفات اللي اتمسحت من الفولدر ده", [this] { restore_deleted(); });
    deleted_button->pack({{"-side", "right"}, {"-padx", "8 0"}});
    stop_button = &helpers::button(actions, "وقّف", [this] { stop(); });
    stop_button->pack({{"-side", "right"}, {"-padx", "8 0"}});
    // No job runs when the window opens; `set_busy` turns this button on for the length of one.
    helpers::set_enabled(*stop_button, false);
    out = &helpers::result_box(p, 4);
    tk::ttk::Frame& versions_row = helpers::row(p);
    remove_button = &helpers::button(versions_row, "امسح أقدم النسخ القديمة", [this] { remove_oldest(); });
    remove_button->pack({{"-side", "left"}});
    space = &versions_row.add<tk::ttk::Label>({{"-text", "بحسب مساحة النسخ القديمة..."}});
    space->pack({{"-side", "right"}});
}

// Leaves `stop_` alone, so it can run beside a restore. The job works on its own copy of
// `backup_`, and the label is touched only once the size or the error is in.
void RestoreView::measure_versions()
{
    helpers::run_bg<std::uint64_t>(
        *space, [backup = backup_] { return backup.versions_size(); },
        [this](helpers::BgResult<std::uint64_t> size) {
            space->configure({{"-text", size.failed() ? "معرفتش أحسب مساحة النسخ القديمة: " + size.error
                                                      : "النسخ القديمة واخدة " +
                                                            helpers::human(static_cast<double>(*size.value)) +
                                                            " على ديسك النسخة"}});
        });
}

void RestoreView::remove_oldest()
{
    // `stop_` is tested first, so no question is put while another job runs.
    if (stop_ || !helpers::ask(*out, "امسح أقدم النسخ",
                                "هتتمسح أقدم النسخ القديمة اللي ليها نسخة أحدث بس، وآخر نسخة قديمة من كل ملف هتفضل. "
                                "اللي هيتمسح مش هيرجع تاني. تمسح؟"))
        return;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    set_busy(true);
    helpers::set_text(*out, "جاري المسح...");
    helpers::run_bg<std::uint64_t>(
        *out, [backup = backup_] { return backup.remove_oldest_versions(); },
        [this](helpers::BgResult<std::uint64_t> freed) {
            // Cleared before the result is looked at, so a failed job also gives the buttons back.
            stop_.reset();
            set_busy(false);
            if (freed.failed())
                helpers::set_text(*out, "حصل خطأ: " + freed.error);
            else if (*freed.value == 0)
                helpers::set_text(*out, "كل نسخة قديمة فاضلة هي آخر نسخة من ملفها، فماتمسحش حاجة.");
            else
                helpers::set_text(*out, "اتمسح " + helpers::human(static_cast<double>(*freed.value)) +
                                            " من أقدم النسخ القديمة ✔");
            // The size and the listing are renewed after a failure too, so the window follows what
            // is on the disk.
            measure_versions();
            show(folder_);
        });
}

void RestoreView::show(const BackupPath& folder)
{
    folder_ = folder;
    std::string shown = backup_.copy_name();
    // With a copy named "Docs" and `folder_` holding "2024" and "tax", the label ends in
    // Docs/2024/tax, with the platform's own separator.
    for (const std::string& name : folder_)
        shown = join_path(shown, name, platform::native_path_style);
    where_->configure({{"-text", "إنت في: " + shown}});
    entries->clear();
    versions->clear();
    const BackupListing listing = backup_.list(folder_);
    for (const std::string& name : listing.folders)
        helpers::tv_insert(*entries, {{"name", name}, {"kind", "فولدر"}}, FOLDER_ROW + name);
    for (const std::string& name : listing.files)
        helpers::tv_insert(*entries, {{"name", name}, {"kind", "ملف"}}, FILE_ROW + name);
    // Folders went in first, so the first row is a folder if there is one. An empty folder selects
    // nothing and leaves the versions table empty.
    if (const std::vector<std::string> rows = entries->get_children();
        !rows.empty()) {
        entries->selection_set(rows.front());
        // The selection marks the row; the focus item is where the arrow keys start from.
        entries->focus(rows.front());
    }
}

void RestoreView::open_selected()
{
    const std::string row = selected_row(*entries);
    if (row.rfind(FOLDER_ROW, 0) == 0) {
        // Extends a copy of the path and lets `show` store it, so `folder_` and the tables change
        // together.
        BackupPath inside = folder_;
        inside.push_back(row.substr(2));
        show(inside);
    } else if (row.rfind(FILE_ROW, 0) == 0) {
        show_versions(row.substr(2));
        // Moves the keyboard to the versions, where the first row is already selected, so a second
        // Enter restores it.
        tk::focus_set(entries->interp(), versions->path());
    }
}

void RestoreView::up()
{
    // An empty path is the copy's root, which has nothing above it to show.
    if (folder_.empty())
        return;
    BackupPath above = folder_;
    above.pop_back();
    show(above);
}

// An empty `run` stands for the copy itself. It gets the id `COPY_ROW` because an empty id would
// read as "nothing selected" in `selected_row`; `restore_selected` turns it back into an empty
// run.
void RestoreView::show_versions(const std::string& file)
{
    versions->clear();
    for (const FileVersion& version : backup_.versions(folder_, file))
        helpers::tv_insert(*versions,
                           {{"when", version.run.empty() ? "اللي في النسخة دلوقتي" : run_time_text(version.run)},
                            {"size", helpers::human(static_cast<double>(version.size))}},
                           version.run.empty() ? COPY_ROW : version.run);
    if (const std::vector<std::string> rows = versions->get_children();
        !rows.empty()) {
        versions->selection_set(rows.front());
        versions->focus(rows.front());
    }
}

// Covers the buttons only. Enter and double click in the versions table still reach
// `restore_selected`, so the actions test `stop_` themselves.
void RestoreView::set_busy(bool busy)
{
    for (tk::Widget* action : {restore_button, deleted_button, remove_button})
        helpers::set_enabled(*action, !busy);
    helpers::set_enabled(*stop_button, busy);
}

void RestoreView::restore_selected()
{
    const std::string file = selected_row(*entries);
    const std::string version = selected_row(*versions);
    // During a job this returns silently, so the hint does not overwrite the job's own text.
    if (stop_ || file.rfind(FILE_ROW, 0) != 0 || version.empty()) {
        if (!stop_)
            helpers::set_text(*out, "اختار ملف ونسخة منه الأول.");
        return;
    }
    const std::string name = file.substr(2);
    const std::string run = version == COPY_ROW ? "" : version;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    set_busy(true);
    helpers::set_text(*out, "جاري الاسترجاع...");
    helpers::run_bg<RestoreOutcome>(
        *out,
        [backup = backup_, folder = folder_, name, run] {
            // Made inside the job, so `now()` gives the time the job began its work.
            RunVersions kept = backup.restore_versions(now());
            return backup.restore(folder, name, run, kept);
        },
        [this, name](helpers::BgResult<RestoreOutcome> result) {
            stop_.reset();
            set_busy(false);
            helpers::set_text(*out, result.failed() ? "حصل خطأ: " + result.error : outcome_text(*result.value, name));
            show_versions(name);
        });
}

void RestoreView::restore_deleted()
{
    if (stop_)
        return;
    const std::vector<std::string> gone = backup_.deleted_files(folder_);
    if (gone.empty()) {
        helpers::set_text(*out, "مفيش ملفات في الفولدر ده اتمسحت من الفولدر الأصلي.");
        return;
    }
    // The job and its last step hold this flag themselves, so `*stop` can still be read after
    // `stop_` is reset.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<size_t>>(0);
    stop_ = stop;
    set_busy(true);
    struct Summary {
        size_t restored = 0;
        std::string failures;
    };
    const size_t total = gone.size();
    // Reads the counter anew at each call. It gives the first text here and is also handed to
    // `run_bg` for the texts while the job runs.
    const auto progress_text = [done, total] {
        return "جاري الاسترجاع... " + std::to_string(done->load()) + " من " + std::to_string(total);
    };
    helpers::set_text(*out, progress_text());
    helpers::run_bg<Summary>(
        *out,
        [backup = backup_, folder = folder_, gone, stop, done] {
            Summary summary;
            // One `RunVersions` serves the whole loop, so every file of this restore goes under
            // the same run.
            RunVersions kept = backup.restore_versions(now());
            for (const std::string& name : gone) {
                // Looked at between files only, so a file already begun is finished.
                if (*stop)
                    break;
                const RestoreOutcome outcome = backup.restore(folder, name, "", kept);
                // A failure is noted and the loop goes on. With five files and one failure, the
                // progress reaches 5 while the closing line counts 4 of 5 and lists the one that
                // failed.
                if (outcome.result == Restored::failed)
                    summary.failures += "\n• " + outcome_text(outcome, name);
                else
                    ++summary.restored;
                ++*done;
            }
            return summary;
        },
        [this, stop, total](helpers::BgResult<Summary> result) {
            stop_.reset();
            set_busy(false);
            if (result.failed()) {
                helpers::set_text(*out, "حصل خطأ: " + result.error);
                return;
            }
            helpers::set_text(*out, std::string(*stop ? "وقّفت الاسترجاع ✋ " : "خلصنا ✔ ") + "رجّعت " +
                                        helpers::counted(result.value->restored, helpers::FILES) + " من " +
                                        std::to_string(total) + result.value->failures);
        },
        [this, progress_text] { helpers::set_text(*out, progress_text()); });
}

void RestoreView::stop()
{
    // `stop_` is null when no job runs, and then there is nothing to signal.
    if (stop_)
        *stop_ = true;
}

}  // namespace tools_files
