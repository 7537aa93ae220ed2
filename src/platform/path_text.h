// Path texts as the module writes them: either separator counts, and a
// folder is joined to a name with exactly one separator. Pure text: nothing
// here touches the file system (Platform::NativePath maps a data path to a
// native one).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status_or.h"

namespace pingfen::platform {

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

// ---- names that stay inside a folder ------------------------------------------
// Names come from outside (packages, papers, settings, requests) and are
// followed below a folder the module owns; these are the only rules for
// whether that stays inside it.

// True when `name` is one file or folder name directly inside a folder: not
// empty, not "." or "..", without a separator and without a NUL byte.
bool IsPlainName(std::string_view name);

// The names between separators ('/' or ''), empty ones dropped; "." and
// ".." are kept as names.
std::vector<std::string> SplitRelativeFolder(std::string_view folder);

// The names of a path relative to a folder, empty and "." steps dropped,
// each one IsPlainName. EINVAL, the reason as the message, when following
// the path could lead out of the folder: an absolute path, a drive prefix
// ("C:"), a ".." step, or a NUL byte (the system reads a path only up to
// it). The empty path gives no names: the folder itself.
StatusOr<std::vector<std::string>> NamesInsideFolder(std::string_view relative);

// True when `path` is `folder` itself or lies below it, compared as text with
// '/' separators (both already resolved; the folder's trailing separators
// do not count, so the root "/" holds every absolute path). An empty folder
// holds nothing.
bool IsFolderOrBelow(std::string_view folder, std::string_view path);

}  // namespace pingfen::platform
