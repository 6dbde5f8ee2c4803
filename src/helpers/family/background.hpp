#pragma once
// What a tool's hidden background mode needs: a root that is never shown, one running
// copy per job, and small notices in the corner of the screen.

#include <memory>
#include <string>

#include "platform/job_lock.hpp"
#include "tk/classic.hpp"

namespace helpers {

/// A styled root window with the program's icon, withdrawn at once.
std::unique_ptr<tk::Root> background_root();

/// One running copy per job: the user's lock of job `name`, in the data folder, held while
/// the value lives; none to be had when the data folder cannot be made.
platform::JobLock job_lock(const std::string& name);

/// A borderless, topmost notice in the screen's lower right corner; a click or `seconds`
/// close it. Gives the window.
tk::Toplevel& toast(tk::Root& root, const std::string& title, const std::string& msg, int seconds = 8,
                    const std::string& color = "#1e3a8a");

}  // namespace helpers
