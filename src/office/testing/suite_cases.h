// Table-driven verdicts on a document made in a test: each check of the
// table is graded alone against the bytes, and its note compared ("" = the
// check passes).
#pragma once

#include <initializer_list>
#include <string>

namespace pingfen::office::testing {

struct Case {
  const char* check;
  const char* note;
};

// Grades every case against the document `bytes` named `file` (its
// extension gives the kind) and reports each mismatch as a test failure.
void ExpectVerdicts(const std::string& file, const std::string& bytes,
                    std::initializer_list<Case> cases);

}  // namespace pingfen::office::testing
