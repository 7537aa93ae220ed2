// Path texts as the module writes them: either separator counts, and a
// folder is joined to a name with exactly one separator. Pure text: nothing
// here touches the file system (Platform::NativePath maps a data path to a
// native one).
#pragma once

#include <string>
#include <string_view>

namespace pingfen {

// '/' or '\'.
bool IsPathSeparator(char c);
// True when the text ends in a path separator.
bool EndsWithSeparator(std::string_view path);
// The folder with one trailing separator ('/') added when it has none. An
// empty folder stays empty: a folder not given must never turn into the
// file-system root.
std::string WithTrailingSeparator(std::string_view folder);
// `folder` + `name` with one separator between them; `name` alone when the
// folder is empty.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace pingfen
