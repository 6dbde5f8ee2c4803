#pragma once
// System errors in the words of the people who read them: the one way any failure of the
// system reaches a person, in the window, the daily run's notices and log, and the list of
// files a run could not copy.

#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace common {

/// The cause of `code` in Egyptian Arabic, never empty: the words for the common failures
/// (no space, no permission, read-only disk, not found, a file in the way, disk gone, name
/// too long, file too large for the disk, file open in another program, input/output
/// error, a file written to while it was copied); for any other, a sentence that carries
/// the system's own words.
std::string cause_text(std::error_code code);

/// One failure as a person reads it: the cause of `code`, then `subject` (the path or the
/// name of what failed) when there is one.
std::string failure_text(std::error_code code, std::string_view subject);

/// What a person reads for `error`: for a system or file-system error, failure_text with
/// the paths or the name that the error carries; otherwise the error's own message.
std::string error_text(const std::exception& error);

}  // namespace common
