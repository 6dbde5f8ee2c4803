#pragma once
// The backup log: one line per scheduled run, appended; and beside it the failures file,
// which names the files each run could not copy.

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "tools_files/backup/copy/copy_tree.hpp"

namespace tools_files {

inline constexpr const char* BACKUP_LOG = "backup_log.txt";

/// `text` as valid UTF-8 on one line: each byte of an invalid sequence or of a character
/// that breaks the line (controls such as line feed, the line and paragraph separators)
/// written as \xNN, everything else unchanged.
std::string loggable(std::string_view text);

/// A folder's name as the log line holds it, so that the line's fields are told apart:
/// loggable, and besides \xNN for a space at either end, beside another space or before
/// "->", and for a backslash before x and two hex digits. Two names never give the same
/// text.
std::string log_name(std::string_view name);

/// True when `field` is a name as log_name writes it; false for a name of a line written
/// before log_name was (with its spaces as they were), which is read as loggable wrote it.
bool is_log_name(std::string_view field);

/// "YYYY-MM-DD HH:MM  SRC -> DST  نسخ N، متغيرش N، فشل N" and CR LF, the folders as
/// log_name writes them; with "، النسخة في FOLDER" after the counts when the copy has a
/// folder named apart (CopyResult::apart); when the clock was behind the newest run's,
/// then the name of the run's versions folder, with that clock.
std::string log_line(const std::tm& ended, const std::string& src, const std::string& dst,
                     const CopyResult& result);

/// Why a run copied nothing: the destination's disk was not there, the source folder was
/// not there, or an earlier run of the same two folders still held them.
inline constexpr const char* MISSING_DISK = "الهارد مش موجود";
inline constexpr const char* MISSING_SOURCE = "الفولدر الأصلي مش موجود";
inline constexpr const char* STILL_RUNNING = "النسخة اللي قبلها لسه شغالة";
inline constexpr const char* NOT_COPIED[] = {MISSING_DISK, MISSING_SOURCE, STILL_RUNNING};

/// "YYYY-MM-DD HH:MM  SRC -> DST  WHY" and CR LF (the folders as log_name writes them): a run that copied nothing, `why` one of NOT_COPIED.
std::string not_copied_line(const std::tm& ended, const std::string& src, const std::string& dst, const char* why);

/// "YYYY-MM-DD HH:MM", as the log writes its times.
std::string minute_text(const std::tm& t);

/// Appends `line` to the backup log in the data folder, creating both when missing.
/// Throws std::system_error when the log cannot be written.
void append_to_log(const std::string& line);

inline constexpr const char* BACKUP_FAILURES = "backup_failures.txt";
/// The failures file keeps no more than this, the newest runs' part.
inline constexpr std::size_t FAILURES_FILE_LIMIT = 1 << 20;

/// What a run that could not copy every file adds to the failures file: its log line
/// `line`, then "  PATH  CAUSE" for each named failure (PATH relative to the source) and
/// "  و N كمان" for the failed files beyond them ("  N ملف أساميهم مش متسجلة" when none is
/// named), each with CR LF. The block stays within `limit` bytes: names that would take it
/// past count among the rest.
std::string failures_block(const std::string& line, const CopyResult& result, std::size_t limit = FAILURES_FILE_LIMIT);

/// Appends `block` to the failures file in the data folder; when the file would pass
/// `limit` bytes, only the newest blocks that fit with it stay. Throws std::system_error
/// when the file cannot be written.
void append_failures(const std::string& block, std::size_t limit = FAILURES_FILE_LIMIT);

}  // namespace tools_files
