#pragma once

#include <string>

namespace common {

/// Opens `url` in the default browser when it begins with "https://"; anything else is
/// ignored silently.
void open_url(const std::string& url);

}  // namespace common
