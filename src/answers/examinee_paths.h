// Paths inside the examinee folder. The module composes paths with '/';
// data paths from the paper may use '\' and are normalised by the platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/path_text.h"

namespace pingfen::platform {
class FileSystem;
}
namespace pingfen::engine {
struct GradingSetup;
}

namespace pingfen::answers {

// The examinee folder as a native path that ends in '/'.
std::string ExamineeFolderPath(const engine::GradingSetup& setup);

// True when `path`, with every symbolic link resolved, lies inside `root`
// (also resolved). A path that cannot be resolved, or a symbolic link that
// leads nowhere, is not inside.
bool IsInsideFolder(const platform::FileSystem& platform, const std::string& root,
                    const std::string& path);

// Names of the plain files (neither hidden nor system, not symbolic links)
// in `folder` whose names begin with `prefix` and end with `suffix`, letter
// case ignored, in the order the file system lists them.
std::vector<std::string> MatchingPlainFiles(const platform::FileSystem& platform,
                                            const std::string& folder, std::string_view prefix,
                                            std::string_view suffix);

}  // namespace pingfen::answers
