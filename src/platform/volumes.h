// The file systems the module sees: free space, mounted discs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pingfen::platform {

class Volumes {
 public:
  virtual ~Volumes() = default;

  // Bytes this user may still write on the file system that holds `folder`
  // (on Linux statvfs: fragment size x available blocks); nullopt when it
  // cannot be read (a missing folder among others).
  virtual std::optional<std::uint64_t> FreeSpaceBytes(const std::string& folder) const = 0;
  // Mount points (native) of the mounted CD and DVD file systems (ISO 9660,
  // UDF), in mount order; empty when none or when the mount table cannot be
  // read.
  virtual std::vector<std::string> MountedDiscs() const = 0;
};

}  // namespace pingfen::platform
