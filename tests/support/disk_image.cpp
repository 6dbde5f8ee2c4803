#include "support/disk_image.hpp"

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

namespace test {
namespace {

using namespace std::chrono_literals;

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

struct Tools {
    const char* make;    // formats an image
    const char* driver;  // the FUSE driver, or nullptr for the kernel's
    const char* repair;
};

Tools tools_of(FileSystem fs)
{
    switch (fs) {
    case FileSystem::ext4:
        return {"mkfs.ext4", nullptr, "e2fsck"};
    case FileSystem::exfat:
        return {"mkfs.exfat", "mount.exfat-fuse", "fsck.exfat"};
    case FileSystem::ntfs:
        return {"mkntfs", "ntfs-3g", "ntfsfix"};
    case FileSystem::fat:
        return {"mkfs.vfat", "fusefat", "fsck.vfat"};
    }
    return {};
}

// The tool's full path: the PATH of a test run may lack the system folders.
std::string find_tool(const std::string& tool)
{
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
    dirs += ":/usr/sbin:/sbin:/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string candidate = dirs.substr(at, end - at) + "/" + tool;
        if (end > at && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return {};
}

// Starts `program`; its output goes to `log`. The child gets SIGTERM when the test's
// process ends, so a crashed test leaves no FUSE driver behind (on SIGTERM each driver
// unmounts its disk and ends).
pid_t start(const std::string& program, const std::vector<std::string>& args, const std::string& log)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Only async-signal-safe calls from here on.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0)
        _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
}

// Waits up to `limit` for `pid` to end; its exit status, -1 when it did not end
// normally, -2 when it is still running.
int wait_for(pid_t pid, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0)
            return -1;
        if (std::chrono::steady_clock::now() >= until)
            return -2;
        std::this_thread::sleep_for(10ms);
    }
}

// Once per process: every mount from here on is this process's (and its children's)
// alone, and goes when they end, whatever happens to the test.
void enter_own_mount_namespace()
{
    static const bool done = [] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            throw std::runtime_error(std::string("no mount namespace of its own: ") + std::strerror(errno));
        return true;
    }();
    (void)done;
}

bool is_mount_point(const std::string& path)
{
    struct stat here{}, parent{};
    return stat(path.c_str(), &here) == 0 &&
           stat(std::filesystem::path(path).parent_path().c_str(), &parent) == 0 && here.st_dev != parent.st_dev;
}

bool all_zero(const char* data, size_t size)
{
    return std::all_of(data, data + size, [](char c) { return c == 0; });
}

}  // namespace

// What holds the disk: the loop device, the mount and the FUSE driver, undone in
// reverse order however far they got.
struct DiskImage::Attachment {
    Fd loop;  // closed once mounted: the loop device clears itself with its last handle
    std::string loop_path;
    std::string mounted_at;
    pid_t driver = -1;  // in the foreground, so its end is known

    ~Attachment()
    {
        if (!mounted_at.empty()) {
            // A process of the test may still be leaving the disk: try a little, then
            // detach it from the tree whatever holds it.
            bool gone = false;
            for (int attempt = 0; attempt < 50 && !gone; ++attempt) {
                gone = umount2(mounted_at.c_str(), 0) == 0 || errno == EINVAL || errno == ENOENT;
                if (!gone)
                    std::this_thread::sleep_for(20ms);
            }
            if (!gone)
                umount2(mounted_at.c_str(), MNT_DETACH);
        }
        if (driver > 0 && wait_for(driver, 20s) == -2) {
            kill(driver, SIGKILL);
            waitpid(driver, nullptr, 0);
        }
    }

