#pragma once
// The automatic backup tool.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools_files/backup/copy/copy_tree.hpp"
#include "tools_files/backup/daily/job_list.hpp"
#include "tools_files/category.hpp"

// The page's widgets; only the page's own file needs their definitions.
namespace tk {
class Widget;
class StringVar;
class Text;
}  // namespace tk
namespace helpers {
class KeyedTreeview;
}

namespace tools_files {

struct FolderShelter {
    static constexpr std::string_view id = "FolderShelter";
    static constexpr std::string_view name = "النسخ الاحتياطي التلقائي";
    static constexpr std::string_view category = CAT;
    /// The daily tasks' names begin with this.
    static constexpr std::string_view TASK_PREFIX = "Quillnest Backup";

    /// The tool's page, built into the window's content frame.
    void build(tk::Widget& parent);
    /// Copies the two folders at once, in the background.
    void now();
    /// Registers a daily backup of the two folders at the typed time.
    void schedule();
    /// Cancels the daily backup selected in the table.
    void unschedule();
    /// Fills the table from the job list: each job's next run and last run, the jobs whose
    /// last run went wrong first and in the warning colour; the selection stays.
    void refresh();
    /// Refreshes the table whenever a run writes the log, while the page is there.
    void watch_log();
    /// Tells, in an error box, of each job whose daily run went wrong since the window last
    /// opened, and where the failed files are named.
    void tell_what_went_wrong();
    /// Stops the copy that runs, after the file in hand.
    void stop();
    /// The job list; when it cannot be read, it is kept aside, rebuilt from the system's
    /// tasks and the person told. Nothing when even that failed (the error was shown).
    std::optional<Jobs> jobs();
    /// Opens the restore view of the selected job's backup, or of the two folders typed.
    void open_restore();
    /// Shows the last run of the selected job in full.
    void show_selected_run();
    /// What the result box says after a copy of `source`, `stopped` or not: the counts,
    /// the copy's folder, and the first failed files with their causes.
    static std::string result_text(const CopyResult& result, const std::string& source, bool stopped);

    tk::StringVar* src = nullptr;
    tk::StringVar* dst = nullptr;
    tk::StringVar* time = nullptr;
    helpers::KeyedTreeview* tv = nullptr;
    tk::Text* out = nullptr;
    tk::Widget* copy_button = nullptr;
    tk::Widget* stop_button = nullptr;
    /// The counts of the copy that runs now, none when no copy runs.
    std::shared_ptr<CopyProgress> running;

    static CopyResult copy_tree(const std::string& src, const std::string& dst)
    {
        return tools_files::copy_tree(src, dst);
    }

    /// The scheduled run: `args`, the words after "--backup", are a command of
    /// daily_command_line.hpp. A copy appends the log line and gives the exit status: 0 done,
    /// or left to another run of the same folders that still runs (logged), 1 the disk or the
    /// source folder was not there (logged) or the copy or the log could not be written;
    /// 2 for a command line of fewer than two folders or with an unknown option.
    static int headless(const std::vector<std::string>& args);
};

}  // namespace tools_files
