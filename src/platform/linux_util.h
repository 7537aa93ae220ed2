// Small helpers shared by the Linux platform files: file descriptors, whole
// file reads and atomic writes, local-time conversions and calendar sums.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/write_all.h"

namespace pingfen::platform {

// Owns a file descriptor; closes it on destruction.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release();
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Whole contents of a native path; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& native_path);

// Replaces `native_path` atomically: writes a temporary beside it, then
// renames it over, so a reader or a killed process sees the old or the new
// contents, never a mix. (No fsync: the module's files are small and many;
// ext4 flushes a file replaced by rename before the rename commits.) An
// existing file's permission bits and DOS attribute / creation-time xattrs
// carry over; a symbolic link in its place is replaced, its target untouched.
// With `mode`, the new file has exactly that mode instead.
bool AtomicWriteFile(const std::string& native_path, const std::string& bytes,
                     std::optional<mode_t> mode = std::nullopt);

// Pattern for mkostemp of a temporary beside `target` (hidden, and short
// enough for a file system's name limit even when the target name is long).
std::string TempPatternBeside(const std::string& target);

// Removes a file, a link (never followed) or a whole folder tree, making
// read-only folders inside it writable first. True when nothing is left.
bool RemoveTree(const std::string& native_path);

// DOS attributes of an inode given its user.DOSATTRIB text (nullopt when it
// has none): what GetAttributes reports.
std::uint32_t DosAttributes(const struct stat& st, const std::optional<std::string>& stored);

// The user.DOSATTRIB text of `name` in an open folder, never following a
// link (the folder is reached through its descriptor's /proc entry).
std::optional<std::string> DosAttribXattrAt(int folder_fd, const std::string& name);

// The entry names of an open folder, without "." and "..".
std::vector<std::string> EntryNames(int folder_fd);

// Parent folder of a native path ("." when it has none).
std::string ParentOf(const std::string& native_path);
// Last component of a native path.
std::string BaseName(const std::string& native_path);

// ---- calendar and local time -------------------------------------------------
bool IsValidDate(int year, int month, int day);
// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);
// A DateTime read as seconds since 1970-01-01 00:00:00 of the same clock
// (no time zone), and back.
std::int64_t CalendarSeconds(const DateTime& time);
DateTime FromCalendarSeconds(std::int64_t seconds);

// Local time of a POSIX time, and back (nullopt for an invalid DateTime).
DateTime LocalDateTime(std::time_t time);
std::optional<std::time_t> LocalTimeToPosix(const DateTime& time);

}  // namespace pingfen::platform
