/*
 * Looks up a file by its exact path first and only then scans the folder's listing for a name that
 * matches without regard to case.
 */
#include "platform/find_file.h"

#include "platform/path_text.h"
#include "platform/platform.h"
#include "textnum/textnum.h"

namespace pingfen::platform {

std::optional<std::string> FindFileNoCase(const FileSystem& platform, std::string_view folder,
                                          std::string_view name) {
  std::string exact = JoinPath(folder, name);
  if (platform.FileExists(exact)) return exact;
  for (const DirEntry& entry : platform.ListFolder(std::string(folder))) {
    if (entry.is_folder || !textnum::EqualsNoCase(entry.name, name)) continue;
    std::string path = JoinPath(folder, entry.name);
    // The listing only rules out folders, so a dangling link or a pipe with a matching name is
    // passed over here and the scan goes on.
    if (platform.FileExists(path)) return path;
  }
  return std::nullopt;
}

}  // namespace pingfen::platform
