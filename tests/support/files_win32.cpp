// The Windows side of the tests' files: wide paths throughout, so Arabic names survive.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/text/utf8_path.hpp"
#include "platform/wide_text_win32.hpp"
#include "support/files.hpp"

namespace test {

using platform::fs_path;
using platform::utf8_string;
using platform::wide_from_utf8;

TempDir::TempDir()
{
    // GetTempPathW returns a path that ends in a backslash, so the folder's name is appended to it
    // directly.
    wchar_t base[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, base))
        throw std::runtime_error("GetTempPathW failed");
    std::random_device random;
    // CreateDirectoryW fails when the name is taken, so a success means the folder is new and
    // belongs to this object. Any other failure also uses up the attempts and ends in the
    // exception.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring path = base + std::wstring(L"quillnest-test-") + std::to_wstring(random());
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            path_ = platform::utf8_from_wide(path);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // The \\?\ form reaches paths longer than the path limit; read-only files would
    // stop the removal.
    const std::filesystem::path root(L"\\\\?\\" + wide_from_utf8(path_));
    std::error_code ec;
    // Every entry keeps the prefix of `root`, so deep paths work here too. An error ends the loop
    // and the removal is still tried.
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    // The error_code form does not throw, which a destructor must not do.
    std::filesystem::remove_all(root, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    // The old text is copied before the variable is set, because the pointer leads into the
    // runtime's own environment.
    if (const wchar_t* old = _wgetenv(wide_from_utf8(name).c_str())) {
        had_ = true;
        old_ = platform::utf8_from_wide(old);
    }
    // An empty value removes the variable.
    _wputenv_s(wide_from_utf8(name).c_str(), value ? wide_from_utf8(value).c_str() : L"");
}

ScopedEnv::~ScopedEnv()
{
    // A variable that was not there before is removed again, by the same empty value.
    _wputenv_s(wide_from_utf8(name_).c_str(), had_ ? wide_from_utf8(old_).c_str() : L"");
}

void write_file(const std::string& path, const std::string& content)
{
    // Binary mode keeps line ends as given; text mode would turn each \n into \r\n.
    std::ofstream out(fs_path(path), std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(fs_path(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    // True for folders as well as files.
    return GetFileAttributesW(wide_from_utf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void set_mtime(const std::string& path, long long sec, long nsec)
{
    // 100-nanosecond steps since 1601-01-01.
    const unsigned long long ticks = (sec + 11644473600LL) * 10000000ULL + nsec / 100;
    // The count is split into two 32-bit halves. For sec = 0 and nsec = 0 it is
    // 116444736000000000, or 0x019DB1DED53E8000: low half 0xD53E8000, high half 0x019DB1DE.
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    // The backup flag is what lets a folder be opened, so times can be set on folders too.
    HANDLE h = CreateFileW(wide_from_utf8(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The null pointer leaves the creation time as it is.
    const bool set = h != INVALID_HANDLE_VALUE && SetFileTime(h, nullptr, &time, &time);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    if (!set)
        throw std::runtime_error("cannot set times of " + path);
}

std::map<std::string, std::string> tree_contents(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fs_path(root))) {
        // is_regular_file() follows links, so links to files need the second test. The keys use
        // forward slashes, as in "a/b.txt".
        if (entry.is_regular_file() && !entry.is_symlink())
            files[utf8_string(std::filesystem::relative(entry.path(), fs_path(root)).generic_wstring())] =
                read_file(utf8_string(entry.path()));
    }
    return files;
}

// The child's stderr goes to a file in a folder of its own, which is read once the child has
// ended. When the program cannot be started, the status stays -1 and the text is empty.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env)
{
    TempDir dir;
    const std::wstring err_name = wide_from_utf8(dir / "stderr");
    // TRUE makes the handles inheritable; without it the child could not use them as its standard
    // streams.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE err = CreateFileW(err_name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
    // The environment block: NAME=value items, each ending in a NUL, then one more NUL.
    std::wstring block;
    for (const auto& e : env)
        block += wide_from_utf8(e) + L'\0';
    block += L'\0';
    std::wstring line = L"\"" + wide_from_utf8(program) + L"\"";
    for (const auto& a : args)
        line += L" \"" + wide_from_utf8(a) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = err;
    PROCESS_INFORMATION info{};
    ProcessResult result;
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (CreateProcessW(wide_from_utf8(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &info)) {
        WaitForSingleObject(info.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        result.status = static_cast<int>(code);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    // Closed before `dir` goes out of scope: an open handle that does not share deletion would
    // keep the file, and so the folder, from being removed.
    CloseHandle(err);
    CloseHandle(nothing);
    result.err = read_file(dir / "stderr");
    return result;
}

}  // namespace test
