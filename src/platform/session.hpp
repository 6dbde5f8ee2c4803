#pragma once
// Starting with the user's session, and one running copy per job.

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

/// True when this is the only holder of the machine-wide lock `name`; the lock is held
/// until the process ends, so a second call, here or in another process, gives false.
bool single_instance(const std::string& name);

/// `bytes` read as Windows code page 1256 (Arabic), as UTF-8; every byte gives a letter.
std::string decode_cp1256(const std::string& bytes);

}  // namespace platform
