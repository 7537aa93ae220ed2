// Where a demonstration lies: the level and type folders, the names that
// may appear in a path, and file look-up without regard to letter case
// (the exam's files say ".Swf", ".swf" or ".SWF"; Linux names are exact).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_text.h"

namespace pingfen::platform {
class FileSystem;
}
namespace pingfen::runtime {
class RunLog;
}

namespace pingfen::media {

// The folder that holds the local tree "MediaFile": the program folder's
// parent ("<program>/.." written out, so that logs and the player see a
// plain path).
std::string DemoLocalRoot(const std::string& program_folder);

// The level folder: "1B" is read as "1A"; with the demonstration variant
// "1A" becomes "1AJH". Empty when the paper names no level.
std::string DemoLevelFolder(std::string_view grade_desc, bool demo_variant);

// The type folder: subject 5 always uses "PC技术".
std::string DemoTypeFolder(std::string_view type_name, int subject_no);

// The candidate file names of a record, in look-up order: the Flash movie,
// then recordings made as videos.
std::vector<std::string> DemoFileNames(std::string_view rec_no);

// Follows `names` below the native folder `base`, each name matched exactly
// first, else without regard to ASCII letter case (each name IsPlainName). Returns the native path
// of what exists, nullopt when a name is missing or unsafe (nothing outside
// `base` is ever named). The last name may be a file or a folder.
std::optional<std::string> FindPathNoCase(const platform::FileSystem& platform,
                                          const std::string& base,
                                          const std::vector<std::string>& names);

// The demonstration module's folder maker: creates, left to right, every
// folder of `path` that does not exist. On failure logs (code 4)
// "[MakePath]:" + the reason and returns false.
bool MakePath(platform::FileSystem& platform, runtime::RunLog& log, const std::string& path);

}  // namespace pingfen::media
