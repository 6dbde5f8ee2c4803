#pragma once
// What a file operation's error means for a copy: whether it ends the copy, and the
// portable condition it stands for, of which the Windows side knows more than the
// standard library tells; and the copy's own errors, which no system call gives.

#include <system_error>
#include <type_traits>

namespace platform {

/// Why a copy failed where the system did not refuse anything.
enum class CopyError {
    source_changed = 1,  ///< written to while it was read: the copy, which may mix old and new, was discarded
};

/// The error code of `error`, in a category of the program's own.
std::error_code make_error_code(CopyError error);

/// True when a target folder that could not be created means that nothing can be
/// written to the destination at all (a read-only or vanished disk), rather than that
/// something stands in the way of this one folder.
bool ends_the_copy(const std::error_code& error);

/// The portable condition of a file error, with the ways a disk goes missing or fills
/// up that the standard library leaves as bare system numbers counted as "no such
/// device" and "no space on device", a file too large for the disk as "file too large",
/// and a file that another program holds open as "device or resource busy".
std::error_condition file_error_condition(const std::error_code& error);

}  // namespace platform

template <>
struct std::is_error_code_enum<platform::CopyError> : std::true_type {};
