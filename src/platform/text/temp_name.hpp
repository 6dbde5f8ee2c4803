#pragma once
// Names for the temporary files of a copy.

#include <string>

namespace platform {

/// A hidden name under which the new content of `name` may be written before it takes
/// `name`'s place; each `attempt` gives another one, for when a file already has it.
std::string temp_name_for(const std::string& name, unsigned attempt);

/// True for a name that `temp_name_for` gives: hidden, ending in ".shelter-part".
bool is_temp_name(const std::string& name);

}  // namespace platform
