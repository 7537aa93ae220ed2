// The plain text of a question stored as RTF, for the player's question
// panel when no rich-text reader is at hand. Text that does not start with
// "{\rtf" is plain text already.
#pragma once

#include <string>
#include <string_view>

namespace pingfen {

// Paragraphs become line breaks; \'hh bytes are read in `code_page` (the
// exam's RTF writes Chinese that way), \uN as Unicode; font, colour and
// style tables, pictures and other destinations are left out.
std::string RtfPlainText(std::string_view rtf, const std::string& code_page = "GB18030");

// Replaces the first "%user%" by the examinee folder, as the question
// panel shows the text.
std::string ReplaceFirstUser(std::string text, std::string_view examinee_folder);

}  // namespace pingfen
