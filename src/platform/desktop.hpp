#pragma once
// The desktop's default programs, and the process's scaling.

#include <string>

namespace platform {

/// Hands `url` to the default web browser; failures are silent.
void open_in_browser(const std::string& url);

/// The function behind open_in_browser. Tests put a recorder in its place.
using OpenUrlFn = void (*)(const std::string& url);
/// Puts `fn` behind open_in_browser; gives the function that was there.
OpenUrlFn replace_url_opener(OpenUrlFn fn);
/// The system's own way.
void native_open_in_browser(const std::string& url);

/// Tells the system the process draws for the screen's scaling itself (Windows); failures
/// are ignored, and elsewhere there is nothing to do.
void dpi_aware();

}  // namespace platform
