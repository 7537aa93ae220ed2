// The check notation of pingfen-office-grader (version 1; docs/office-grader.md
// is the authors' reference). A check list is lines (or ";"-separated
// pieces); "#" starts a comment line:
//
//   office 1                        optional: the notation's version
//   file report.docx                the document the following checks read
//   2 text "年度报告" bold           weight, then the check
//   paragraph 2 align center        no weight: 1
//   not contains 错别字              any check negated
//
// Texts with blanks go in "..." (or “...”), with \" and \\ inside.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "office/document.h"
#include "office/words.h"

namespace pingfen::office {

inline constexpr int kNotationVersion = 1;

struct CheckKind;  // check_kinds.h: the row of the notation's table

struct Check {
  const CheckKind* kind = nullptr;
  double weight = 1;
  std::string file;      // the document, relative to the examinee folder
  Words words;           // the check after its weight (and "not"), quotes removed
  bool negated = false;  // "not ...": passes when the check fails
  std::string source;    // the piece as written
};

struct CheckList {
  std::vector<Check> checks;
};

struct NotationError {
  std::string message;  // Chinese, for the author (and the log)
};

// Every message about the author's check list starts so.
inline constexpr std::string_view kAuthorErrorPrefix = "评分约定有误";
// What the examinee reads instead when the check list is at fault.
inline constexpr const char* kAuthorErrorNote = "本题评分约定有误，请与监考老师联系";

// The kind of document a check reads (kUnknown for "exists", which any
// document answers).
Kind CheckFamily(std::string_view keyword);
// The kind a file name's extension promises (kUnknown for others).
Kind ExpectedKind(const std::string& file);
// The extension of a file name, lower case, without the dot.
std::string FileExtension(const std::string& file);

// `default_file` stands for the document until a "file" line names one
// (--try gives the document on its command line).
std::variant<CheckList, NotationError> ParseChecks(std::string_view text,
                                                   std::string_view default_file = "");

}  // namespace pingfen::office
