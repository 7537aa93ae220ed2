#include "answers/answer_text.h"

#include "engine/convention.h"
#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "textnum/textnum.h"

namespace pingfen {

std::string ReadAnswerText(const GradingContext& run, const db::Recordset& row,
                           std::string_view field) {
  return ReadAnswerField(run, row, field, /*null_as_empty=*/true);
}

void WriteAnswerText(const GradingContext& run, db::Recordset& row, std::string_view field,
                     const std::string& text) {
  SetGroupField(run, row, field, text, group::kAnswer, CipherMode::kAnswer);
}

std::string EncodeAnswerText(const GradingContext& run, const std::string& text) {
  if (!IsGroupEnciphered(run, group::kAnswer)) return text;
  return EncipherField(run, text, CipherMode::kAnswer);
}

std::string RemoveMarkers(std::string text, std::initializer_list<std::string_view> markers) {
  for (std::string_view marker : markers) {
    for (std::size_t at = textnum::FindNoCase(text, marker); at != std::string::npos;
         at = textnum::FindNoCase(text, marker, at)) {
      text.erase(at, marker.size());
    }
  }
  return text;
}

std::string FirstAcceptedAnswers(std::string_view convention) {
  std::string answer;
  bool first_blank = true;
  for (const std::string& blank : SplitEscaped(convention, '@')) {
    if (!first_blank) answer += '@';
    first_blank = false;
    const std::vector<std::string> alternatives = SplitEscaped(blank, '#');
    if (!alternatives.empty()) answer += textnum::Trim(alternatives.front());
  }
  return RemoveMarkers(answer, {"[YN]", "[NN]", "[NY]", "[YY]"});
}

}  // namespace pingfen
