// Finding a settings file by its Windows name on a file system that tells
// letter cases apart.
#pragma once

#include <optional>
#include <string>

namespace pingfen {

class Platform;

// Path of the regular file `name` in `folder`: the exact name first, else
// the first entry whose name differs only in ASCII letter case
// ("RunTorvex.xml" finds "runtorvex.XML"). nullopt when there is none.
std::optional<std::string> FindFileNoCase(const Platform& platform, const std::string& folder,
                                          const std::string& name);

}  // namespace pingfen
