/*
 * Turns a folder's free bytes into whole kilobytes, or -1 without a usable figure.
 */
#include "media/free_space.h"

#include <limits>

#include "platform/volumes.h"

namespace pingfen::media {

std::int32_t FreeSpaceKb(const platform::Volumes& volumes, const std::string& folder) {
  const std::optional<std::uint64_t> bytes = volumes.FreeSpaceBytes(folder);
  if (!bytes) return -1;
  const std::uint64_t kb = *bytes / 1024;
  // Checked before the cast, which could not hold 2147483648.
  if (kb > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return -1;
  return static_cast<std::int32_t>(kb);
}

}  // namespace pingfen::media
