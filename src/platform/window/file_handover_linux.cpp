#include "platform/window/file_handover.hpp"

namespace platform {

// The desktop entry's %F gives one start all the chosen files: no later start has any to
// hand over, and none listens for them.

bool hand_over_files(const std::string&, const std::vector<std::string>&)
{
    return false;
}

struct FileReceiver::State {};

FileReceiver::FileReceiver(const std::string&, std::function<bool(const std::vector<std::string>&)>) {}
FileReceiver::~FileReceiver() = default;

}  // namespace platform
