// Outside text (admission numbers and folder names come from the file
// system or a list) as it goes into files people open in a spreadsheet.
#pragma once

#include <string>
#include <string_view>

namespace pingfen::batch {

// The text as valid UTF-8: every byte that does not belong to a well-formed
// UTF-8 sequence is written as "\xNN". `was_valid` (when given) tells
// whether the text needed none.
std::string ValidUtf8(std::string_view text, bool* was_valid = nullptr);

// A text cell that no spreadsheet takes for a formula: a text starting with
// "=", "+", "-", "@", a tab or a CR gets a leading "'" (OWASP's rule for CSV
// injection); any other text stays as it is.
std::string NeutralCell(std::string_view text);

// The note the reason column carries for a name that was not UTF-8.
inline constexpr const char* kNotUtf8Note = "名称不是有效的 UTF-8 文本,无效字节写作 \\xNN";

}  // namespace pingfen::batch
