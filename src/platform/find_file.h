// Finding a file by its Windows name on a file system that tells letter
// cases apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pingfen::platform {

class FileSystem;

// Path (JoinPath(folder, name)) of the regular file `name` in `folder`: the
// exact name first, else the first entry in ListFolder's order whose name
// differs only in ASCII letter case ("RunTorvex.xml" finds "runtorvex.XML").
// nullopt when there is none.
std::optional<std::string> FindFileNoCase(const FileSystem& platform, std::string_view folder,
                                          std::string_view name);

}  // namespace pingfen::platform