    // A free loop device with `image` behind it, cleared automatically with its last handle.
    void attach(const std::string& image)
    {
        const Fd control(open("/dev/loop-control", O_RDWR | O_CLOEXEC));
        const Fd backing(open(image.c_str(), O_RDWR | O_CLOEXEC));
        if (!control || !backing)
            throw std::runtime_error("cannot open /dev/loop-control or " + image);
        // Another process may take the same free device first: then ask again.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int number = ioctl(control.get(), LOOP_CTL_GET_FREE);
            if (number < 0)
                break;
            loop_path = "/dev/loop" + std::to_string(number);
            loop.reset(open(loop_path.c_str(), O_RDWR | O_CLOEXEC));
            if (!loop)
                continue;
            loop_config config{};
            config.fd = static_cast<__u32>(backing.get());
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (ioctl(loop.get(), LOOP_CONFIGURE, &config) == 0)
                return;
            loop.reset();
            if (errno != EBUSY)
                break;
        }
        throw std::runtime_error("no loop device for " + image + ": " + std::strerror(errno));
    }
};

const char* name_of(FileSystem fs)
{
    switch (fs) {
    case FileSystem::ext4:
        return "ext4";
    case FileSystem::exfat:
        return "exfat";
    case FileSystem::ntfs:
        return "ntfs";
    case FileSystem::fat:
        return "fat";
    }
    return "?";
}

std::string disks_unavailable(FileSystem fs)
{
    if (geteuid() != 0)
        return "mounting disk images takes root";
    if (access("/dev/loop-control", R_OK | W_OK) != 0)
        return "no loop devices here";
    const Tools tools = tools_of(fs);
    if (tools.driver && access("/dev/fuse", R_OK | W_OK) != 0)
        return "no FUSE here";
    for (const char* tool : {tools.make, tools.driver, tools.repair})
        if (tool && find_tool(tool).empty())
            return std::string(tool) + " is not installed";
    return {};
}

