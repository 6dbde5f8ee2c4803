#pragma once
// System errors in the words of the people who read them.

#include <exception>
#include <string>
#include <system_error>

namespace common {

/// The cause of `code` in Egyptian Arabic for the common failures (no space, no
/// permission, read-only disk, not found, a file in the way, disk gone, name too long,
/// input/output error); "" for any other.
std::string cause_text(std::error_code code);

/// What a person reads for `error`: for a system or file-system error with a known cause,
/// the cause, the system's own words in parentheses and the paths involved; otherwise
/// the error's own message.
std::string error_text(const std::exception& error);

}  // namespace common
