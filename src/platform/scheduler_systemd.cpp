/*
 * Keeps each daily task as a pair of systemd user units, a .service with the command and a .timer
 * with the time, both named by the escaped task name. Creating writes the files, reloads the
 * manager and enables the timer, in that order, and deletes the pair when a step fails. Removing
 * disables the timer, deletes the files and reloads. Listing asks the manager nothing: it reads
 * the unit files back, so it shows what is on disk.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/process.hpp"
#include "platform/scheduler_linux.hpp"
#include "platform/text/systemd_units.hpp"
#include "platform/whole_file.hpp"

namespace platform {
namespace {

// The systemctl program: a setting, so tests can put a stand-in in its place.
std::string systemctl_program()
{
    const char* setting = std::getenv("QUILLNEST_SYSTEMCTL");
    return setting && *setting ? setting : "systemctl";
}

ScheduleResult systemctl(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"--user"};
    words.insert(words.end(), args.begin(), args.end());
    const ProcessResult r = run_captured(systemctl_program(), words);
    // Folds a negative exit code into 1 and keeps the others, so -1 becomes 1 and 5 stays 5.
    return {r.exit_code == 0 ? 0 : (r.exit_code > 0 ? r.exit_code : 1), r.out, r.err};
}

// Where the user's own units live: $XDG_CONFIG_HOME/systemd/user, else ~/.config/systemd/user.
std::string unit_folder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is passed over, as the XDG rules count only absolute paths as valid.
    if (config && config[0] == '/')
        return std::string(config) + "/systemd/user";
    const char* home = std::getenv("HOME");
    std::string folder = home && *home ? home : "";
    // Without HOME, the folder comes from the user's entry in the password database.
    if (folder.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            folder = pw->pw_dir;
    return folder + "/.config/systemd/user";
}

std::string read_text(const std::string& path)
{
    // A file that cannot be opened gives an empty text, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::string& path, const std::string& text)
{
    WholeFile file(path);
    file.write(text.data(), text.size());
    file.commit();
}

class SystemdScheduler : public DailyScheduler {
public:
    ScheduleResult create(const std::string& name, const std::string& hhmm, const std::string& program,
                          const std::vector<std::string>& args) override
    {
        std::vector<std::string> words{program};
        words.insert(words.end(), args.begin(), args.end());
        const std::string folder = unit_folder();
        const std::string base = folder + "/" + unit_name_escape(name);
        // Asked before writing, since afterwards the timer file would be there in either case.
        const bool replacing = std::filesystem::exists(base + ".timer");
        try {
            std::filesystem::create_directories(folder);
            write_text(base + ".service", service_unit(name, words));
            write_text(base + ".timer", timer_unit(name, hhmm));
        } catch (const std::exception& e) {
            forget(base);
            return {1, "", "ماقدرتش أكتب ملف الجدول في " + folder + " (" + e.what() + ")"};
        }
        // The manager sees new or changed unit files only after a reload, so enabling has to
        // follow it.
        ScheduleResult r = systemctl({"daemon-reload"});
        if (r.exit_code == 0)
            r = systemctl({"enable", "--now", unit_name_escape(name) + ".timer"});
        // A timer already running keeps its old time until started again.
        if (r.exit_code == 0 && replacing)
            r = systemctl({"restart", unit_name_escape(name) + ".timer"});
        if (r.exit_code != 0) {
            // A task the manager would not take leaves nothing behind.
            systemctl({"disable", "--now", unit_name_escape(name) + ".timer"});
            // The results of this clean-up are dropped, so the caller gets the failure that led to
            // it.
            forget(base);
            systemctl({"daemon-reload"});
        }
        return r;
    }

    ScheduleResult remove(const std::string& name) override
    {
        const std::string base = unit_folder() + "/" + unit_name_escape(name);
        // With neither file there is nothing to remove, and the default result, exit code 0,
        // reports success; one leftover file is enough to go on.
        if (!std::filesystem::exists(base + ".timer") && !std::filesystem::exists(base + ".service"))
            return {};
        // Disabling relies on the unit file, so it comes before the deletion; when it fails, both
        // files stay for another try.
        ScheduleResult r = systemctl({"disable", "--now", unit_name_escape(name) + ".timer"});
        if (r.exit_code != 0)
            return r;
        // Separate errors let the second deletion run even if the first fails; when both fail, the
        // message names the timer.
        std::error_code timer_error, service_error;
        std::filesystem::remove(base + ".timer", timer_error);
        std::filesystem::remove(base + ".service", service_error);
        if (timer_error || service_error) {
            const bool timer_failed = static_cast<bool>(timer_error);
            return {1, "", "ماقدرتش أمسح " + base + (timer_failed ? ".timer" : ".service") + " (" +
                               (timer_failed ? timer_error : service_error).message() + ")"};
        }
        return systemctl({"daemon-reload"});
    }

    std::vector<ScheduledTask> list(const std::string& prefix) override
    {
        std::vector<ScheduledTask> tasks;
        std::error_code error;
        // With an error code passed, a missing folder gives an empty range instead of an
        // exception, hence no tasks.
        for (const auto& entry : std::filesystem::directory_iterator(unit_folder(), error)) {
            const std::filesystem::path path = entry.path();
            if (path.extension() != ".timer")
                continue;
            const std::optional<std::string> name = unit_name_unescape(path.stem().string());
            if (!name || !name->starts_with(prefix))
                continue;
            std::filesystem::path service = path;
            service.replace_extension(".service");
            const std::optional<std::vector<std::string>> words = service_words(read_text(service.string()));
            if (!words)
                continue;
            // A time that cannot be read still leaves the task listed, with an empty time; the
            // first word, the program, is left out.
            tasks.push_back({*name, timer_time(read_text(path.string())).value_or(""),
                             {words->begin() + 1, words->end()}});
        }
        return tasks;
    }

    std::string refusal_heading() const override { return "النظام رفض يعمل الجدول:\n"; }

    bool runs_tasks() const override { return true; }

private:
    static void forget(const std::string& base)
    {
        std::error_code ignored;
        std::filesystem::remove(base + ".timer", ignored);
        std::filesystem::remove(base + ".service", ignored);
    }
};

}  // namespace

// Runs systemctl anew on each call, for at most ten seconds, and wants the expected text as well
// as exit code 0.
bool user_manager_answers()
{
    const ProcessResult r =
        run_captured(systemctl_program(), {"--user", "show", "--property=Version"}, "", std::chrono::seconds(10));
    return r.exit_code == 0 && r.out.starts_with("Version=");
}

DailyScheduler& systemd_scheduler()
{
    static SystemdScheduler systemd;
    return systemd;
}

}  // namespace platform
