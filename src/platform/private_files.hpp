#pragma once
// The per-user data folder and its files, which no other user may read, change or point
// elsewhere: an administrator's run may be told a data folder that other users can write,
// and the failures file names files of the person's private folders.

#include <string>
#include <system_error>
#include <type_traits>

namespace platform {

/// Why a data folder or one of its files is not used.
enum class PrivateFileError {
    link = 1,          ///< a link (on Windows a reparse point) to somewhere else
    other_owner,       ///< another user owns it
    others_can_write,  ///< a folder that other users can write
};

/// The error code of `error`, in a category of the program's own.
std::error_code make_error_code(PrivateFileError error);

/// Makes folder `path` when it is missing (its parent must be there), readable by its user
/// alone, and makes a folder of the user's that others can read private. Throws
/// std::system_error naming `path` when it cannot be made, is not a folder, or is not the
/// user's own (PrivateFileError). Linux: mode 0700, owner the effective user. Windows: the
/// folder inherits the user's profile's access, and only a reparse point is refused.
void make_private_folder(const std::string& path);

/// The whole content of file `path`, opened without following a link; "" when there is no
/// such file. Throws std::system_error naming `path`, PrivateFileError for a link or a file
/// of another user.
std::string read_private_file(const std::string& path);

/// Appends `text` in one write to file `path`, made when missing, opened without following
/// a link; the user's file is made private first (Linux: mode 0600). Throws
/// std::system_error naming `path`, PrivateFileError for a link or a file of another user.
void append_private_file(const std::string& path, const std::string& text);

/// Replaces file `path` (a link there included, never followed) with one that holds `text`,
/// private to the user, through `path`.tmp and one rename: until then `path` stays as it
/// was. Throws std::system_error naming the file that failed.
void replace_private_file(const std::string& path, const std::string& text);

}  // namespace platform

template <>
struct std::is_error_code_enum<platform::PrivateFileError> : std::true_type {};
