/*
 * Tries the name as given first, so an exact match beats a case variant and the folder is listed
 * only when that fails.
 */
#include "runcontrol/find_file.h"

#include "platform/platform.h"
#include "textnum/textnum.h"

namespace pingfen {

std::optional<std::string> FindFileNoCase(const Platform& platform, const std::string& folder,
                                          const std::string& name) {
  std::string exact = folder + "/" + name;
  if (platform.FileExists(exact)) return exact;
  for (const DirEntry& entry : platform.ListFolder(folder)) {
    if (entry.is_folder || !textnum::EqualsNoCase(entry.name, name)) continue;
    std::string path = folder + "/" + entry.name;
    // A listed entry that fails this check is passed over and the search goes on.
    if (platform.FileExists(path)) return path;
  }
  return std::nullopt;
}

}  // namespace pingfen
