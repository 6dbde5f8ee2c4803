#include "platform/private_files.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/unique_fd_posix.hpp"

namespace platform {
namespace {

[[noreturn]] void fail(std::error_code code, const std::string& path)
{
    throw std::system_error(code, path);
}

[[noreturn]] void fail(const std::string& path)
{
    fail(std::error_code(errno, std::generic_category()), path);
}

// Only the user's own: what another user owns, they can change or read.
void check_owner(const struct stat& st, const std::string& path)
{
    if (st.st_uid != geteuid())
        fail(PrivateFileError::other_owner, path);
}

// True when `gid` is the user's own private group: the user's primary group, with no other
// member. Systems that give each user such a group make folders group-writable by default
// (umask 002), and no one else can write through it.
bool own_private_group(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct passwd user {};
    struct passwd* found_user = nullptr;
    if (getpwuid_r(geteuid(), &user, buffer.data(), buffer.size(), &found_user) != 0 || !found_user ||
        user.pw_gid != gid)
        return false;
    const std::string name = user.pw_name;
    struct group entry {};
    struct group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    for (char** member = entry.gr_mem; *member; ++member)
        if (name != *member)
            return false;
    return true;
}

// True when users other than the folder's owner can write in it.
bool others_can_write(const struct stat& st)
{
    return (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && !own_private_group(st.st_gid));
}

// The file open at `fd`, a regular file of the user's, made readable by the user alone.
void make_file_private(int fd, const std::string& path)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        fail(path);
    if (!S_ISREG(st.st_mode))
        fail(std::error_code(EISDIR, std::generic_category()), path);
    check_owner(st, path);
    if ((st.st_mode & 077) != 0 && fchmod(fd, st.st_mode & 0700) != 0)
        fail(path);
}

// O_NOFOLLOW refuses a link as the last name with ELOOP: said as a link, which it is.
UniqueFd open_no_link(const std::string& path, int flags)
{
    UniqueFd fd(open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd && errno == ELOOP)
        fail(PrivateFileError::link, path);
    return fd;
}

}  // namespace

void make_private_folder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        fail(path);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        fail(path);
    if (S_ISLNK(st.st_mode))
        fail(PrivateFileError::link, path);
    if (!S_ISDIR(st.st_mode))
        fail(std::error_code(ENOTDIR, std::generic_category()), path);
    check_owner(st, path);
    // Whatever others could have put in it before is past knowing: such a folder is refused,
    // not mended. One that only the user's own group can write is the user's alone.
    if (others_can_write(st))
        fail(PrivateFileError::others_can_write, path);
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        fail(path);
}

std::string read_private_file(const std::string& path)
{
    const UniqueFd fd = open_no_link(path, O_RDONLY);
    if (!fd && errno == ENOENT)
        return "";
    if (!fd)
        fail(path);
    struct stat st {};
    if (fstat(fd.get(), &st) != 0)
        fail(path);
    check_owner(st, path);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(path);
        if (got == 0)
            return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

namespace {

void write_all(int fd, const std::string& text, const std::string& path)
{
    const char* bytes = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t put = write(fd, bytes, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            fail(path);
        bytes += put;
        left -= static_cast<size_t>(put);
    }
}

}  // namespace

void replace_private_file(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    unlink(temp.c_str());  // left by a run that was cut off, or planted
    UniqueFd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        fail(temp);
    write_all(fd.get(), text, temp);
    if (fd.close() != 0 || rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        fail(std::error_code(error, std::generic_category()), temp);
    }
}

void append_private_file(const std::string& path, const std::string& text)
{
    UniqueFd fd = open_no_link(path, O_WRONLY | O_APPEND | O_CREAT);
    if (!fd)
        fail(path);
    make_file_private(fd.get(), path);
    // One write of the whole text, so runs that end together do not interleave.
    const ssize_t put = write(fd.get(), text.data(), text.size());
    if (put < 0)
        fail(path);
    if (static_cast<size_t>(put) != text.size())
        fail(std::error_code(ENOSPC, std::generic_category()), path);
    if (fd.close() != 0)
        fail(path);
}

}  // namespace platform
