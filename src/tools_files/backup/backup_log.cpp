#include "tools_files/backup/backup_log.hpp"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "helpers/data_files.hpp"
#include "platform/utf8_path.hpp"

namespace tools_files {

namespace {

std::string line_start(const std::tm& ended, const std::string& src, const std::string& dst)
{
    char time[64];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d", ended.tm_year + 1900,
                  ended.tm_mon + 1, ended.tm_mday, ended.tm_hour, ended.tm_min);
    return std::string(time) + "  " + src + " -> " + dst + "  ";
}

}  // namespace

std::string log_line(const std::tm& ended, const std::string& src, const std::string& dst,
                     const CopyResult& result)
{
    return line_start(ended, src, dst) + "نسخ " + std::to_string(result.copied) +
           "، متغيرش " + std::to_string(result.skipped) + "، فشل " + std::to_string(result.failed) +
           "\r\n";
}

std::string missing_disk_line(const std::tm& ended, const std::string& src, const std::string& dst)
{
    return line_start(ended, src, dst) + MISSING_DISK + "\r\n";
}

void append_to_log(const std::string& line)
{
    const std::string path = helpers::data_path(BACKUP_LOG);
    // One write of the whole line, so runs that end together do not interleave.
    std::ofstream out(platform::fs_path(path), std::ios::binary | std::ios::app);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.close();
    if (!out)
        throw std::system_error(errno ? errno : EIO, std::generic_category(), path);
}

}  // namespace tools_files
