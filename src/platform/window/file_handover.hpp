#pragma once
// Files chosen together in the file manager reach one window. Windows' Explorer starts a
// program once for each chosen file: the first start opens the window, and the later ones
// hand their files to it and end. Linux's file managers start the program once with all
// of them (%F in its desktop entry), so there nothing is handed over.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// Hands `files` to the window of program `id` that an earlier start with files opened,
/// and brings it to the front; false when there is none (this start is the first, or the
/// first ended), and this process opens the window itself.
bool hand_over_files(const std::string& id, const std::vector<std::string>& files);

/// While it lives, the files that later starts of program `id` hand over go to `receive`,
/// on the thread that made it, from its event loop. `receive` throws nothing, and gives
/// false when it could not take them: that start then opens a window of its own.
class FileReceiver {
public:
    FileReceiver(const std::string& id, std::function<bool(const std::vector<std::string>&)> receive);
    ~FileReceiver();
    FileReceiver(const FileReceiver&) = delete;
    FileReceiver& operator=(const FileReceiver&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
