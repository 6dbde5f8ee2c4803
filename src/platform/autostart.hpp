#pragma once
// Starting with the user's session: the per-user autostart entries.

#include <string>
#include <vector>

namespace platform {

/// True when the per-user autostart entry `name` exists.
bool autostart_exists(const std::string& name);
/// Writes entry `name`, which starts `program` with `args` at every logon, replacing an
/// earlier one; throws std::system_error when it cannot be written.
void write_autostart(const std::string& name, const std::string& program, const std::vector<std::string>& args);
/// Removes entry `name`; a missing entry is no error.
void remove_autostart(const std::string& name);

}  // namespace platform
