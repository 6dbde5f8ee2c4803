#pragma once
// A program's window kept in a part of its own, loaded only when the window is wanted:
// the daily window-less run then maps none of the toolkit's, display's or network's
// libraries and starts in a fraction of the time.

#include <string>

#include "platform/loadable.hpp"

/// Every window part offers its main under this name.
#define WINDOW_PART_MAIN PLATFORM_PART_EXPORT int quillnest_window_main(int argc, char** argv)

namespace standalone {

inline constexpr const char* WINDOW_PART_MAIN_NAME = "quillnest_window_main";

/// Loads window part `name` (beside the executable; lib/quillnest once installed) and
/// hands it the command line. Gives its exit status, or 1 with the reason on stderr when
/// the part cannot be loaded.
int run_window_part(const std::string& name, int argc, char** argv);

}  // namespace standalone
