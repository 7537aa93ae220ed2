// The line format between pingfen-batch and its workers: one record per
// line, fields separated by a tab. Folder names may hold any byte but NUL
// (tabs and line breaks included), so every field is escaped: "%" followed
// by two hex digits stands for "%", a tab, CR, LF and the other control
// bytes; everything else is itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pingfen::batch {

std::string EscapeField(std::string_view text);
// The inverse of EscapeField; a malformed escape stays as it is.
std::string UnescapeField(std::string_view text);

// The fields escaped and joined by tabs, without the line end.
std::string JoinRecord(const std::vector<std::string>& fields);
// The fields of a line (without its line end), unescaped.
std::vector<std::string> SplitRecord(std::string_view line);

}  // namespace pingfen::batch
