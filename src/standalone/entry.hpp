#pragma once
// main of a program with a window-less run. Its daily run reads none of the widget layer;
// main_of, for the window, is in window_entry.hpp.

#include <algorithm>
#include <string>
#include <vector>

#include "common/shell_startup.hpp"
#include "platform/app_paths.hpp"
#include "standalone/mode.hpp"
#include "standalone/window_part.hpp"

namespace standalone {

/// Runs `start`, the shell's start-up; false when it failed, after the reason went to
/// `tell`, or to stderr when there is no `tell`.
bool started_up(void (*start)(), void (*tell)(const std::string& message) = nullptr);

/// Makes the folder that `args` (HEADLESS_OPTION and the words after it) name with
/// DATA_FOLDER_OPTION this run's per-user folder; without one it stays the default.
void use_data_folder_option(const std::vector<std::string>& args);

/// main of a program with a window-less run: that run happens in the program itself,
/// which needs none of the window's libraries; every other mode runs in the window part
/// "{id}-window", whose own main is main_of<T>.
template <HasHeadless T>
int main_with_window_part(int argc, char** argv)
{
    const std::vector<std::string> args = platform::command_line_args(argc, argv);
    if (choose_mode<T>(args) != Mode::Headless)
        return run_window_part(std::string(T::id) + "-window", argc, argv);
    use_data_folder_option(args);
    // An unusable data folder must not cost the backup itself: the run copies, then
    // reports that its log line could not be written.
    const bool ready = started_up(common::start_up_without_window);
    const int status = T::headless(std::vector<std::string>(args.begin() + 1, args.end()));
    return ready ? status : std::max(status, 1);
}

}  // namespace standalone
