// The registry: the per-user settings store keyed by Windows key paths.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace pingfen::platform {

// An entry found where the platform keeps a file of its own (the registry
// store and its lock) that is no regular file. A symbolic link or a special
// file there is removed (never followed) and the file made anew; a folder
// is left as it is and the write fails.
struct PlantedEntry {
  std::string path;  // native
  bool replaced = false;
};

class Registry {
 public:
  virtual ~Registry() = default;

  // key_path like "HKCU\\Control Panel\\Desktop"; key paths and names are
  // compared without letter case. RegistryGet: nullopt when the value is
  // absent. RegistrySet fails with the store's reason (the store file that
  // cannot be written) or EINVAL for an empty key path or name.
  // RegistryDelete: fails with ENOENT when there was no such value.
  virtual std::optional<std::string> RegistryGet(const std::string& key_path,
                                                 const std::string& name) const = 0;
  virtual Status RegistrySet(const std::string& key_path, const std::string& name,
                             const std::string& value) = 0;
  virtual Status RegistryDelete(const std::string& key_path, const std::string& name) = 0;
  // The store file and its lock are opened without following a link; a
  // planted entry in their place is handled as PlantedEntry says (a link or
  // special file in the store's place reads as an empty store). Nothing is
  // ever read, written or chmodded through a link.
  // The planted entries found since the last call, oldest first; taking
  // them empties the list (the caller logs them).
  virtual std::vector<PlantedEntry> TakePlantedEntries() = 0;
};

}  // namespace pingfen::platform
