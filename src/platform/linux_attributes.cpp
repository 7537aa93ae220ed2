// DOS attributes and file times.
//
// Attributes live in the xattr user.DOSATTRIB as hex text ("0x22"), the
// form Samba reads. A file's read-only bit is mirrored to the
// write-permission bits, which stay the truth for it; a folder's read-only
// bit lives in the xattr only, since Windows does not let it protect the
// folder's contents and write bits would. Linux cannot set a birth time, so a
// creation time written by SetFileTimes goes to user.pingfen.btime (decimal
// POSIX seconds) and wins over the statx birth time when reading.
//
// File systems without user xattrs still work: the read-only bit and the
// folder bit come from the inode, files report Archive, and writing H, S or
// a creation time reports false.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"

namespace pingfen::platform {

namespace {

constexpr const char* kDosAttrXattr = "user.DOSATTRIB";
constexpr const char* kBirthTimeXattr = "user.pingfen.btime";
constexpr std::uint32_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::optional<std::string> ReadXattr(const std::string& path, const char* name) {
  char value[256];
  ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  if (n < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(n));
}

// Parses "0x22" (Samba also writes a trailing NUL); nullopt when garbled.
std::optional<std::uint32_t> ParseHexAttr(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  unsigned long value = std::strtoul(text.c_str() + 2, &end, 16);
  if (errno != 0 || end == nullptr || *end != '\0' || value > 0xFFFFFFFFul) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string HexAttr(std::uint32_t attrs) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", attrs);
  return text;
}

}  // namespace

std::uint32_t DosAttributes(const struct stat& st, const std::optional<std::string>& stored) {
  bool folder = S_ISDIR(st.st_mode);
  std::uint32_t attrs = folder ? 0u : std::uint32_t{kAttrArchive};
  if (stored) {
    if (auto parsed = ParseHexAttr(*stored)) attrs = *parsed;
  }
  attrs &= ~std::uint32_t{kAttrDirectory};
  if (folder) {
    attrs |= kAttrDirectory;  // a folder's R is only what the xattr says
  } else {
    attrs &= ~std::uint32_t{kAttrReadOnly};
    if ((st.st_mode & kWriteBits) == 0) attrs |= kAttrReadOnly;
  }
  // Windows reports Normal only when no other attribute is set.
  if (attrs != kAttrNormal) attrs &= ~std::uint32_t{kAttrNormal};
  if (attrs == 0) attrs = folder ? kAttrDirectory : kAttrNormal;
  return attrs;
}

std::optional<std::uint32_t> LinuxPlatform::GetAttributes(const std::string& path) const {
  std::string native = NativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return std::nullopt;
  return DosAttributes(st, ReadXattr(native, kDosAttrXattr));
}

Status LinuxPlatform::SetAttributes(const std::string& path, std::uint32_t attrs) {
  std::string native = NativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return Status::FromErrno(native);
  bool folder = S_ISDIR(st.st_mode);

  mode_t mode = st.st_mode & 07777;
  if (folder) {
    // Windows ignores R on a folder for its contents; write bits would not.
  } else if (attrs & kAttrReadOnly) {
    mode &= ~kWriteBits;
  } else if ((mode & kWriteBits) == 0) {
    mode |= S_IWUSR;
  }
  if (mode != (st.st_mode & 07777) && ::chmod(native.c_str(), mode) != 0) {
    return Status::FromErrno(native);
  }

  std::uint32_t stored = attrs & ~std::uint32_t{kAttrDirectory};
  if (stored & ~std::uint32_t{kAttrNormal}) stored &= ~std::uint32_t{kAttrNormal};
  if (folder) stored |= kAttrDirectory;
  std::string text = HexAttr(stored);
  if (::setxattr(native.c_str(), kDosAttrXattr, text.data(), text.size(), 0) == 0) return {};
  const Status not_stored = Status::FromErrno(native);
  // No xattrs here: what the inode carries (R, folder) is all that can be
  // kept; report failure only when H, S or another stored bit is lost.
  std::uint32_t inode_bits = folder ? kAttrDirectory : kAttrReadOnly | kAttrDirectory;
  if ((attrs & ~(inode_bits | kAttrArchive | kAttrNormal)) == 0) return {};
  return not_stored;
}

namespace {

using ToDateTime = DateTime (*)(std::time_t);
using ToPosix = std::optional<std::time_t> (*)(const DateTime&);

DateTime UtcDateTime(std::time_t time) { return FromCalendarSeconds(time); }

std::optional<std::time_t> UtcToPosix(const DateTime& time) {
  if (!IsValidDate(time.year, time.month, time.day) || time.hour < 0 || time.hour > 23 ||
      time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59) {
    return std::nullopt;
  }
  return static_cast<std::time_t>(CalendarSeconds(time));
}

std::optional<FileTimes> ReadFileTimes(const std::string& native, ToDateTime convert) {
  struct statx stx;
  if (::statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) {
    return std::nullopt;
  }
  FileTimes times;
  times.modified = convert(static_cast<std::time_t>(stx.stx_mtime.tv_sec));
  times.accessed = convert(static_cast<std::time_t>(stx.stx_atime.tv_sec));
  std::time_t created = (stx.stx_mask & STATX_BTIME)
                            ? static_cast<std::time_t>(stx.stx_btime.tv_sec)
                            : static_cast<std::time_t>(stx.stx_mtime.tv_sec);
  if (auto stored = ReadXattr(native, kBirthTimeXattr)) {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(stored->c_str(), &end, 10);
    if (errno == 0 && end != stored->c_str() && *end == '\0') {
      created = static_cast<std::time_t>(value);
    }
  }
  times.created = convert(created);
  return times;
}

Status WriteFileTimes(const std::string& native, const FileTimes& times, ToPosix convert) {
  auto created = convert(times.created);
  auto modified = convert(times.modified);
  auto accessed = convert(times.accessed);
  if (!created || !modified || !accessed) return Status::Failure(EINVAL, native);
  struct timespec stamps[2] = {{*accessed, 0}, {*modified, 0}};
  if (::utimensat(AT_FDCWD, native.c_str(), stamps, 0) != 0) return Status::FromErrno(native);
  std::string text = std::to_string(static_cast<long long>(*created));
  if (::setxattr(native.c_str(), kBirthTimeXattr, text.data(), text.size(), 0) != 0) {
    return Status::FromErrno(native);
  }
  return {};
}

}  // namespace

std::optional<FileTimes> LinuxPlatform::GetFileTimes(const std::string& path) const {
  return ReadFileTimes(NativePath(path), &LocalDateTime);
}

Status LinuxPlatform::SetFileTimes(const std::string& path, const FileTimes& times) {
  return WriteFileTimes(NativePath(path), times, &LocalTimeToPosix);
}

std::optional<FileTimes> LinuxPlatform::GetFileTimesUtc(const std::string& path) const {
  return ReadFileTimes(NativePath(path), &UtcDateTime);
}

Status LinuxPlatform::SetFileTimesUtc(const std::string& path, const FileTimes& times) {
  return WriteFileTimes(NativePath(path), times, &UtcToPosix);
}

}  // namespace pingfen::platform
