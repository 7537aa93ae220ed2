// Volumes: free space through statvfs(2), discs from the mount table.
#include <sys/statvfs.h>

#include <limits>

#include "platform/linux_platform.h"
#include "platform/mount_table.h"

namespace pingfen::platform {

// f_bavail counts the blocks open to unprivileged users, in units of f_frsize. The product is
// formed in 128 bits so that it cannot wrap, and is capped at the largest 64-bit value.
std::optional<std::uint64_t> LinuxPlatform::FreeSpaceBytes(const std::string& folder) const {
  struct statvfs info {};
  if (::statvfs(NativePath(folder).c_str(), &info) != 0) return std::nullopt;
  const unsigned __int128 bytes =
      static_cast<unsigned __int128>(info.f_frsize) * static_cast<unsigned __int128>(info.f_bavail);
  constexpr auto kMost = std::numeric_limits<std::uint64_t>::max();
  return bytes > kMost ? kMost : static_cast<std::uint64_t>(bytes);
}

// Reads the mount table anew on each call.
std::vector<std::string> LinuxPlatform::MountedDiscs() const {
  return ListCdDrives(ReadMountTable());
}

}  // namespace pingfen::platform
