#include "media/free_space.h"

#include <limits>

namespace pingfen {

std::int32_t FreeSpaceKb(const std::string& folder, const StatvfsFunction& statvfs_fn) {
  struct statvfs info {};
  if (!statvfs_fn || statvfs_fn(folder.c_str(), &info) != 0) return -1;
  const unsigned __int128 bytes =
      static_cast<unsigned __int128>(info.f_frsize) * static_cast<unsigned __int128>(info.f_bavail);
  const unsigned __int128 kb = bytes / 1024;
  if (kb > static_cast<unsigned __int128>(std::numeric_limits<std::int32_t>::max())) return -1;
  return static_cast<std::int32_t>(kb);
}

}  // namespace pingfen
