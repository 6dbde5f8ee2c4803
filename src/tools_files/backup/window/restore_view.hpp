#pragma once
// The backup page's restore view: a window that browses one backup folder by folder, its
// copy and its earlier versions together, shows every version of a file with its date
// and size, and puts one back in its place in the source, or every file the source's
// folder no longer has. Usable from the keyboard: Enter opens a folder or restores the
// version in hand, Backspace goes up a folder.

#include <atomic>
#include <memory>
#include <string>

#include "tools_files/backup/versions/restore.hpp"

namespace tk {
class Widget;
class Text;
}  // namespace tk
namespace helpers {
class KeyedTreeview;
}

namespace tools_files {

class RestoreView {
public:
    /// Opens the view of the backup of `src` made in `dst`, over the window of `owner`.
    static RestoreView& open(tk::Widget& owner, const std::string& src, const std::string& dst);

    RestoreView(std::string src, std::string dst) : backup_(std::move(src), std::move(dst)) {}

    /// Shows the folder at `folder` below the copy's root.
    void show(const BackupPath& folder);
    /// Opens the selected folder, or shows the versions of the selected file.
    void open_selected();
    /// Shows the folder above.
    void up();
    /// Puts the selected version of the selected file back in the source, in the background.
    void restore_selected();
    /// Puts back every file of this folder that the source no longer has, in the background.
    void restore_deleted();
    /// Ends a restore of many files after the file in hand.
    void stop();
    /// Measures, in the background, what the versions take, and shows it.
    void measure_versions();
    /// Asks, then removes the oldest versions that a later one stands for, in the background.
    void remove_oldest();

    tk::Widget* window = nullptr;
    helpers::KeyedTreeview* entries = nullptr;
    helpers::KeyedTreeview* versions = nullptr;
    tk::Text* out = nullptr;
    tk::Widget* restore_button = nullptr;
    tk::Widget* deleted_button = nullptr;
    tk::Widget* stop_button = nullptr;
    tk::Widget* space = nullptr;
    tk::Widget* remove_button = nullptr;

private:
    void build(tk::Widget& frame);
    void show_versions(const std::string& file);
    void set_busy(bool busy);

    BackupView backup_;
    BackupPath folder_;
    std::string where_text_;
    tk::Widget* where_ = nullptr;
    std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace tools_files
