// Check lists derived from a model answer: the author hands out ORIGINAL and
// writes ANSWER; the differences between the two documents' models become
// checks in the notation, in the order of the document, each kept only when
// the answer passes it (and so the answer scores full marks). A difference
// the notation cannot express, and a check the original already passes,
// gets a comment line saying so.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "office/reader.h"

namespace pingfen::office {

struct DeriveError {
  std::string message;  // Chinese, for the author
};

// `original_name` / `answer_name` say where the documents came from (for
// messages); `file` is the name the list's "file" line gives (the document
// as the examinee hands it in).
std::variant<std::string, DeriveError> DeriveCheckList(const LoadedDocument& original,
                                                       const std::string& original_name,
                                                       const LoadedDocument& answer,
                                                       const std::string& answer_name,
                                                       const std::string& file);

// What the kind-specific comparisons report, in the document's order.
struct Finding {
  std::string heading;             // a comment line before a group ("" = none)
  std::vector<std::string> words;  // a check (keyword first, "not" first when negated)
  std::string comment;             // a difference no check expresses (words empty)
};

inline Finding CheckFinding(std::vector<std::string> words, std::string heading = "") {
  return Finding{std::move(heading), std::move(words), ""};
}
inline Finding HeadingFinding(std::string heading) { return Finding{std::move(heading), {}, ""}; }
inline Finding CommentFinding(std::string comment, std::string heading = "") {
  return Finding{std::move(heading), {}, std::move(comment)};
}

// The most checks one list is given; past it a comment says how many more.
inline constexpr std::size_t kMaxDerivedChecks = 2000;

std::vector<Finding> DeriveText(const TextDocument& original, const TextDocument& answer);
std::vector<Finding> DeriveSheets(const Workbook& original, const Workbook& answer);
std::vector<Finding> DeriveSlides(const Presentation& original, const Presentation& answer);

// A word as the notation reads it back: quoted when it holds blanks,
// quotes, ";" or a line break, or is empty ("#" only starts a comment at
// the start of a line, where a keyword stands).
std::string NotationWord(const std::string& word);

}  // namespace pingfen::office
