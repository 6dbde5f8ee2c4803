#pragma once
// Starting a program in a session of its own; only the POSIX side of the layer uses these.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

/// Starts `words` (the program, then its arguments) in a session of its own, with standard
/// input and error on /dev/null and standard output on `out_fd` (/dev/null when -1).
/// Gives its pid, or -1 with errno set.
pid_t spawn_in_own_session(const std::vector<std::string>& words, int out_fd = -1);

/// Collects the process `pid` once it ends, on a thread of its own, so it leaves no zombie.
void reap_later(pid_t pid);

}  // namespace platform
