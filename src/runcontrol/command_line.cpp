/*
 * Turns the module's command line into a filled run context. SplitFields cuts the text into
 * trimmed pieces, then ApplyLeadingFields writes fields 1 to 5 and ApplyOptionalFields the later
 * ones, using the small field parsers, which throw on text that does not convert. Both write
 * straight into the context, so when a field throws, the ones before it are already set.
 */
#include "runcontrol/command_line.h"

#include "runcontrol/run_folders.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {

using textnum::Trim;

std::vector<std::string> SplitFields(std::string_view text, std::string_view separator) {
  std::vector<std::string> fields;
  auto add = [&](std::string_view piece) {
    // Tested before the push, so 32 pieces pass and the 33rd throws.
    if (fields.size() == kMaxFields) throw textnum::Error(textnum::err::kSubscriptOutOfRange);
    fields.push_back(Trim(piece));
  };
  // An empty separator is found at every position with length 0, so `start` would never advance
  // and the loop below would run into the field limit.
  if (separator.empty()) {
    add(text);
    return fields;
  }
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    add(text.substr(start, at - start));
    start = at + separator.size();
  }
  // The rest is added even when empty: "a," gives "a" and "", and "" gives one empty piece.
  add(text.substr(start));
  return fields;
}

std::string ParentFolder(std::string_view path, const std::string& current_folder) {
  std::string text(path);
  for (char& c : text)
    if (c == '/') c = '\\';
  std::size_t last = text.rfind('\\');
  if (last == std::string::npos) return current_folder;
  return text.substr(0, last);
}

bool ParseFlagField(std::string_view text) {
  std::string value = Trim(text);
  if (textnum::EqualsNoCase(value, "True")) return true;
  if (textnum::EqualsNoCase(value, "False")) return false;
  return textnum::ToNumber(value) != 0;  // Error 13 when not a number
}

std::int16_t ParseInt16Field(std::string_view text) {
  return textnum::ToInt16(textnum::ToNumber(text));
}

std::vector<std::int16_t> ParseQuestionFilter(std::string_view text) {
  std::vector<std::int16_t> filter;
  // Only a text that is a number as a whole means the whole paper. "" and "0|4" are not numeric,
  // so they go on to the split and keep their zeros as {0} and {0, 4}.
  if (textnum::IsNumeric(text) && textnum::LeadingNumber(text) == 0) return filter;
  for (const std::string& piece : SplitFields(text, "|"))
    filter.push_back(textnum::ToInt16(textnum::LeadingNumber(piece)));
  return filter;
}

bool IsGenerationRequest(std::string_view field5) {
  return textnum::EqualsNoCase(field5, "create");
}

void ApplyLeadingFields(const std::vector<std::string>& fields, runtime::RunContext& context) {
  // Only "1" shows the results; "0" and any other text hand in silently.
  context.show_results = fields.at(0) == "1";
  ApplyRunFolders(fields.at(1), fields.at(2), context);
  context.admission_no = fields.at(3);
  context.generation_request = fields.at(4);
}

void ApplyOptionalFields(const std::vector<std::string>& fields, const std::string& today,
                         runtime::RunContext& context) {
  // Field numbers are 1-based as in the header's table. `text` indexes without a check, so each
  // use needs `has` first.
  auto has = [&](std::size_t field) { return fields.size() >= field; };
  auto text = [&](std::size_t field) -> const std::string& { return fields[field - 1]; };
  // The fallback stands in only for a field beyond the end of the line. A field that is present
  // but empty is parsed and throws Error 13.
  auto flag = [&](std::size_t field, bool fallback) {
    return has(field) ? ParseFlagField(text(field)) : fallback;
  };
  context.reserved6 = flag(6, false);
  context.show_level_scores = flag(7, true);
  context.question_filter = has(8) ? ParseQuestionFilter(text(8)) : std::vector<std::int16_t>{};
  context.review_mode = flag(9, true);
  context.subject_no = has(10) ? ParseInt16Field(text(10)) : 0;
  context.exam_kind = has(11) ? ParseInt16Field(text(11)) : 0;
  context.campaign_id = has(12) ? text(12) : std::string();
  context.demo_variant = flag(13, false);
  context.local_demo_only = flag(14, false);
  context.allow_regrade = flag(15, true);
  context.subjective_mode = flag(16, false);
  context.subjective_only = flag(17, true);
  context.reserved18 = has(18) ? text(18) : today;
}

}  // namespace pingfen::runcontrol
