/*
 * Loads the document once, then turns each table row into a check list of its own, so a row's note
 * and score depend on no other row.
 */
#include "office/testing/suite_cases.h"

#include <gtest/gtest.h>

#include <variant>

#include "office/grade.h"

namespace pingfen::office::testing {

void ExpectVerdicts(const std::string& file, const std::string& bytes,
                    std::initializer_list<Case> cases) {
  const LoadedDocument doc = LoadDocumentBytes(bytes, Limits{});
  for (const Case& c : cases) {
    auto parsed = ParseChecks("file " + file + "\n" + c.check);
    ASSERT_TRUE(std::holds_alternative<CheckList>(parsed))
        << c.check << ": " << std::get<NotationError>(parsed).message;
    const auto result = GradeChecks(
        std::get<CheckList>(parsed), [&](const std::string&) { return doc; }, 10);
    ASSERT_EQ(result.verdicts.size(), 1u);
    EXPECT_EQ(result.verdicts[0].note, c.note) << file << ": " << c.check;
    // An empty note stands for a pass and must bring the full 10; otherwise the score must be 0.
    EXPECT_EQ(result.score, *c.note ? 0 : 10) << file << ": " << c.check;
  }
}

}  // namespace pingfen::office::testing
