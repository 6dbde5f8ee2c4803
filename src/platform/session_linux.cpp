#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/app_paths.hpp"
#include "platform/desktop_entry.hpp"
#include "platform/session.hpp"
#include "platform/unique_fd_posix.hpp"
#include "platform/utf8_path.hpp"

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

bool single_instance(const std::string& name)
{
    // One folder for every user of the machine, like the Global namespace of Windows.
    const std::string folder = access("/run/lock", W_OK) == 0 ? "/run/lock" : "/tmp";
    const std::string path = folder + "/" + safe_file_name("QLN_" + name) + ".lock";
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd)
        return true;  // no lock to be had: count as the only copy
    fchmod(fd.get(), 0666);  // other users' copies must be able to open it too
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // Held, open, for the life of the process: the lock ends with it.
    static std::mutex held_mutex;
    static std::vector<UniqueFd> held;
    std::lock_guard lock(held_mutex);
    held.push_back(std::move(fd));
    return true;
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
