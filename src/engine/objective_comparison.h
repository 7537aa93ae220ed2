// The objective comparisons: choice bitmasks and fill-in blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "textnum/error.h"

namespace pingfen::engine {

// Paper-wide scoring rules for questions with several correct options
// (tbl_paper.I_MoreChoiceScore of the question bank).
enum MoreChoiceRule : std::int16_t {
  kAllOrNothing = 1,  // the answer text must equal the standard text
  kProportional = 2,  // full * right / correct options, no wrong option allowed
  kHalfCredit = 3,    // all options: full; at least half and none wrong: half
};

enum class CompareMode { kBinary, kText };

// "\@", "\#" and "\\" become the full-width "＠", "＃" and "＼", read left to
// right so that "\\@" is an escaped "\" followed by a blank separator. The
// blank flags and the answer normalisation both use it, so they count the
// same blanks.
std::string EscapesToFullWidth(std::string_view text);
// The ideographic space U+3000 becomes an ordinary space.
std::string IdeographicSpaceToSpace(std::string_view text);

class ObjectiveComparison {
 public:
  // --- choice --------------------------------------------------------------

  // Scores a choice answer. Both answers are option bitmasks as decimal text
  // (A = 1, B = 2, C = 4 ...). Returns true after scoring; false when an
  // error occurred (a bitmask beyond 16 bits), leaving `score` as it was and
  // LastError() set. A rule other than 1, 2 or 3 leaves `score` unchanged
  // and returns true.
  bool ScoreChoice(std::string_view standard, std::string_view answer, std::int16_t rule,
                   float full_score, float& score);

  // Letters of `answer` found in / missing from the standard letters.
  static std::int16_t GetRightNum(std::string_view standard_letters,
                                  std::string_view answer_letters);
  static std::int16_t GetWrongNum(std::string_view standard_letters,
                                  std::string_view answer_letters);

  // Option letters of the set bits, ascending: 5 -> "AC"; n <= 0 -> "".
  static std::string OptionLetters(std::int16_t n);

  // --- fill-in -------------------------------------------------------------

  // Blank flags ("F|T|F") of a standard answer: "T" for a blank that begins
  // with "/*subjective$" (marked by hand), "F" otherwise.
  bool TranFill2To3(std::string_view standard, std::string& flags);

  // Scores a fill-in answer blank by blank: full * right / n over the blank
  // flags, where only "F" blanks are compared. Normalises both texts in place
  // (MakeStandardAnswer) unless the answer is empty or equals the standard.
  // Returns false, with LastError() set, when the flags hold no blank.
  bool ScoreFillIn(std::string& standard, std::string& answer, std::string_view flags,
                   float full_score, float& score, bool& has_wrong);

  // The k-th blank (1-based) of a text split at "@"; the whole text when it
  // holds no "@"; "" for a blank number outside the text's blanks.
  static std::string GetString(std::string_view answer, std::int16_t k);

  // Normalises a standard answer and an examinee answer for comparison:
  // escapes to full-width characters, ideographic space to space, markers
  // removed from the answer, then the comparison marker of the standard
  // ("[YN]", "[NN]", "[NY]", "[YY]" or none) applied to both.
  static void MakeStandardAnswer(std::string& standard, std::string& answer);

  // Replaces every occurrence of `find` left to right; the search resumes
  // after the inserted text. "^p" in `find` or `replacement` stands for CR LF.
  static std::string ReplaceStr(std::string_view text, std::string_view find,
                                std::string_view replacement,
                                CompareMode mode = CompareMode::kBinary);

  const std::optional<textnum::Error>& LastError() const { return last_error_; }

 private:
  static bool MatchBlank(std::string_view standard_blank, std::string_view answer_blank);

  std::optional<textnum::Error> last_error_;
};

}  // namespace pingfen::engine
