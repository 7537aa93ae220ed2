// Text and path helpers of the Windows-operation runner. Conventions are
// written with Windows paths; on this system a path may also use '/', so
// both separators count wherever a path is taken apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/path_text.h"  // IsPathSeparator, EndsWithSeparator, WithTrailingSeparator

namespace pingfen::platform {
class Environment;
}

namespace pingfen::winops {

enum class CompareMode { kBinary, kText };  // kText ignores ASCII letter case

// Replaces every occurrence of `find` left to right, continuing after the
// inserted replacement. A find or replacement of exactly "^p" means CR LF.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                        CompareMode mode = CompareMode::kBinary);

// 1-based character position of the last occurrence of `find`; 0 if absent.
std::size_t LastPosOf(std::string_view find, std::string_view text);

// The trimmed text before the first blank and the trimmed rest; both empty
// when the text has no blank or begins with one.
std::pair<std::string, std::string> SplitAtFirstBlank(std::string_view text);

// Trimmed pieces between single blanks, 1-based: entry 0 is always empty.
std::vector<std::string> SplitAtBlanks(std::string_view text);

// Trimmed pieces around every separator (n separators give n + 1 pieces);
// nullopt when there would be more than 32 pieces.
std::optional<std::vector<std::string>> SplitFieldsLimited(std::string_view text,
                                                           std::string_view separator);

// Text after the last separator (the whole text when there is none).
std::string FileNamePart(std::string_view path);
// Text before the last separator (empty when there is none).
std::string FolderPart(std::string_view path);
// The folder part of a file path (GetPathName): no trailing separator, "C:" for a drive
// root, the current folder for a path without any separator.
std::string ContainingFolder(const platform::Environment& environment, std::string_view path);

}  // namespace pingfen::winops
