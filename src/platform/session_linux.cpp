#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <tuple>

#include "platform/app_paths.hpp"
#include "platform/text/desktop_entry.hpp"
#include "platform/session.hpp"
#include "platform/unique_fd_posix.hpp"
#include "platform/text/utf8_path.hpp"

namespace platform {
namespace {

std::filesystem::path autostart_file(const std::string& name)
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else
        base = std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.config";
    return fs_path(base) / "autostart" / fs_path(name + ".desktop");
}

}  // namespace

bool autostart_exists(const std::string& name)
{
    std::error_code ec;
    return std::filesystem::exists(autostart_file(name), ec);
}

void write_autostart(const std::string& name, const std::string& program, const std::vector<std::string>& args)
{
    const std::filesystem::path file = autostart_file(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << desktop_exec(program, args)
        << "\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
    out.close();
    if (!out)
        throw std::system_error(errno ? errno : EIO, std::generic_category(), utf8_string(file));
}

void remove_autostart(const std::string& name)
{
    std::error_code ec;
    std::filesystem::remove(autostart_file(name), ec);
}

namespace {

// True while `path` still names the file open at `fd`.
bool still_named(const std::string& path, int fd)
{
    struct stat open_file {};
    struct stat named {};
    return fstat(fd, &open_file) == 0 && lstat(path.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

// The start time as "SECONDS\n": a write cut short has no line break, and others read no time.
void write_start(int fd, std::time_t start)
{
    const std::string text = std::to_string(static_cast<long long>(start)) + "\n";
    if (ftruncate(fd, 0) == 0)
        std::ignore = pwrite(fd, text.data(), text.size(), 0);
}

std::optional<std::time_t> read_start(int fd)
{
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    char* end = nullptr;
    const long long start = std::strtoll(text, &end, 10);
    if (got <= 0 || end == text || *end != '\n')
        return std::nullopt;
    return static_cast<std::time_t>(start);
}

}  // namespace

struct JobLock::File {
    UniqueFd fd;
    std::string path;
    // Removed while still held: a run that opened it before then finds that the path
    // names another file, or none, and opens the path again.
    ~File() { unlink(path.c_str()); }
};

JobLock::JobLock() = default;
JobLock::JobLock(JobLock&&) noexcept = default;
JobLock& JobLock::operator=(JobLock&&) noexcept = default;
JobLock::~JobLock() = default;

JobLock::JobLock(const std::string& path, std::time_t start)
{
    // A holder removes the file as it ends: a run that opened it just before holds a file
    // that no longer is the lock, and opens the path again.
    for (;;) {
        // Mode 0600: another user could hold a lock file it can read, and stop our runs.
        UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd)
            return;
        const bool locked = flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK)
            return;
        if (!still_named(path, fd.get()))
            continue;
        if (!locked) {
            state_ = State::taken;
            holder_start_ = read_start(fd.get());
            return;
        }
        write_start(fd.get(), start);
        file_ = std::make_unique<File>(std::move(fd), path);
        state_ = State::held;
        return;
    }
}

std::string decode_cp1256(const std::string& bytes)
{
    iconv_t convert = iconv_open("UTF-8", "CP1256");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return bytes;
    std::string out(bytes.size() * 3 + 4, '\0');
    char* in_ptr = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(convert, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
            // Code page 1256 has a letter for every byte; anything odd is passed over.
            ++in_ptr;
            --in_left;
        }
    }
    iconv_close(convert);
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace platform
