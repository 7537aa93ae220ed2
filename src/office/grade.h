// Grades a check list against the examinee's documents: each check passes
// or fails with one Chinese note; the score is the share times the passed
// weight over the total weight. A document that cannot be read fails every
// check on it with one note of its own.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "office/checks.h"
#include "office/reader.h"

namespace pingfen::office {

struct Verdict {
  const Check* check = nullptr;
  bool passed = false;
  std::string note;  // why it failed ("" when passed)
};

struct GradeResult {
  double score = 0;
  std::vector<Verdict> verdicts;
  std::vector<std::string> notes;  // each failed check's note, each file problem once
  // Checks that do not fit their document (the author's mistake): the
  // examinee's notes say kAuthorErrorNote once instead; these go to the log.
  std::vector<std::string> author_errors;
  // The documents as read, by file: the caller decides when they are freed
  // (a grader that exits at once need not free a model piece by piece).
  std::map<std::string, LoadedDocument> documents;
};

// `open` reads the document a check names (a file name relative to the
// examinee folder); it is asked once per file.
using DocumentOpener = std::function<LoadedDocument(const std::string& file)>;

// One check on a document that was read: "" when it passes, else its note.
std::string GradeCheck(const LoadedDocument& doc, const Check& check);

GradeResult GradeChecks(const CheckList& list, const DocumentOpener& open, double share);

// The note for a document that cannot be checked ("" for Problem::kNone).
std::string ProblemNote(const std::string& file, Problem problem, Kind expected);

}  // namespace pingfen::office
