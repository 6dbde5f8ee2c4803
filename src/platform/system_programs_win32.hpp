#pragma once
// Windows' own programs (schtasks, PowerShell, Explorer, cmd) by their full path: a program
// started by bare name is looked for in the working folder first, where anyone may have put
// one of that name.

#include <string>

namespace platform {

/// `name` (a path below the system folder, such as "schtasks.exe") in the system folder.
std::string system_program(const std::string& name);

/// `name` (such as "explorer.exe") in the Windows folder, where Explorer lives.
std::string windows_folder_program(const std::string& name);

/// For the tests alone: QUILLNEST_SYSTEM_PROGRAMS, when set, names the one folder both take
/// their programs from instead, so the tests' recording stand-ins run in their place.
inline constexpr const char* SYSTEM_PROGRAMS_SETTING = "QUILLNEST_SYSTEM_PROGRAMS";

}  // namespace platform