DiskImage::DiskImage(FileSystem fs, const Options& options)
    : fs_(fs), options_(options), image_(dir_ / "disk.img"), mount_point_(dir_ / "disk"), log_(dir_ / "tools.log")
{
    const Fd image(open(image_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!image || ftruncate(image.get(), off_t{options.megabytes} << 20) != 0)
        fail("cannot make the image file");
    format();
    mount(options);
}

DiskImage::DiskImage(FileSystem fs, const std::string& image, const Options& options)
    : fs_(fs), options_(options), image_(dir_ / "disk.img"), mount_point_(dir_ / "disk"), log_(dir_ / "tools.log")
{
    std::filesystem::rename(image, image_);
    repair();
    mount(options);
}

DiskImage::~DiskImage() = default;

void DiskImage::remount()
{
    attachment_.reset();
    mount(options_);
}

void DiskImage::format()
{
    int status = -1;
    switch (fs_) {
    case FileSystem::ext4:
        // The inode tables written now, not by a kernel thread while the test runs.
        status = run_tool("mkfs.ext4", {"-q", "-F", "-E", "lazy_itable_init=0,lazy_journal_init=0", image_});
        break;
    case FileSystem::exfat:
        status = run_tool("mkfs.exfat", {image_});
        break;
    case FileSystem::ntfs:
        status = run_tool("mkntfs", {"-q", "-F", "-f", image_});  // -F: an image, not a partition
        break;
    case FileSystem::fat:
        status = run_tool("mkfs.vfat", {image_});
        break;
    }
    if (status != 0)
        fail(std::string("cannot format the image as ") + name_of(fs_));
}

void DiskImage::repair()
{
    // Each checker's statuses for "clean" and "errors corrected" (e2fsck: 2 asks for a
    // reboot, which an image needs not).
    int status = -1;
    bool repaired = false;
    switch (fs_) {
    case FileSystem::ext4:
        status = run_tool("e2fsck", {"-f", "-y", image_});
        repaired = status >= 0 && status <= 2;
        break;
    case FileSystem::exfat:
        status = run_tool("fsck.exfat", {"-y", image_});
        repaired = status == 0 || status == 1;
        break;
    case FileSystem::ntfs:
        status = run_tool("ntfsfix", {"-d", image_});  // -d: also clears the unclean mark
        repaired = status == 0;
        break;
    case FileSystem::fat:
        status = run_tool("fsck.vfat", {"-a", "-w", image_});
        repaired = status == 0 || status == 1;
        break;
    }
    if (!repaired)
        fail("the checker could not repair the image (status " + std::to_string(status) + ")");
}

void DiskImage::mount(const Options& options)
{
    enter_own_mount_namespace();
    std::filesystem::create_directory(mount_point_);
    attachment_ = std::make_unique<Attachment>();
    Attachment& at = *attachment_;
    at.attach(image_);
    const Tools tools = tools_of(fs_);
    if (!tools.driver) {
        if (::mount(at.loop_path.c_str(), mount_point_.c_str(), name_of(fs_), 0,
                    options.mount_options.empty() ? nullptr : options.mount_options.c_str()) != 0)
            fail(std::string("cannot mount: ") + std::strerror(errno));
        at.mounted_at = mount_point_;
        at.loop.reset();
        return;
    }
    // Each driver in the foreground (exfat's -d also logs every call, into the log).
    std::vector<std::string> args;
    const std::string extra = options.mount_options.empty() ? "" : "," + options.mount_options;
    switch (fs_) {
    case FileSystem::exfat:
        args = {"-d"};
        if (!extra.empty())
            args.insert(args.end(), {"-o", extra.substr(1)});
        break;
    case FileSystem::ntfs:
        args = {"-o", "no_detach" + extra};
        break;
    case FileSystem::fat:
        args = {"-f", "-o", "rw+" + extra};  // fusefat mounts read-only unless asked
        break;
    case FileSystem::ext4:
        break;
    }
    args.insert(args.end(), {at.loop_path, mount_point_});
    at.driver = start(find_tool(tools.driver), args, log_);
    if (at.driver < 0)
        fail("cannot start " + std::string(tools.driver));
    at.mounted_at = mount_point_;  // from here on, undone with the attachment
    const auto until = std::chrono::steady_clock::now() + 15s;
    while (!is_mount_point(mount_point_)) {
        if (wait_for(at.driver, 0ms) != -2) {
            at.driver = -1;
            fail(std::string(tools.driver) + " ended without mounting the disk");
        }
        if (std::chrono::steady_clock::now() >= until)
            fail(std::string(tools.driver) + " did not mount the disk in time");
        std::this_thread::sleep_for(20ms);
    }
    at.loop.reset();  // the driver holds the device now
}

void DiskImage::copy_image_while_mounted(const std::string& to) const
{
    const Fd in(open(image_.c_str(), O_RDONLY | O_CLOEXEC));
    const Fd out(open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!in || !out)
        throw std::runtime_error("cannot copy " + image_ + " to " + to);
    constexpr size_t BLOCK = 4096;
    std::vector<char> buffer(1 << 20);
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(in.get(), buffer.data(), buffer.size(), at);
        if (n < 0)
            throw std::runtime_error("cannot read " + image_);
        if (n == 0)
            break;
        for (size_t block = 0; block < static_cast<size_t>(n); block += BLOCK) {
            const size_t size = std::min(BLOCK, static_cast<size_t>(n) - block);
            if (!all_zero(buffer.data() + block, size) &&
                pwrite(out.get(), buffer.data() + block, size, at + static_cast<off_t>(block)) !=
                    static_cast<ssize_t>(size))
                throw std::runtime_error("cannot write " + to);
        }
        at += n;
    }
    if (ftruncate(out.get(), at) != 0)
        throw std::runtime_error("cannot write " + to);
}

int DiskImage::run_tool(const std::string& tool, const std::vector<std::string>& args) const
{
    const std::string path = find_tool(tool);
    if (path.empty())
        return -1;
    const pid_t pid = start(path, args, log_);
    if (pid < 0)
        return -1;
    const int status = wait_for(pid, std::chrono::minutes(2));
    if (status == -2) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return status;
}

void DiskImage::fail(const std::string& what) const
{
    std::string log;
    try {
        log = read_file(log_);
    } catch (const std::exception&) {
    }
    if (log.size() > 4000)
        log = "..." + log.substr(log.size() - 4000);
    throw std::runtime_error(std::string(name_of(fs_)) + " disk: " + what + "\n" + log);
}

}  // namespace test
