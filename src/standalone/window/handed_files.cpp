#include "standalone/window/handed_files.hpp"

#include <algorithm>

namespace standalone {

const std::vector<std::string>& HandedFiles::add(const std::vector<std::string>& more, Clock::time_point at)
{
    if (at - last_ > TOGETHER)
        files_.clear();
    last_ = at;
    for (const std::string& file : more)
        if (std::find(files_.begin(), files_.end(), file) == files_.end())
            files_.push_back(file);
    return files_;
}

}  // namespace standalone
