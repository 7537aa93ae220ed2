// The check notation of pingfen-office-grader (version 1; docs/office-grader.md
// is the authors' reference). A check list is lines (or ";"-separated
// pieces); "#" starts a comment line:
//
//   office 1                        optional: the notation's version
//   file report.docx                the document the following checks read
//   2 text "年度报告" bold           weight, then the check
//   paragraph 2 align center        no weight: 1
//
// Texts with blanks go in "..." (or “...”), with \" and \\ inside.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pingfen::office {

inline constexpr int kNotationVersion = 1;

struct Check {
  double weight = 1;
  std::string file;                // the document, relative to the examinee folder
  std::vector<std::string> words;  // the check after its weight, quotes removed
  std::string source;              // the piece as written
};

struct CheckList {
  std::vector<Check> checks;
};

struct NotationError {
  std::string message;  // Chinese, for the examinee's notes and the author
};

// `default_file` stands for the document until a "file" line names one
// (--try gives the document on its command line).
std::variant<CheckList, NotationError> ParseChecks(std::string_view text,
                                                   std::string_view default_file = "");

}  // namespace pingfen::office
