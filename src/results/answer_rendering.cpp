/*
 * Turns a stored answer into the text shown in the grid. RenderAnswer deciphers the value where
 * needed, then hands it on by question type: choice masks become letters, fill-ins are split and
 * joined again, true/false codes become words, and other types pass through as they are. Nothing
 * is kept between calls; the database and the shuffle setting come from GridSources.
 */
#include "results/answer_rendering.h"

#include <string_view>

#include "dbengine/database.h"
#include "engine/convention.h"
#include "gradingdb/field_cipher.h"
#include "gradingdb/field_group_cipher_mode.h"
#include "results/answer_letters.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::results {
namespace {

std::string TrueFalseText(const std::string& v) {
  if (v == "-1") return "对";
  if (v == "0") return "错";
  return v;
}

// Removes every "[YN]", "[NN]", "[NY]" and "[YY]", letter case ignored.
std::string RemoveAnswerMarkers(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // The length test keeps the look-ahead inside the text, so a cut-off "[Y" at the end is copied
    // as it stands.
    if (text[i] == '[' && i + 3 < text.size() && text[i + 3] == ']') {
      // Clearing bit 0x20 folds ASCII lower case to upper: 'y' (0x79) becomes 'Y' (0x59).
      const char a = static_cast<char>(text[i + 1] & ~0x20);
      const char b = static_cast<char>(text[i + 2] & ~0x20);
      if ((a == 'Y' || a == 'N') && (b == 'Y' || b == 'N')) {
        i += 4;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::string ChoiceLetters(const GridSources& sources, int question_no, const std::string& v) {
  if (!textnum::IsNumeric(v)) return v;  // an empty answer stays empty
  // Mask 5 has bits 0 and 2 set and gives "AC".
  std::string letters = MaskToLetters(textnum::ToInt16(textnum::ToNumber(v)));
  if (!sources.shuffle_active) return letters;
  std::string mapped;
  for (char letter : letters) {
    // Caught per letter, so one failed look-up does not lose the others.
    try {
      if (sources.question_bank == nullptr) continue;
      auto row = sources.question_bank->Query(
          "select c_newanswer from ls_choicevice where I_QuestionNo=? and C_ChoiceAnswer=?",
          {question_no, std::string(1, letter)});
      if (!row->Eof()) mapped += row->Get("c_newanswer").ToText();
    } catch (const textnum::Error&) {
      // A failing look-up drops the letter.
    }
  }
  // Mapping can upset the order: "AC" mapped to "D" and "B" gives "DB", sorted to "BD". A single
  // character is left alone, since sorting works on bytes.
  return textnum::Utf8Length(mapped) < 2 ? mapped : SortLetters(mapped);
}

}  // namespace

bool IsChoiceType(int type_id) { return type_id == kChoiceType || type_id == kMultiChoiceType; }

bool IsAnswerType(int type_id) {
  return IsChoiceType(type_id) || type_id == kFillInType || type_id == kTrueFalseType;
}

// "a#b@c" becomes "a 或 b 与 c".
std::string RenderFillIn(const std::string& text, AnswerColumn column) {
  std::string out;
  bool seen_answer = false;
  for (const std::string& blank : engine::SplitEscaped(text, '@', '\\')) {
    std::string joined;
    for (const std::string& alternative : engine::SplitUnescaped(blank, '#', '\\')) {
      if (!joined.empty()) joined += " 或 ";
      joined += alternative;
    }
    if (joined.empty()) {
      // The examinee's missing blank after a given one stays visible.
      if (column == AnswerColumn::kExaminee && seen_answer) out += " 与  ";
      continue;
    }
    if (seen_answer) out += " 与 ";
    out += joined;
    seen_answer = true;
  }
  return RemoveAnswerMarkers(out);
}

std::string RenderAnswer(const GridSources& sources, int question_no, int type_id, std::string v,
                         AnswerColumn column) {
  // A plain code returns before deciphering, which could throw on it; enciphered ones are
  // translated at the end.
  if (type_id == kTrueFalseType && (v == "-1" || v == "0")) return TrueFalseText(v);
  v = ReadGroupText(sources, std::move(v), gradingdb::group::kAnswer, gradingdb::kAnswerMode);
  if (IsChoiceType(type_id)) {
    v = ChoiceLetters(sources, question_no, v);
  } else if (type_id == kFillInType) {
    v = RenderFillIn(v, column);
  }
  if (type_id == kTrueFalseType) v = TrueFalseText(v);
  return v;
}

}  // namespace pingfen::results
