#include "platform/staged_copy.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>

#include "platform/copy_modes_linux.hpp"
#include "platform/file_content_linux.hpp"
#include "platform/file_errors.hpp"
#include "platform/folder_linux.hpp"
#include "platform/text/temp_name.hpp"

namespace platform {
namespace {

// The source moved while it was read: its size, content time or change time differ.
bool changed_since(int in, const struct stat& before)
{
    struct stat now{};
    if (fstat(in, &now) != 0)
        return true;
    return now.st_size != before.st_size || now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != before.st_mtim.tv_nsec || now.st_ctim.tv_sec != before.st_ctim.tv_sec ||
           now.st_ctim.tv_nsec != before.st_ctim.tv_nsec;
}

// `mode_given`: the copy was made with its permissions already.
std::error_code write_copy(int in, const struct stat& source, int out, bool mode_given, const TimesOfCopy& times_of)
{
    // Fewer blocks than the length needs: holes worth keeping (a disk image, a database).
    const bool sparse = source.st_blocks * 512 < source.st_size;
    if (auto ec = copy_content(in, out, source.st_size, sparse))
        return ec;
    // A disk that keeps no permissions (fusefat) says so: the copy keeps what it has.
    if (!mode_given && fchmod(out, file_mode_for(source.st_mode)) != 0 && errno != ENOSYS && errno != EOPNOTSUPP)
        return last_error();
    // Looked at once the content is read: what it holds from before may be torn.
    if (changed_since(in, source))
        return make_error_code(CopyError::source_changed);
    const FileTimes own{file_time(source.st_atim), file_time(source.st_mtim)};
    const FileTimes given = times_of ? times_of(own) : own;
    const timespec times[2] = {timespec_of(given.accessed), timespec_of(given.modified)};
    if (futimens(out, times) != 0)
        return last_error();
    return {};
}

// The device and inode of `dir`/`name` are those of `source`: the copy is the file itself.
bool is_same_file(int dir, const std::string& name, const struct stat& source)
{
    struct stat st{};
    return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == source.st_dev &&
           st.st_ino == source.st_ino;
}

// Gives the unnamed file `fd` the name `name` in `dir`; EEXIST when a file has it.
int link_unnamed(int fd, int dir, const std::string& name)
{
    if (linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    // Without the right to link by handle, the same through the process's view of it.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// The first temporary name for `target` that `claim` gets (it returns 0 or an errno):
// a name some file already has is never taken.
std::error_code claim_temp_name(const std::string& target, const std::function<int(const std::string&)>& claim,
                                std::string& chosen)
{
    constexpr unsigned ATTEMPTS = 100;
    for (unsigned attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const std::string name = temp_name_for(target, attempt);
        const int error = claim(name);
        if (error == 0) {
            chosen = name;
            return {};
        }
        if (error != EEXIST)
            return {error, std::generic_category()};
    }
    // Not "exists": that would pass for a copy made meanwhile. The next run clears them.
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

// Where the new content is written: an unnamed file when the file system offers one,
// so nothing is left behind should the run be cut off while writing, named once whole.
struct Output {
    UniqueFd fd;
    std::string name;  // empty while unnamed
};

// A temporary waits for the next flush under its name: never one that a file of the
// source folder has, whose copy would otherwise meet it there.
bool in_source(int source_dir, const std::string& name)
{
    struct stat st{};
    return fstatat(source_dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// An unnamed file is made with `mode` at once, as nobody can open it while it is written;
// a named one stays private until it is whole.
std::error_code open_output(int source_dir, int dir, const std::string& target, mode_t mode, Output& out)
{
    out.fd = UniqueFd(openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (out.fd)
        return {};
    constexpr int NEW_FILE = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    return claim_temp_name(target, [&](const std::string& name) {
        if (in_source(source_dir, name))
            return EEXIST;
        out.fd = UniqueFd(openat(dir, name.c_str(), NEW_FILE, 0600));
        return out.fd ? 0 : errno;
    }, out.name);
}

std::error_code name_output(int source_dir, int dir, const std::string& target, Output& out)
{
    if (!out.name.empty())
        return {};
    return claim_temp_name(target, [&](const std::string& name) {
        return in_source(source_dir, name) ? EEXIST : link_unnamed(out.fd.get(), dir, name);
    }, out.name);
}

// Files without a name kept open until they are placed, by every walk of the process, and
// how many may be, as staging_handles() last found at the start of a walk.
std::atomic<long> kept_unnamed = 0;
std::atomic<long> unnamed_limit = 0;

std::shared_ptr<void> keep_open(UniqueFd fd)
{
    ++kept_unnamed;
    return std::shared_ptr<void>(new int(fd.release()), [](void* held) {
        const int* fd = static_cast<int*>(held);
        close(*fd);
        delete fd;
        --kept_unnamed;
    });
}

// Renames `name` of `from_dir` to `new_name` of `to_dir` unless a file has that name.
std::error_code rename_without_replacing(int from_dir, const std::string& name, int to_dir, const std::string& new_name)
{
    if (renameat2(from_dir, name.c_str(), to_dir, new_name.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EEXIST)
        return std::make_error_code(std::errc::file_exists);
    if (errno != EINVAL && errno != ENOSYS)
        return last_error();
    // FUSE and older file systems know no such rename: look, then rename.
    struct stat st{};
    if (fstatat(to_dir, new_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return std::make_error_code(std::errc::file_exists);
    return renameat(from_dir, name.c_str(), to_dir, new_name.c_str()) == 0 ? std::error_code{} : last_error();
}

}  // namespace

std::error_code stage_copy(const Folder& from, const std::string& name, const Folder& to,
                           const std::string& target, bool replace, StagedCopy& out, const TimesOfCopy& times)
{
    // O_NONBLOCK: should the entry have become a FIFO since it was listed, opening it
    // must not wait for a writer that never comes.
    UniqueFd in(openat(from.fd_.get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!in)
        return last_error();  // a link: ELOOP
    struct stat source{};
    if (fstat(in.get(), &source) != 0)
        return last_error();
    if (!S_ISREG(source.st_mode))
        return std::make_error_code(std::errc::operation_not_supported);
    out.size = static_cast<std::uint64_t>(source.st_size);
    if (replace && is_same_file(to.fd_.get(), target, source))
        return std::make_error_code(std::errc::file_exists);

    Output output;
    const mode_t mode = file_mode_for(source.st_mode);
    std::error_code ec = open_output(from.fd_.get(), to.fd_.get(), target, mode, output);
    // The creation mask may take the owner's right to write, which the copy keeps.
    const bool mode_given = output.name.empty() && (mode & ~creation_mask()) == mode;
    if (!ec)
        ec = write_copy(in.get(), source, output.fd.get(), mode_given, times);
    if (!ec && output.name.empty() && kept_unnamed < unnamed_limit) {
        out.file = keep_open(std::move(output.fd));
        return {};
    }
    if (!ec)
        ec = name_output(from.fd_.get(), to.fd_.get(), target, output);
    if (output.fd && output.fd.close() != 0 && !ec)
        ec = last_error();
    if (ec && !output.name.empty())
        unlinkat(to.fd_.get(), output.name.c_str(), 0);  // made by this call, never a file of the user
    if (!ec)
        out.temp = output.name;
    return ec;
}

std::size_t staging_handles()
{
    allow_deep_walks();
    rlimit limit{};
    const long budget = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? static_cast<long>(limit.rlim_cur / 4) : 0;
    unnamed_limit = budget;
    return static_cast<std::size_t>(budget);
}

std::error_code put_in_place(const Folder& to, StagedCopy& copy, const std::string& target)
{
    const int dir = to.fd_.get();
    if (copy.file) {  // a file without a name takes its name at once
        const int error = link_unnamed(*static_cast<int*>(copy.file.get()), dir, target);
        if (error == EEXIST)
            return std::make_error_code(std::errc::file_exists);
        if (error != 0)
            return {error, std::generic_category()};
        copy.file.reset();
        return {};
    }
    if (auto ec = rename_without_replacing(dir, copy.temp, dir, target))
        return ec;
    copy.temp.clear();
    return {};
}

std::error_code move_aside(const Folder& from, const std::string& name, const Folder& into)
{
    return rename_without_replacing(from.fd_.get(), name, into.fd_.get(), name);
}

std::error_code make_current(const Folder& to, StagedCopy& copy)
{
    const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    const int done = copy.file ? futimens(*static_cast<int*>(copy.file.get()), now)
                               : utimensat(to.fd_.get(), copy.temp.c_str(), now, AT_SYMLINK_NOFOLLOW);
    return done == 0 ? std::error_code{} : last_error();
}

void discard(const Folder& to, StagedCopy& copy)
{
    copy.file.reset();  // a file without a name goes with its last handle
    if (!copy.temp.empty())
        unlinkat(to.fd_.get(), copy.temp.c_str(), 0);
    copy.temp.clear();
}

}  // namespace platform
