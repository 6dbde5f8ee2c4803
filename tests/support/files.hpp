#pragma once
// Real files in a fresh temporary folder, and the few ways tests look at them.

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test {

/// A new empty folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);  // nullptr unsets
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

void write_file(const std::string& path, const std::string& content);
std::string read_file(const std::string& path);
bool exists(const std::string& path);
struct stat stat_of(const std::string& path);  // without following links
/// Sets the modification time (and the access time to the same moment).
void set_mtime(const std::string& path, long long sec, long nsec = 0);

/// Every file below `root` (relative path -> content), links and special files left out.
std::map<std::string, std::string> tree_contents(const std::string& root);

struct ProcessResult {
    int status = -1;  ///< exit status, or -1 when it did not exit normally
    std::string err;  ///< what it wrote to stderr
};
/// Runs `program` with `args` and exactly the environment `env` ("NAME=value" items).
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env);

/// Writes a shell script that runs `body` at `path`, and lets it be run.
void make_program(const std::string& path, const std::string& body);
/// What `path` holds once a program has written it: waits up to 3 s for it to appear, and
/// a moment more for its writer to finish; "" when it never appeared.
std::string wait_for_file(const std::string& path);

/// A program running beside the test, ended (SIGTERM, then waited for) with the object.
class Child {
public:
    /// Starts `program` with `args`, in the test's environment; stdout and stderr go to
    /// `output` when given. Throws std::runtime_error when it cannot start.
    Child(const std::string& program, const std::vector<std::string>& args, const std::string& output = "");
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    /// False once it has ended.
    bool running();

private:
    pid_t pid_ = -1;
};

}  // namespace test
