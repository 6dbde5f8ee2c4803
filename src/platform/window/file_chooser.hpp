#pragma once
// The desktop's own file and folder chooser, where the system has one beside the toolkit's.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// One entry of a chooser's type list.
struct FileFilter {
    std::string name;                   ///< what the person reads, such as "PDF"
    std::vector<std::string> patterns;  ///< glob patterns, such as "*.pdf"
};

enum class ChooserKind { open_file, save_file, folder };

struct ChooserRequest {
    ChooserKind kind = ChooserKind::open_file;
    std::string title;
    bool multiple = false;  ///< several files may be chosen at once (open_file only)
    std::vector<FileFilter> filters;
    std::string folder;       ///< where the chooser starts; "" leaves it to the chooser
    std::string file_name;    ///< the name offered when saving
    std::uintptr_t parent = 0;  ///< the window-system id of the window it belongs to; 0 for none
};

struct ChooserAnswer {
    bool shown = false;              ///< false: no desktop chooser could be shown
    std::vector<std::string> paths;  ///< what the person chose; empty when cancelled
};

/// Shows the desktop's chooser for `request` and waits for the person's answer: blocks,
/// so it is called off the UI thread. Linux: the XDG desktop portal, else a GTK chooser
/// program; Windows: none, the toolkit's dialogs are the system's own there.
ChooserAnswer choose_with_desktop(const ChooserRequest& request);

}  // namespace platform
