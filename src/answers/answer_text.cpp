#include "answers/answer_text.h"

#include "engine/convention.h"
#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "textnum/textnum.h"

namespace pingfen::answers {

std::string ReadAnswerText(const engine::GradingStore& store, const db::Recordset& row,
                           std::string_view field) {
  return engine::ReadAnswerField(store, row, field, /*null_as_empty=*/true);
}

void WriteAnswerText(const engine::GradingStore& store, db::Recordset& row, std::string_view field,
                     const std::string& text) {
  engine::SetGroupField(store, row, field, text, engine::group::kAnswer,
                        engine::CipherMode::kAnswer);
}

std::string EncodeAnswerText(const engine::GradingStore& store, const std::string& text) {
  if (!engine::IsGroupEnciphered(store, engine::group::kAnswer)) return text;
  return engine::EncipherField(store.cipher, text, engine::CipherMode::kAnswer);
}

std::string RemoveMarkers(std::string text, std::initializer_list<std::string_view> markers) {
  for (std::string_view marker : markers) {
    // Each search resumes where the last marker was cut out, so adjacent markers both go and the
    // text before is not scanned again.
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
  for (const std::string& blank : engine::SplitEscaped(convention, '@')) {
    if (!first_blank) answer += '@';
    first_blank = false;
    const std::vector<std::string> alternatives = engine::SplitEscaped(blank, '#');
    // Only the alternative is skipped when a blank has none; its "@" stays, so "@b" keeps two
    // blanks.
    if (!alternatives.empty()) answer += textnum::Trim(alternatives.front());
  }
  return RemoveMarkers(answer, {"[YN]", "[NN]", "[NY]", "[YY]"});
}

}  // namespace pingfen::answers
