/*
 * Low-level helpers that wrap system calls and report failure through their return value: nullopt,
 * false, or an empty or default result. Atomic writing ties several together: the path helpers
 * place a temporary in the target's own folder, the old file's attributes and the new bytes go
 * into it, and a rename puts it in place. The calendar functions all rest on a count of days since
 * 1970-01-01 and know no time zone; only the two local-time conversions consult the system's zone.
 */
#include "platform/linux_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

namespace pingfen::platform {

// Release empties the source before Reset closes the descriptor held here, so the moved descriptor
// has one owner throughout.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

// The caller takes over closing the descriptor.
int UniqueFd::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// With the default -1 this only closes. 0 is a valid descriptor, hence the test for >= 0.
void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::optional<std::string> ReadWholeFile(const std::string& native_path) {
  UniqueFd fd(::open(native_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat st;
  // A folder can be opened read-only but not read, so it is turned away here. Asking the open
  // descriptor ensures that the check concerns the very file being read.
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  std::string bytes;
  // The size is only a hint for the allocation: /proc files report 0 and a file may grow, so the
  // loop reads until read returns 0. An empty file gives an empty string, not nullopt.
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

namespace {

// The xattrs that belong to a file's identity rather than to its contents.
constexpr const char* kKeptXattrs[] = {"user.DOSATTRIB", "user.pingfen.btime"};

// Carries a replaced file's identity over to its successor: its DOS
// attributes and its creation time (Windows keeps both when a file is
// overwritten; the new inode would otherwise get a new birth time).
void CopyKeptXattrs(const std::string& from, int to_fd) {
  for (const char* name : kKeptXattrs) {
    // A value longer than this makes getxattr fail and is treated like a missing one.
    char value[256];
    ssize_t n = ::getxattr(from.c_str(), name, value, sizeof value);
    if (n >= 0) {
      ::fsetxattr(to_fd, name, value, static_cast<std::size_t>(n), 0);
    } else if (std::strcmp(name, "user.pingfen.btime") == 0) {
      // No creation time is stored yet, so the inode's birth time is recorded as decimal seconds.
      // The mask tells whether the file system supplied one.
      struct statx stx;
      if (::statx(AT_FDCWD, from.c_str(), 0, STATX_BTIME, &stx) == 0 &&
          (stx.stx_mask & STATX_BTIME) != 0) {
        std::string text = std::to_string(static_cast<long long>(stx.stx_btime.tv_sec));
        ::fsetxattr(to_fd, name, text.data(), text.size(), 0);
      }
    }
  }
}

mode_t CurrentUmask() {
  // Reading the umask means setting it; put it straight back.
  mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

bool AtomicWriteFile(const std::string& native_path, const std::string& bytes,
                     std::optional<mode_t> mode) {
  const std::string& target = native_path;
  // The entry itself: a symbolic link is replaced by the new file, never
  // written through, and lends it neither its target's mode nor attributes.
  struct stat st;
  bool exists = ::lstat(target.c_str(), &st) == 0;
  // Refused before a temporary is created.
  if (exists && S_ISDIR(st.st_mode)) return false;
  if (exists && S_ISLNK(st.st_mode)) exists = false;

  std::string temp = TempPatternBeside(target);
  // mkostemp writes the chosen name over the X's in temp, which the rename and the unlink below
  // then use.
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.valid()) return false;
  // mkostemp creates the file as 0600, so the mode must be set explicitly. For a new file and a
  // umask of 022 it is 0666 & ~022 = 0644.
  if (!mode) mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  (void)::fchmod(fd.get(), *mode);  // when it fails the file stays 0600
  if (exists) CopyKeptXattrs(target, fd.get());
  bool ok = WriteAll(fd.get(), bytes.data(), bytes.size());
  // close can report a late write error, so its result counts; it stands first in the condition so
  // that it runs even after a failed write. Release keeps the destructor from closing the number
  // again.
  ok = (::close(fd.Release()) == 0) && ok;
  if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

// The temporary shares the target's folder because rename works only within one file system.
// "/a/b.txt" gives "/a/.b.txt.tmpXXXXXX". With a base of 200 bytes the name has 211, and a longer
// base is replaced.
std::string TempPatternBeside(const std::string& target) {
  std::string base = BaseName(target);
  constexpr std::size_t kRoomForBase = 200;  // NAME_MAX is 255 bytes
  if (base.size() > kRoomForBase) base = "pingfen";
  return ParentOf(target) + "/." + base + ".tmpXXXXXX";
}

bool RemoveTree(const std::string& native_path) {
  namespace fs = std::filesystem;
  std::error_code error;
  auto status = fs::symlink_status(native_path, error);
  // A path that does not exist counts as removed.
  if (error || !fs::exists(status)) return !fs::exists(status);
  if (fs::is_directory(status)) {
    // Deleting entries needs write and search permission on their folder. The top is opened up
    // before the iterator reads it, and each subfolder when it is met, before the iterator
    // descends into it.
    fs::permissions(native_path, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it = fs::recursive_directory_iterator(native_path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      // is_directory follows links, so without the second test the permissions of a folder outside
      // the tree would be changed.
      if (it->is_directory(error) && !it->is_symlink(error)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
      }
    }
  }
  // Errors of the permission pass do not decide the result; what remove_all leaves behind does.
  error.clear();
  fs::remove_all(native_path, error);
  return !error && !fs::exists(fs::symlink_status(native_path, error));
}

// Trailing slashes are ignored: "/a/b/" gives "/a", "/a" gives "/", and "b" gives ".". The root is
// its own parent.
std::string ParentOf(const std::string& native_path) {
  std::string path = native_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// "/a/b/" gives "b", and the root gives an empty string.
std::string BaseName(const std::string& native_path) {
  std::string path = native_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsValidDate(int year, int month, int day) {
  // The month must be checked before it is used as an index into kDays.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year, 1900 is not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

// Howard Hinnant's civil-from-days algorithms.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day at the end. For 1970-01-01: y = 1969,
  // era = 4, yoe = 369, mp = 10, doy = 306 and doe = 135080; 4 * 146097 + 135080 - 719468 = 0.
  std::int64_t y = year - (month <= 2 ? 1 : 0);
  // Division truncates towards zero; subtracting 399 first rounds negative years down.
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  std::int64_t mp = (month + 9) % 12;
  std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  std::int64_t doe = days - era * 146097;
  // Takes the leap days out before dividing by 365. For day 0, doe = 135080 gives (135080 - 92 + 3
  // - 0) / 365 = 369, and with era 4 the year from March 1969, hence January 1970.
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::int64_t CalendarSeconds(const DateTime& time) {
  return DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 +
         time.minute * 60 + time.second;
}

DateTime FromCalendarSeconds(std::int64_t seconds) {
  // Rounds down for times before 1970, so that rest stays within 0 to 86399: -1 gives day -1 and
  // rest 86399, which is 1969-12-31 23:59:59.
  std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  std::int64_t rest = seconds - days * 86400;
  DateTime time;
  CivilFromDays(days, time.year, time.month, time.day);
  time.hour = static_cast<int>(rest / 3600);
  time.minute = static_cast<int>(rest / 60 % 60);
  time.second = static_cast<int>(rest % 60);
  return time;
}

DateTime LocalDateTime(std::time_t time) {
  struct tm tm;
  DateTime result;
  // A time that cannot be converted gives a default DateTime.
  if (::localtime_r(&time, &tm) == nullptr) return result;
  result.year = tm.tm_year + 1900;
  result.month = tm.tm_mon + 1;
  result.day = tm.tm_mday;
  result.hour = tm.tm_hour;
  result.minute = tm.tm_min;
  result.second = tm.tm_sec;
  return result;
}

std::optional<std::time_t> LocalTimeToPosix(const DateTime& time) {
  // mktime would silently normalise values out of range, turning 30 February into a day in March,
  // so they are refused first.
  if (!IsValidDate(time.year, time.month, time.day) || time.hour < 0 || time.hour > 23 ||
      time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59) {
    return std::nullopt;
  }
  struct tm tm = {};
  tm.tm_year = time.year - 1900;
  tm.tm_mon = time.month - 1;
  tm.tm_mday = time.day;
  tm.tm_hour = time.hour;
  tm.tm_min = time.minute;
  tm.tm_sec = time.second;
  // Lets the library work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  errno = 0;
  std::time_t result = ::mktime(&tm);
  // -1 is also the valid time one second before 1970, so errno, cleared above, tells the two
  // apart.
  if (result == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
  return result;
}

std::optional<std::string> DosAttribXattrAt(int folder_fd, const std::string& name) {
  const std::string path = "/proc/self/fd/" + std::to_string(folder_fd) + "/" + name;
  char value[256];
  ssize_t n = ::lgetxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  if (n < 0) return std::nullopt;
  // The stored value carries no terminating NUL, so its length comes from the call.
  return std::string(value, static_cast<std::size_t>(n));
}

// An empty result means either an empty folder or one that could not be listed.
std::vector<std::string> EntryNames(int folder_fd) {
  std::vector<std::string> names;
  // fdopendir takes the descriptor it is given; give it a copy.
  int copy = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return names;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return names;
  }
  while (struct dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

}  // namespace pingfen::platform
